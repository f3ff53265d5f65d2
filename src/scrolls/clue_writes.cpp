#include "scrolls/clue_writes.h"

#include "common/records/record_listing.h"

namespace scrolls {

std::vector<ClueRecord> readAllClues() {
  const common::RecordListing listing = common::readRecordListing(clueFileName, clueRecordLength);
  std::vector<ClueRecord> clues;
  clues.reserve(static_cast<size_t>(listing.count));
  for (size_t i = 0; i < static_cast<size_t>(listing.count); ++i) {
    const size_t start = i * clueRecordLength;
    clues.push_back(decodeClue(start < listing.bytes.size() ? listing.bytes.substr(start, clueRecordLength) : std::string()));
  }
  return clues;
}

ClueWrite writeClueChange(const ClueChange& change, const common::LockWait& wait) {
  ClueFile file;
  const int count = openClueFile(file);
  ClueWrite result;
  if (change.number == 0) {
    result = writeClue(file, count + 1, change.after, wait);
  } else if (change.number > count) {
    result.outcome = common::WriteOutcome::Deleted;
    result.number = change.number;
  } else {
    result = writeClueChanges(file, change.number, change.before, change.after, wait);
  }
  closeClueFile(file);
  return result;
}

}  // namespace scrolls
