// player.dat, the door game's file of players: 100-byte records at fixed offsets, shared
// byte for byte with the game. The pure encoding and decoding of one record, the tables
// of caps and new-player values, and the four operations the editor performs on the file.
// Each operation opens the file, recomputes the record count, does its work and closes
// the file (flushing a write to the disk) before it returns; any refusal by the system
// takes the program's fatal path. Reads open the file for reading only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "players/player_record.h"

namespace players {

constexpr int playerRecordLength = 100;
constexpr int playerNameWidth = 30;
constexpr int playerDateWidth = 10;
constexpr int playerCoordinatesWidth = 4;

// How a field is held in the file.
enum class Encoding {
  Text,    // 8-bit characters, blank-padded, no terminator
  Int16,   // two's complement, little-endian
  Single,  // IEEE-754 single, little-endian; a whole number in memory
};

// Exactly one of the three members is set, the one that matches the encoding.
struct FieldLayout {
  int offset;                          // first byte within the record
  int width;                           // bytes
  Encoding encoding;
  std::string PlayerRecord::*text;     // Text
  int16_t PlayerRecord::*small;        // Int16
  int32_t PlayerRecord::*wide;         // Single
};

// The record in file order.
inline constexpr std::array<FieldLayout, 15> playerLayout = {{
    {0, 30, Encoding::Text, &PlayerRecord::playerName, nullptr, nullptr},
    {30, 30, Encoding::Text, &PlayerRecord::alias, nullptr, nullptr},
    {60, 10, Encoding::Text, &PlayerRecord::lastCalled, nullptr, nullptr},
    {70, 2, Encoding::Int16, nullptr, &PlayerRecord::armor, nullptr},
    {72, 2, Encoding::Int16, nullptr, &PlayerRecord::handWeapon, nullptr},
    {74, 2, Encoding::Int16, nullptr, &PlayerRecord::rangeWeapon, nullptr},
    {76, 2, Encoding::Int16, nullptr, &PlayerRecord::speed, nullptr},
    {78, 4, Encoding::Single, nullptr, nullptr, &PlayerRecord::gold},
    {82, 4, Encoding::Single, nullptr, nullptr, &PlayerRecord::experience},
    {86, 2, Encoding::Int16, nullptr, &PlayerRecord::keys, nullptr},
    {88, 2, Encoding::Int16, nullptr, &PlayerRecord::level, nullptr},
    {90, 2, Encoding::Int16, nullptr, &PlayerRecord::projectiles, nullptr},
    {92, 2, Encoding::Int16, nullptr, &PlayerRecord::health, nullptr},
    {94, 2, Encoding::Int16, nullptr, &PlayerRecord::lastRoom, nullptr},
    {96, 4, Encoding::Text, &PlayerRecord::coordinates, nullptr, nullptr},
}};

constexpr bool layoutCoversRecord() {
  int next = 0;
  for (const FieldLayout& field : playerLayout) {
    if (field.offset != next) return false;
    next += field.width;
  }
  return next == playerRecordLength;
}
static_assert(layoutCoversRecord(), "the fields must cover the 100 bytes without gap or overlap");
static_assert(sizeof(float) == 4, "singles are 4 bytes");

// A numeric field and a value for it: a cap, or the value a new player starts with.
struct NumberSetting {
  int16_t PlayerRecord::*small;  // the field when it is 16-bit, else null
  int32_t PlayerRecord::*wide;   // the field when it is 32-bit, else null
  int32_t value;
};

extern const std::array<NumberSetting, 10> playerCaps;
extern const std::array<NumberSetting, 11> newPlayerNumbers;
extern const char* const newPlayerName;         // name and alias of an added player
extern const char* const newPlayerCoordinates;
extern const char* const deletedMark;           // name and alias of a deleted player

// --- pure record work ----------------------------------------------------------------------

// What a record holds where the file has no bytes for it: blanks in text fields, zero in
// numbers. A last record that the file holds only in part is read over this, and a gap
// before an appended record is filled from it.
std::string emptyRecordBytes();

// The 100 bytes of `record` exactly as held (texts cut or padded to their widths).
std::string encodePlayerRecord(const PlayerRecord& record);
// The record from its bytes; missing bytes at the end read as in emptyRecordBytes. Singles
// are rounded half to even; one that is not a number gives 0, one beyond the 32-bit range
// the range's end.
PlayerRecord decodePlayerRecord(const std::string& bytes);

// True when `text` is a date in the file's form of the date of last call, "mm-dd-yyyy",
// and a real day of the Gregorian calendar (29 February only in leap years).
bool isLastCalledDate(const std::string& text);

// Every field above its cap is lowered to the cap; negative values stay.
void applyCaps(PlayerRecord& record);
// The values a freshly added player starts with; lastCalled is left alone.
void applyNewPlayerValues(PlayerRecord& record);
// Name and alias become the deleted mark; nothing else changes and nothing is written.
void markPlayerDeleted(PlayerRecord& record);

// --- the file --------------------------------------------------------------------------------

// The 30-byte name of every record 1 to playerCount, read in one pass over those records
// only.
std::vector<std::string> readPlayerNames(PlayerState& state, const std::string& fileName);
// The current record from record n (1 <= n <= playerCount).
void readPlayerRecord(PlayerState& state, const std::string& fileName, int n);
// The current record as record n (1 <= n <= playerCount + 1), after the new-player values
// when pending and the caps, which also change the record in memory. The date of last
// call is stored as `today` unless keepLastCalled is set.
void writePlayerRecord(PlayerState& state, const std::string& fileName, int n, const std::string& today);

}  // namespace players
