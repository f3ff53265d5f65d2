#include "scrolls/clue_writes.h"

#include "common/record_listing.h"
#include "scrolls/clue_file.h"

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

// Until the file layer locks records, this is the merge without the lock: read again, the
// change put onto what is there, written through the editor's own record write.
ClueWriteResult writeClueChange(const ClueChange& change) {
  ClueFile file;
  const int count = openClueFile(file);
  ClueWriteResult result;
  ClueRecord clue;
  if (change.number == 0) {
    if (count >= maxClueRecords) {
      closeClueFile(file);
      return {ClueWriteOutcome::Full, 0};
    }
    result.number = count + 1;
  } else {
    result.number = change.number;
    if (count < change.number) {
      closeClueFile(file);
      return {ClueWriteOutcome::Gone, change.number};
    }
    readClue(file, change.number, clue);
  }
  writeClue(file, result.number, clueAsWritten(clue, change));
  closeClueFile(file);
  return result;
}

}  // namespace scrolls
