// A record file read whole for a listing, by those who only look: the file opened for
// reading alone and never created, so a listing in the wrong folder leaves no empty
// player.dat behind.
#pragma once

#include <string>

namespace common {

struct RecordListing {
  int count = 0;      // the record count as every opening computes it (at most 32767)
  std::string bytes;  // records 1 to count as the file holds them: the last may be short
};

// The records of the game file `name` (resolved by gameFilePath); none where it is
// missing. Any other refusal is thrown as a FileFailure.
RecordListing readRecordListing(const std::string& name, int recordLength);

}  // namespace common
