// Files of fixed-length records numbered from 1, record n at byte (n - 1) x length, no
// header. The record count is the file length divided by the record length, rounded to
// the nearest whole number with an exact half going to the even neighbour, so a last
// record that the file holds only in part may count.
//
// A file is opened for reading only, and for writing only when a record is written: a
// file the operator may only read (or one on a read-only disk) can still be listed and
// shown, and the write is what gets the system's refusal.
//
// Every refusal by the system is thrown as a FileFailure (common/file_failure.h).
// Writes are single positioned writes of whole records, flushed to the disk before the
// file closes, and never run while a terminating signal is being handled. A write that
// cannot complete (a full disk) puts the file back to its length before the write, so a
// torn record never counts as one.
#pragma once

#include <cstdint>
#include <string>

#include "common/file_io.h"

namespace common {

struct RecordFile {
  FileHandle handle;          // closed when closed (or missing and not creatable)
  bool writable = false;      // handle is open for writing too (after the first write)
  std::string name;           // name as opened in the current directory
  int recordLength = 0;       // bytes per record
  long long length = 0;       // file length in bytes, kept current by writes
  long long lengthAtOpen = 0; // what a failed flush puts the file back to
  bool written = false;       // a write happened since opening: flush before closing
};

// Opens the game file `name` (resolved by gameFilePath) for reading, creating it empty
// when missing. A missing file that cannot be created here (a folder the program may not
// add to, a read-only disk) reads as empty; the first write then reports the refusal.
RecordFile openRecordFile(const std::string& name, int recordLength);

// The rounded record count, saturated at 32767 so a 16-bit count never wraps.
int16_t recordCount(const RecordFile& file);

// The bytes of record n as the file holds them: fewer than the record length (possibly
// none) where the file ends inside or before the record.
std::string readRecord(const RecordFile& file, int n);

// The bytes of records 1 to `count` in one read (fewer where the file ends first): the
// listing of all records needs no read per record, and never more than it lists.
std::string readFirstRecords(const RecordFile& file, int count);

// Writes `bytes` (exactly one record) as record n in one positioned write, opening the
// file for writing first if this is its first write. A gap between the old file end and
// the record is first filled from `gapTemplate`, a record-length pattern of what an empty
// record holds, so the file never gets a hole of zero bytes where the format expects
// blanks.
void writeRecord(RecordFile& file, int n, const std::string& bytes, const std::string& gapTemplate);

// Flushes written data to the disk and closes the file.
void closeRecordFile(RecordFile& file);

}  // namespace common
