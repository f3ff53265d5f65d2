// The player editor's two screens and its record-number prompt: the list of players with
// its numbers, the record screen with the fields A to O, and the table that ties each
// screen letter to its label and its field.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "players/player_editor.h"
#include "players/player_record.h"

namespace players {

// How a field is shown and how a typed value becomes its new value.
enum class FieldKind {
  Name,         // 30 characters, upper-cased when typed
  Date,         // "mm-dd-yyyy"; a typed date of any other length gives today's date
  Coordinates,  // 4 characters, case as typed
  Small,        // 16-bit number
  Wide,         // 32-bit number (a single in the file)
};

struct FieldRow {
  char letter;                        // A to O; the field's row is 4 + its place in the alphabet
  const char* label;                  // written after "A)" and the like, blanks included
  FieldKind kind;
  std::string PlayerRecord::*text;    // Name, Date, Coordinates
  int16_t PlayerRecord::*small;       // Small
  int32_t PlayerRecord::*wide;        // Wide
};

// The record screen's rows 5 to 19, in letter order.
extern const std::array<FieldRow, 15> playerFieldRows;

// Colours of the editor's screens (foreground numbers; 16 and up blink).
constexpr int letterColour = 10;
constexpr int labelColour = 1;
constexpr int valueColour = 3;
constexpr int nameColour = 15;
constexpr int deletedNameColour = 28;
constexpr int bannerColour = 28;

// The list of players from row 4 down, under the title; refreshes playerCount.
void showPlayerList(const PlayerEditor& ed);

// The record screen of the current record; with `deleteMode` it carries the delete banner.
void showPlayerRecord(const PlayerEditor& ed, bool deleteMode);

// The record-number prompt on row 18 and its 2-character entry. True when the number
// typed is 1 to playerCount; it is then in playerNumber.
bool askPlayerNumber(const PlayerEditor& ed, const std::string& prompt, int column, int rangeColour);

}  // namespace players
