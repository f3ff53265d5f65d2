// A record file read whole for a listing, by those who only look: the file opened for
// reading alone and never created, so a listing in the wrong folder leaves no empty
// player.dat behind.
#pragma once

#include <string>

#include "common/records/record_count.h"

namespace common {

struct RecordListing {
  bool missing = false;  // there is no such file
  long long length = 0;  // its length in bytes, as the file system gave it
  RecordShape shape;     // its count (at most maxRecordCount) and what is short
  std::string bytes;     // records 1 to the count as the file holds them: the last may be short
};

// The records of the game file `name` (resolved by gameFilePath); none where it is
// missing. Any other refusal is thrown as a FileFailure.
RecordListing readRecordListing(const std::string& name, int recordLength);

}  // namespace common
