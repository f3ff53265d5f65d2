// The player record's fields by name, for the commands that list, import and set players:
// each field's value as a text (UTF-8, what a table or a script holds) and back, and the
// rules a changed value goes through on its way into the record, which are the Player
// Editor's own for a typed value. Pure: no file is touched.
#pragma once

#include <array>
#include <bitset>
#include <string>
#include <string_view>

#include "players/player_file.h"
#include "players/player_record.h"
#include "players/player_screens.h"

namespace players {

constexpr int playerFieldCount = 15;

// The names, in the record screen's letter order (A to O): playerFieldNames[i] is the
// field of playerFieldRows[i].
extern const std::array<const char*, playerFieldCount> playerFieldNames;

// A set of fields, by their place in playerFieldNames.
using FieldSet = std::bitset<playerFieldCount>;

// The place of the field called `name` (exactly so, case included), or -1.
int playerFieldIndex(std::string_view name);

bool isNumberField(int field);
// The characters a text field holds; 0 for a number.
int playerFieldWidth(int field);
// The range a number field's type holds (16 or 32 bits).
long long playerFieldMinimum(int field);
long long playerFieldMaximum(int field);

// The value as the commands print it: a text in UTF-8 without its trailing blanks, a
// number in decimal digits with a minus sign when negative (gold and experience whole,
// as the editor shows them).
std::string playerFieldText(const PlayerRecord& record, int field);
// The number of a number field.
long long playerFieldNumber(const PlayerRecord& record, int field);

// Puts the value that `text` gives into `record`: UTF-8 for a text field, filled with
// blanks to its width; a whole number for a number field. False, with `error` (not naming
// the field), for a text wider than the field or holding a character that code page 437
// lacks, or for a number that is not whole or beyond its type's range.
bool setPlayerFieldText(PlayerRecord& record, int field, std::string_view text, std::string& error);
void setPlayerFieldNumber(PlayerRecord& record, int field, long long value);

bool samePlayerField(const PlayerRecord& a, const PlayerRecord& b, int field);
// Where the field lies in the record's 100 bytes.
const FieldLayout& playerFieldPlace(int field);
void copyPlayerField(PlayerRecord& to, const PlayerRecord& from, int field);

// The editor's rule for a changed value of a field, as for a typed one: names in upper
// case; a date of last call must be a real date in the form mm-dd-yyyy, which then reaches
// the file as given. False, with `error`, for a date that is none.
bool applyFieldRule(PlayerRecord& record, int field, std::string& error);

// The field of the date of last call, which a write sets to today unless it is changed.
constexpr int lastCalledField = 2;
constexpr int playerNameField = 0;
constexpr int aliasField = 1;

}  // namespace players
