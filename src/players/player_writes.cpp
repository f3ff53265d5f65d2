#include "players/player_writes.h"

#include "common/record_file.h"
#include "common/record_listing.h"
#include "players/player_fields.h"
#include "players/player_file.h"

namespace players {

namespace {

constexpr int maxPlayerRecords = 32767;

int currentCount(const std::string& fileName) {
  common::RecordFile file = common::openRecordFile(fileName, playerRecordLength);
  const int count = common::recordCount(file);
  common::closeRecordFile(file);
  return count;
}

}  // namespace

std::vector<PlayerRecord> readAllPlayers(const std::string& fileName) {
  const common::RecordListing listing = common::readRecordListing(fileName, playerRecordLength);
  std::vector<PlayerRecord> records;
  records.reserve(static_cast<size_t>(listing.count));
  for (size_t i = 0; i < static_cast<size_t>(listing.count); ++i) {
    const size_t start = i * playerRecordLength;
    // A last record held only in part reads over the empty record, as the editor reads it.
    records.push_back(decodePlayerRecord(start < listing.bytes.size() ? listing.bytes.substr(start, playerRecordLength) : std::string()));
  }
  return records;
}

// Until the file layer locks records, this is the merge without the lock: read again, the
// change put onto what is there, written through the editor's own write.
WriteResult writePlayerChange(const std::string& fileName, const PlayerChange& change, const std::string& today) {
  PlayerState state;
  WriteResult result;
  if (change.number == 0) {
    const int count = currentCount(fileName);
    if (count >= maxPlayerRecords) return {WriteOutcome::Full, 0};
    result.number = count + 1;
    state.record = recordAsWritten(newPlayerRecord(), change, today);
  } else {
    result.number = change.number;
    if (currentCount(fileName) < change.number) return {WriteOutcome::Gone, change.number};
    readPlayerRecord(state, fileName, change.number);
    if (isDeletedPlayer(state.record) && !isDeletedPlayer(change.before)) return {WriteOutcome::DeletedMeanwhile, change.number};
    state.record = recordAsWritten(state.record, change, today);
  }
  state.keepLastCalled = true;  // recordAsWritten has set the date the file gets
  writePlayerRecord(state, fileName, result.number, today);
  return result;
}

}  // namespace players
