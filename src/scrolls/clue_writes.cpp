/*
 * Reads and decodes every clue at once, then frees the raw bytes, so listedClue must not be used
 * on the listing that readClueList returns.
 */
#include "scrolls/clue_writes.h"

#include "common/records/record_listing.h"

namespace scrolls {

ClueList readClueList() {
  ClueList list;
  list.file = common::readRecordListing(clueFileName, clueRecordLength);
  list.clues.reserve(static_cast<size_t>(list.file.shape.count));
  for (int n = 1; n <= list.file.shape.count; ++n) list.clues.push_back(listedClue(list.file, n));
  std::string().swap(list.file.bytes);  // decoded: not kept twice
  return list;
}

std::vector<ClueRecord> readAllClues() { return readClueList().clues; }

}  // namespace scrolls
