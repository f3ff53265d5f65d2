#include "players/player_writes.h"

#include "common/records/record_listing.h"
#include "players/player_fields.h"

namespace players {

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

PlayerWrite writePlayerChange(const std::string& fileName, const PlayerChange& change, const std::string& today,
                              const common::LockWait& wait) {
  // The change's values are the record as read with the changed fields put onto it, so
  // the fields they differ in are exactly the changed ones.
  const WriteRules rules{today, change.changed.test(lastCalledField)};
  if (change.number == 0) return appendPlayerRecord(fileName, change.values, rules, wait);
  return writePlayerChanges(fileName, change.number, change.before, change.values, rules, wait);
}

}  // namespace players
