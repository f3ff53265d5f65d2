#include "players/player_writes.h"

#include "common/records/record_listing.h"
#include "players/player_fields.h"

namespace players {

PlayerList readPlayerList(const std::string& fileName) {
  PlayerList list;
  list.file = common::readRecordListing(fileName, playerRecordLength);
  const std::string& bytes = list.file.bytes;
  list.records.reserve(static_cast<size_t>(list.file.shape.count));
  for (size_t i = 0; i < static_cast<size_t>(list.file.shape.count); ++i) {
    const size_t start = i * playerRecordLength;
    // A last record held only in part reads over the empty record, as the editor reads it.
    list.records.push_back(decodePlayerRecord(start < bytes.size() ? std::string_view(bytes).substr(start, playerRecordLength) : std::string_view()));
  }
  list.file.bytes = std::string();  // decoded: not kept twice
  return list;
}

std::vector<PlayerRecord> readAllPlayers(const std::string& fileName) { return readPlayerList(fileName).records; }

PlayerWrite writePlayerChange(const std::string& fileName, const PlayerChange& change, const std::string& today,
                              const common::LockWait& wait) {
  // The change's values are the record as read with the changed fields put onto it, so
  // the fields they differ in are exactly the changed ones.
  const WriteRules rules{today, change.changed.test(lastCalledField), true};
  if (change.number == 0) return appendPlayerRecord(fileName, change.values, rules, wait);
  return writePlayerChanges(fileName, change.number, change.before, change.values, rules, wait);
}

}  // namespace players
