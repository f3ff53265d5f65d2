#include "scrolls/clue_writes.h"

#include "common/records/record_listing.h"

namespace scrolls {

ClueList readClueList() {
  ClueList list;
  list.file = common::readRecordListing(clueFileName, clueRecordLength);
  const std::string& bytes = list.file.bytes;
  list.clues.reserve(static_cast<size_t>(list.file.shape.count));
  for (size_t i = 0; i < static_cast<size_t>(list.file.shape.count); ++i) {
    const size_t start = i * clueRecordLength;
    list.clues.push_back(decodeClue(start < bytes.size() ? bytes.substr(start, clueRecordLength) : std::string()));
  }
  std::string().swap(list.file.bytes);  // decoded: not kept twice
  return list;
}

std::vector<ClueRecord> readAllClues() { return readClueList().clues; }

ClueWrite writeClueChange(const ClueChange& change, const common::LockWait& wait) {
  ClueFile file;
  const int count = openClueFile(file);
  file.keepPartialRecord = true;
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
