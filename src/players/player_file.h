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
#include <string_view>
#include <vector>

#include "common/records/record_file.h"
#include "console/console.h"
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
// The bytes of one field of `record` put into `bytes` (a whole record), every other byte
// left as it is: a write that changes a field changes nothing else, so a node's Gold of
// 1234.5 stays 1234.5 beside a changed alias.
void encodePlayerField(std::string& bytes, const PlayerRecord& record, const FieldLayout& field);
// The field's place in the record, by the member it is held in.
const FieldLayout& playerFieldLayout(std::string PlayerRecord::*text, int16_t PlayerRecord::*small,
                                     int32_t PlayerRecord::*wide);
// The record from its bytes; missing bytes at the end read as in emptyRecordBytes. Singles
// are rounded half to even; one that is not a number gives 0, one beyond the 32-bit range
// the range's end.
PlayerRecord decodePlayerRecord(std::string_view bytes);

// True when `text` is a date in the file's form of the date of last call, "mm-dd-yyyy",
// and a real day of the Gregorian calendar (29 February only in leap years).
bool isLastCalledDate(const std::string& text);

// Every field above its cap is lowered to the cap; negative values stay.
void applyCaps(PlayerRecord& record);
// The same for one field: true, and the cap in `cap`, when it was lowered.
bool applyFieldCap(PlayerRecord& record, const FieldLayout& field, int32_t& cap);
// The values a freshly added player starts with; lastCalled is left alone.
void applyNewPlayerValues(PlayerRecord& record);
// Name and alias become the deleted mark; nothing else changes and nothing is written.
void markPlayerDeleted(PlayerRecord& record);

// True when name and alias hold the deleted mark.
bool isDeletedPlayer(const PlayerRecord& record);

// `edited` put onto `onDisk` field by field: each field in which `edited` differs from
// `original` (the record as the operator had it before the edit) takes the edited value,
// every other field keeps the disk's. The date of last call is always the edited record's:
// the write stores its own date there.
PlayerRecord mergePlayerChanges(const PlayerRecord& onDisk, const PlayerRecord& original, const PlayerRecord& edited);

// --- the file --------------------------------------------------------------------------------
// Shared with the door game's nodes: reads and writes take the record locks of
// common/records/record_file.h and wait for a node's lock a few seconds at most. A write
// made from a screen names its console (`onScreen`): the record's write and flush then run
// as the console's file work (console/file_work.h), the terminal serviced while a slow
// disk or a network folder takes them; without one they run here.

// What every write applies besides the caps: the date of last call.
struct WriteRules {
  std::string today;            // "mm-dd-yyyy": stored as the date of last call ...
  bool keepLastCalled = false;  // ... unless set: then the record's own date is stored
  bool keepPartialRecord = false;  // a record the file holds only in part is neither
                                   // rewritten nor filled out, nor written over by an added
                                   // one (CutShort): the commands' rule, told to the operator,
                                   // where the editor, which shows the record, completes it
};

// What came of one write.
struct PlayerWrite {
  common::WriteOutcome outcome = common::WriteOutcome::Written;
  int number = 0;             // the record meant; for an append, the number it really got
  int16_t count = 0;          // records in the file under the lock, before this write
  PlayerRecord record;        // Written: the record as stored (capped), its date of last
                              // call as held in memory, not today's
  bool withoutLocks = false;  // the file system takes no locks: done without them
};

// Record n (1 to the count) written as the operator edited it while the door game may have
// changed it: under the write lock the record is read again, the fields in which `edited`
// differs from `original` are put onto it (mergePlayerChanges), the caps and the date of
// last call apply, and it is written. A record that is deleted on the disk but was not in
// `original` is left so (Deleted), as is one no longer in the file.
PlayerWrite writePlayerChanges(const std::string& fileName, int n, const PlayerRecord& original, const PlayerRecord& edited,
                               const WriteRules& rules, const common::LockWait& wait = common::LockWait{},
                               console::Console* onScreen = nullptr);

// `record` as a new record at the true end of the file, learnt under a lock from the end
// onwards, after the caps and with the date of last call: its number is the count there
// plus one, whatever the count was when the operator asked for it.
PlayerWrite appendPlayerRecord(const std::string& fileName, const PlayerRecord& record, const WriteRules& rules,
                               const common::LockWait& wait = common::LockWait{}, console::Console* onScreen = nullptr);

// The 30-byte name of every record 1 to playerCount, read in one pass over those records
// only.
std::vector<std::string> readPlayerNames(PlayerState& state, const std::string& fileName);
// The current record from record n (1 <= n <= playerCount), and the record it is measured
// against when written. Busy: nothing read, the current record unchanged.
common::LockResult readPlayerRecord(PlayerState& state, const std::string& fileName, int n,
                                    const common::LockWait& wait = common::LockWait{});
// The current record as record n (1 <= n <= playerCount + 1), after the new-player values
// when pending and the caps, which also change the record in memory. The date of last
// call is stored as `today` unless keepLastCalled is set. The fields changed since record n
// was last read or written (all of them when it was neither) are written onto the record
// as the file holds it now, and the current record becomes that; playerCount + 1, for a
// record neither read nor written, appends at the file's true end, and playerNumber
// becomes the number the record got.
// Only a Written outcome changes the state's record (or clears newPlayerPending).
PlayerWrite writePlayerRecord(PlayerState& state, const std::string& fileName, int n, const std::string& today,
                              const common::LockWait& wait = common::LockWait{}, console::Console* onScreen = nullptr);

}  // namespace players
