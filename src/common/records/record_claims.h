// The record numbers of an import's rows, checked against the file before anything is
// written: each row names a record that exists, no record twice, and rows without a
// number (records to add) fit below the most that 16-bit record numbers allow (common/record_count.h). The same
// rules for player.dat and clue.dat; only the words differ.
#pragma once

#include <string>
#include <vector>

#include "common/records/line_faults.h"

namespace common {

// What the rows checked so far have claimed.
struct RecordClaims {
  long long count = 0;              // records in the file
  const char* fileName = "";        // for the messages: "player.dat"
  const char* noun = "record";      // for the messages: "record", "clue"
  std::vector<int> lineOfRecord;    // the line that claimed each record, 0 where none did
  int added = 0;                    // records to add so far
};

RecordClaims recordClaims(long long count, const char* fileName, const char* noun);

// The record a row of `line` names: its number, or 0 for a record to add (no number
// given); -1, with the reason in `errors`, where it names none that may be changed.
int claimRecord(RecordClaims& claims, bool numbered, long long number, int line, std::vector<std::string>& errors);

}  // namespace common
