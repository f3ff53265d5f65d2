// The one rule for how many records a file of fixed-length records holds, and what a
// length that is not whole records leaves, used alike by the editors, the commands and
// check. The count is the length over the record length, rounded to the nearest whole
// number with an exact half going to the even neighbour (as the door game's own files have
// always been counted), and record numbers are 16-bit. So a last record that the file holds
// in half or more counts, cut short; a smaller piece does not count, and the next record
// added is written over it.
#pragma once

#include <string>

namespace common {

// Record numbers and the count are 16-bit signed: a file holds at most this many records.
constexpr int maxRecordCount = 32767;

struct RecordShape {
  int count = 0;            // the rounded count, at most maxRecordCount
  long long whole = 0;      // the records the file holds whole
  long long partBytes = 0;  // the bytes after them: 0 where the length is whole records
  int cutShort = 0;         // the last record's number where it counts though the file holds
                            // only partBytes of it; 0 where no counted record is short
};

RecordShape recordShape(long long length, int recordLength);

// Whether a write of record n (count + 1 for one added) meets bytes of a record the file
// holds only in part: the cut-short record rewritten, or filled out by the gap before an
// added record, or the uncounted piece written over by one.
bool meetsPartialRecord(const RecordShape& shape, int n);

// What a length that is not whole records means, for a warning: "550 bytes are not whole
// 100-byte records: record 6 is cut short (50 of its 100 bytes)", or for a piece that does
// not count "... the 20 bytes after record 5 are no record: the next record added is
// written over them". Empty where the length is whole records.
std::string partialRecordText(const RecordShape& shape, long long length, int recordLength);

// The refusal of a record added to a file that holds maxRecordCount already, as the editors
// and the commands say it: "player.dat holds 32767 records: no more can be added" (`what`
// is "records" or "clues").
std::string fullFileText(const std::string& fileName, const std::string& what);

}  // namespace common
