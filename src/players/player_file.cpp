// player.dat records: the layout, the caps and new-player values as tables, the byte
// encoding, and the open-work-close operations on the file.
#include "players/player_file.h"

#include <cmath>
#include <cstring>

#include "common/text/numbers.h"
#include "common/records/record_count.h"
#include "common/records/record_file.h"
#include "common/text/text.h"
#include "console/file_work.h"

namespace players {

using R = PlayerRecord;


// The door game relies on these limits; every write applies them, edited field or not.
const std::array<NumberSetting, 10> playerCaps = {{
    {&R::health, nullptr, 10000},
    {&R::speed, nullptr, 12},
    {nullptr, &R::gold, 10000000},
    {nullptr, &R::experience, 10000000},
    {&R::projectiles, nullptr, 500},
    {&R::level, nullptr, 4},
    {&R::keys, nullptr, 6},
    {&R::handWeapon, nullptr, 20},
    {&R::rangeWeapon, nullptr, 20},
    {&R::armor, nullptr, 20},
}};

// All eleven number fields are listed, so none keeps a value from the record shown before. Each
// start value lies within its cap, and applyCaps therefore leaves a new player as set here;
// lastRoom has no cap.
const std::array<NumberSetting, 11> newPlayerNumbers = {{
    {nullptr, &R::gold, 250},
    {&R::lastRoom, nullptr, 0},
    {&R::level, nullptr, 1},
    {&R::handWeapon, nullptr, 1},
    {&R::rangeWeapon, nullptr, 1},
    {&R::armor, nullptr, 1},
    {&R::keys, nullptr, 0},
    {nullptr, &R::experience, 0},
    {&R::health, nullptr, 250},
    {&R::projectiles, nullptr, 25},
    {&R::speed, nullptr, 5},
}};

const char* const newPlayerName = "ADDED PLAYER";
const char* const newPlayerCoordinates = "0720";
// Deleted records are recognised only by this text in the file. With another mark, records already
// deleted would count as live players again.
const char* const deletedMark = "**DELETED**";

namespace {


// --- little-endian fields ---

uint32_t readLittleEndian(std::string_view bytes, int offset, int width) {
  uint32_t value = 0;
  // Goes from the highest byte down, so the first byte ends up lowest: E8 03 gives 0x03E8, 1000.
  // The cast to uint8_t keeps a byte above 7F from being sign-extended over the others.
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>(offset + i)]);
  return value;
}

// Bits above the width are dropped; the bytes must already reach offset + width, since nothing is
// appended.
void writeLittleEndian(std::string& bytes, int offset, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) bytes[static_cast<size_t>(offset + i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The four bytes are copied as a bit pattern, as a numeric conversion would change them. A
// fraction is lost in memory: 1234.5 is held as 1234.
int32_t singleToWhole(uint32_t bits) {
  float single = 0;
  std::memcpy(&single, &bits, sizeof single);
  return common::roundToInt32(static_cast<double>(single));  // NaN gives 0, overflow saturates
}

uint32_t wholeToSingle(int32_t whole) {
  // The conversion rounds to the nearest single, a tie to the even one: every whole number
  // up to 2^24 in size is exact, -16,777,217 becomes -16,777,216.
  const auto single = static_cast<float>(whole);
  uint32_t bits = 0;
  std::memcpy(&bits, &single, sizeof bits);
  return bits;
}

// Relies on just one of the two members being set. A value too large for a 16-bit field is
// clamped, not wrapped.
void setNumber(PlayerRecord& record, const NumberSetting& setting, int32_t value) {
  if (setting.small != nullptr) record.*setting.small = common::clampToInt16(value);
  if (setting.wide != nullptr) record.*setting.wide = value;
}

int32_t numberOf(const PlayerRecord& record, const NumberSetting& setting) {
  return setting.small != nullptr ? record.*setting.small : record.*setting.wide;
}

}  // namespace

std::string emptyRecordBytes() {
  // Zero bytes serve both number encodings, as a single with all bits clear is 0.0; only the texts
  // need filling afterwards.
  std::string bytes(playerRecordLength, '\0');
  for (const FieldLayout& field : playerLayout) {
    if (field.encoding == Encoding::Text) bytes.replace(static_cast<size_t>(field.offset), static_cast<size_t>(field.width), static_cast<size_t>(field.width), ' ');
  }
  return bytes;
}

void encodePlayerField(std::string& bytes, const PlayerRecord& record, const FieldLayout& field) {
  switch (field.encoding) {
    case Encoding::Text:
      // fixedText gives exactly the field's width, so the replacement keeps the record's length
      // and the offsets of the fields behind it.
      bytes.replace(static_cast<size_t>(field.offset), static_cast<size_t>(field.width),
                    common::fixedText(record.*field.text, static_cast<size_t>(field.width)));
      break;
    case Encoding::Int16:
      // The detour over uint16_t keeps the two's complement pattern: -2 becomes 0xFFFE and is
      // stored as FE FF.
      writeLittleEndian(bytes, field.offset, field.width, static_cast<uint16_t>(record.*field.small));
      break;
    case Encoding::Single:
      writeLittleEndian(bytes, field.offset, field.width, wholeToSingle(record.*field.wide));
      break;
  }
}

std::string encodePlayerRecord(const PlayerRecord& record) {
  // Gives the buffer its 100 bytes, which encodePlayerField needs because it replaces in place.
  std::string bytes = emptyRecordBytes();
  for (const FieldLayout& field : playerLayout) encodePlayerField(bytes, record, field);
  return bytes;
}

const FieldLayout& playerFieldLayout(std::string PlayerRecord::*text, int16_t PlayerRecord::*small,
                                     int32_t PlayerRecord::*wide) {
  // Null arguments are skipped because null members compare equal: without the tests a search for
  // gold would stop at playerName, whose small member is null too.
  for (const FieldLayout& field : playerLayout) {
    if ((text != nullptr && field.text == text) || (small != nullptr && field.small == small) ||
        (wide != nullptr && field.wide == wide)) {
      return field;
    }
  }
  return playerLayout[0];  // every member of a record has its field: not reached
}

PlayerRecord decodePlayerRecord(std::string_view stored) {
  // A whole record is read where it lies (a listing decodes thousands); a short one over
  // the empty record.
  std::string padded;
  std::string_view bytes = stored.substr(0, std::min<size_t>(stored.size(), playerRecordLength));
  // With 75 bytes stored, for example, rangeWeapon at offset 74 gets its low byte from the file
  // and zero for the high one. The view then points into padded, which is declared outside this
  // block so that it lives until the fields are read.
  if (bytes.size() < playerRecordLength) {
    padded = emptyRecordBytes();
    padded.replace(0, bytes.size(), bytes);
    bytes = padded;
  }
  PlayerRecord record;
  for (const FieldLayout& field : playerLayout) {
    switch (field.encoding) {
      case Encoding::Text:
        (record.*field.text).assign(bytes.substr(static_cast<size_t>(field.offset), static_cast<size_t>(field.width)));
        break;
      case Encoding::Int16:
        // Taken as unsigned 16 bits first, then as signed: FF FF is read as 65535 and becomes -1.
        record.*field.small = static_cast<int16_t>(static_cast<uint16_t>(readLittleEndian(bytes, field.offset, field.width)));
        break;
      case Encoding::Single:
        record.*field.wide = singleToWhole(readLittleEndian(bytes, field.offset, field.width));
        break;
    }
  }
  return record;
}

bool isLastCalledDate(const std::string& text) {
  // The length comes first, since the fixed positions below are read without further checks.
  if (text.size() != playerDateWidth || text[2] != '-' || text[5] != '-') return false;
  int fields[3] = {0, 0, 0};  // month, day, year
  const struct { size_t from, width; } places[3] = {{0, 2}, {3, 2}, {6, 4}};
  for (int f = 0; f < 3; ++f) {
    for (size_t i = places[f].from; i < places[f].from + places[f].width; ++i) {
      // Digits only, so a blank or a sign in place of a leading zero is refused: " 1-05-1994" is
      // no date.
      if (text[i] < '0' || text[i] > '9') return false;
      fields[f] = fields[f] * 10 + (text[i] - '0');
    }
  }
  const int month = fields[0], day = fields[1], year = fields[2];
  // The month must be known to be 1 to 12 before it indexes monthDays.
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  // 2000 is a leap year, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= monthDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

void applyCaps(PlayerRecord& record) {
  for (const NumberSetting& cap : playerCaps) {
    if (numberOf(record, cap) > cap.value) setNumber(record, cap, cap.value);
  }
}

// When nothing is lowered, cap keeps what the caller had in it. A text field or lastRoom matches
// no entry and gives false.
bool applyFieldCap(PlayerRecord& record, const FieldLayout& field, int32_t& cap) {
  for (const NumberSetting& setting : playerCaps) {
    // The null tests matter: a text field has both number members null and would otherwise match
    // the first cap.
    const bool same = (setting.small != nullptr && setting.small == field.small) || (setting.wide != nullptr && setting.wide == field.wide);
    if (!same || numberOf(record, setting) <= setting.value) continue;
    setNumber(record, setting, setting.value);
    cap = setting.value;
    return true;
  }
  return false;
}

void applyNewPlayerValues(PlayerRecord& record) {
  for (const NumberSetting& start : newPlayerNumbers) setNumber(record, start, start.value);
  record.playerName = common::fixedText(common::upperCase(newPlayerName), playerNameWidth);
  // Copied after the padding, so both names are identical to the byte.
  record.alias = record.playerName;
  record.coordinates = common::fixedText(newPlayerCoordinates, playerCoordinatesWidth);
}

void markPlayerDeleted(PlayerRecord& record) {
  record.playerName = common::fixedText(common::upperCase(deletedMark), playerNameWidth);
  record.alias = record.playerName;
}

// Both names must match at full width; a record with the mark in only one of them is a live
// player. Decoded records have their names at that width.
bool isDeletedPlayer(const PlayerRecord& record) {
  const std::string mark = common::fixedText(common::upperCase(deletedMark), playerNameWidth);
  return record.playerName == mark && record.alias == mark;
}

// If the operator raised gold from 100 to 500 while a node lowered health from 250 to 200, the
// result has gold 500 and health 200. If both changed the same field, the operator's value wins.
PlayerRecord mergePlayerChanges(const PlayerRecord& onDisk, const PlayerRecord& original, const PlayerRecord& edited) {
  PlayerRecord merged = onDisk;
  for (const FieldLayout& field : playerLayout) {
    switch (field.encoding) {
      case Encoding::Text:
        if (edited.*field.text != original.*field.text) merged.*field.text = edited.*field.text;
        break;
      case Encoding::Int16:
        if (edited.*field.small != original.*field.small) merged.*field.small = edited.*field.small;
        break;
      case Encoding::Single:
        if (edited.*field.wide != original.*field.wide) merged.*field.wide = edited.*field.wide;
        break;
    }
  }
  // Taken even when unchanged, as this is the date that storeLocked writes when keepLastCalled is
  // set.
  merged.lastCalled = edited.lastCalled;
  return merged;
}

namespace {

// The caps applied and the record written under the lock this file holds.
PlayerRecord storeLocked(common::RecordFile& file, int n, PlayerRecord record, const WriteRules& rules,
                         console::Console* onScreen) {
  applyCaps(record);
  // Today's date goes only into this copy. The returned record keeps the date held in memory, so
  // the screen and the next comparison do not see a change the operator never made.
  PlayerRecord stored = record;
  if (!rules.keepLastCalled) stored.lastCalled = common::fixedText(rules.today, playerDateWidth);
  if (onScreen != nullptr) {
    console::writeRecord(*onScreen, file, n, encodePlayerRecord(stored), emptyRecordBytes());
  } else {
    common::writeRecord(file, n, encodePlayerRecord(stored), emptyRecordBytes());
  }
  return record;
}

// The fields of `edited` that differ from `original` onto record n as the file holds it;
// with no original, the whole of `edited`.
PlayerWrite writeChanges(const std::string& fileName, int n, const PlayerRecord* original, const PlayerRecord& edited,
                         const WriteRules& rules, const common::LockWait& wait, console::Console* onScreen) {
  PlayerWrite result;
  result.number = n;
  common::RecordFile file = common::openRecordFile(fileName, playerRecordLength);
  // The lock comes before the count and the read, so the merge starts from the record as it stands
  // when it is written. Busy leaves the count at 0 and there is nothing to unlock.
  if (common::lockRecordForWriting(file, n, wait) == common::LockResult::Busy) {
    result.outcome = common::WriteOutcome::Busy;
  } else {
    result.count = common::recordCount(file);
    // Record 3 starts at byte 200: a file of 200 bytes no longer has it, while one of 250 bytes
    // still holds part of it.
    const long long offset = static_cast<long long>(n - 1) * playerRecordLength;
    const PlayerRecord onDisk = decodePlayerRecord(common::readLockedRecord(file, n));
    // A record that was already deleted when the operator read it passes, so it can be edited and
    // given a name again. With no original neither test applies, and the record is written
    // whatever the disk holds.
    if (original != nullptr && (offset >= file.length || (isDeletedPlayer(onDisk) && !isDeletedPlayer(*original)))) {
      result.outcome = common::WriteOutcome::Deleted;
    } else if (rules.keepPartialRecord && common::meetsPartialRecord(common::recordShape(file.length, playerRecordLength), n)) {
      result.outcome = common::WriteOutcome::CutShort;
    } else {
      result.record = storeLocked(file, n, original ? mergePlayerChanges(onDisk, *original, edited) : edited, rules, onScreen);
    }
    // Belongs to this branch, where the lock was obtained; closing the file below is needed for
    // every outcome.
    common::unlockRecord(file);
  }
  result.withoutLocks = file.withoutLocks;
  common::closeRecordFile(file);
  return result;
}

}  // namespace

PlayerWrite writePlayerChanges(const std::string& fileName, int n, const PlayerRecord& original, const PlayerRecord& edited,
                               const WriteRules& rules, const common::LockWait& wait, console::Console* onScreen) {
  return writeChanges(fileName, n, &original, edited, rules, wait, onScreen);
}

PlayerWrite appendPlayerRecord(const std::string& fileName, const PlayerRecord& record, const WriteRules& rules,
                               const common::LockWait& wait, console::Console* onScreen) {
  PlayerWrite result;
  common::RecordFile file = common::openRecordFile(fileName, playerRecordLength);
  // The count is taken only once the end is locked, otherwise two writers could both compute the
  // same new number. If the operator saw 40 records and a node added one meanwhile, the count here
  // is 41 and the new player becomes 42.
  if (common::lockEndForAppending(file, wait) == common::LockResult::Busy) {
    result.outcome = common::WriteOutcome::Busy;
  } else {
    result.count = common::recordCount(file);
    result.number = result.count + 1;
    // Record numbers are 16-bit: a full file takes no more players, and a file counted as
    // full may hold records beyond 32767 that an append would overwrite.
    if (result.count >= common::maxRecordCount) {
      // The number and count are filled in even when the append is refused, so the outcome alone
      // tells whether a record was written.
      result.outcome = common::WriteOutcome::Full;
    } else if (rules.keepPartialRecord &&
               common::meetsPartialRecord(common::recordShape(file.length, playerRecordLength), result.number)) {
      result.outcome = common::WriteOutcome::CutShort;
    } else {
      result.record = storeLocked(file, result.number, record, rules, onScreen);
    }
    common::unlockRecord(file);
  }
  result.withoutLocks = file.withoutLocks;
  common::closeRecordFile(file);
  return result;
}

std::vector<std::string> readPlayerNames(PlayerState& state, const std::string& fileName) {
  common::RecordFile file = common::openRecordFile(fileName, playerRecordLength);
  state.playerCount = common::recordCount(file);
  // The count stops at the most records there can be, and so does the read: a huge file costs no more memory than
  // the names that can be listed.
  const std::string all = common::readFirstRecords(file, state.playerCount);
  // Once set, the flag stays set for the session's state: a later file that takes locks does not
  // clear it.
  state.withoutLocks = state.withoutLocks || file.withoutLocks;
  common::closeRecordFile(file);

  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(state.playerCount));
  for (size_t i = 0; i < static_cast<size_t>(state.playerCount); ++i) {
    // Entry i belongs to record i + 1. The test against the size below is needed because substr
    // throws when it starts beyond the end; a record without bytes gets a blank name.
    const size_t start = i * playerRecordLength;
    // A last record held only in part shows the name bytes it has, blanks for the rest.
    names.push_back(common::fixedText(start < all.size() ? all.substr(start, playerNameWidth) : std::string(), playerNameWidth));
  }
  return names;
}

common::LockResult readPlayerRecord(PlayerState& state, const std::string& fileName, int n, const common::LockWait& wait) {
  common::RecordFile file = common::openRecordFile(fileName, playerRecordLength);
  // The count is refreshed even if the record then turns out to be locked; only the record itself
  // stays as it was.
  state.playerCount = common::recordCount(file);
  std::string bytes;
  const common::LockResult result = common::readRecord(file, n, bytes, wait);
  state.withoutLocks = state.withoutLocks || file.withoutLocks;
  common::closeRecordFile(file);
  if (result == common::LockResult::Busy) return result;
  state.record = decodePlayerRecord(bytes);
  // The baseline for the next write: writePlayerRecord stores the fields that differ from it, and
  // uses it only for the same record number. playerNumber is not set here.
  state.original = state.record;
  state.originalNumber = static_cast<int16_t>(n);
  return result;
}

PlayerWrite writePlayerRecord(PlayerState& state, const std::string& fileName, int n, const std::string& today,
                              const common::LockWait& wait, console::Console* onScreen) {
  // Works on a copy, so that a busy or refused write leaves the operator's record as it was. The
  // pending flag also survives, and a second try applies the new-player values again.
  PlayerRecord record = state.record;
  if (state.newPlayerPending) applyNewPlayerValues(record);
  const WriteRules rules{today, state.keepLastCalled};
  // Right after an append the count still lacks the new record, which is rewritten in
  // place all the same: it is the record last written.
  const PlayerRecord* original = state.original && state.originalNumber == n ? &*state.original : nullptr;
  // Appends only when n is past the count and has no baseline. After an append to 10 records the
  // state holds count 10 and baseline number 11, so saving record 11 again takes the second path
  // and does not add another player.
  const PlayerWrite result = n > state.playerCount && original == nullptr
                                 ? appendPlayerRecord(fileName, record, rules, wait, onScreen)
                                 : writeChanges(fileName, n, original, record, rules, wait, onScreen);
  // Recorded before the outcome is tested, so the flag is kept for a failed write too.
  state.withoutLocks = state.withoutLocks || result.withoutLocks;
  if (result.outcome != common::WriteOutcome::Written) return result;
  state.playerCount = result.count;
  state.playerNumber = static_cast<int16_t>(result.number);
  state.newPlayerPending = false;
  // The record as stored may carry capped values and a node's changes to other fields. Making it
  // both current record and baseline means the next write sends only what is edited from here on.
  state.record = result.record;
  state.original = result.record;
  // Taken from the number the write reported and not from n, since an append may have landed
  // further on.
  state.originalNumber = state.playerNumber;
  return result;
}

}  // namespace players
