/*
 * Reads a listing of the whole file, decodes its records in number order, then frees the raw
 * bytes.
 */
#include "players/player_writes.h"

#include "common/records/record_listing.h"
#include "players/player_fields.h"

namespace players {

PlayerList readPlayerList(const std::string& fileName) {
  PlayerList list;
  list.file = common::readRecordListing(fileName, playerRecordLength);
  list.records.reserve(static_cast<size_t>(list.file.shape.count));
  // Record numbers start at 1, so record n lands in records[n - 1]; a count of 0 leaves the list
  // empty.
  for (int n = 1; n <= list.file.shape.count; ++n) list.records.push_back(listedPlayer(list.file, n));
  std::string().swap(list.file.bytes);  // decoded: not kept twice
  return list;
}

std::vector<PlayerRecord> readAllPlayers(const std::string& fileName) { return readPlayerList(fileName).records; }

}  // namespace players
