// The journal of one transaction on a record file: a file beside it ("player.dat-journal")
// that holds, for every record the transaction changes, its bytes before and after, and
// what the file looked like (its length, its empty record, its fields). It is written and
// flushed to the disk before the first byte of the record file changes, and removed once
// every changed record is on the disk; a run of the program that finds one left behind
// (the writer was killed, or the power failed) finishes the transaction from it.
//
// Finishing goes field by field: a field that still holds its old bytes takes the new
// ones, a field that holds anything else keeps it, for once the writer is gone the door
// game's nodes may change a record before the journal is found, and a node's change is
// newer than the transaction's. Finishing again changes nothing, so a run killed while it
// finishes leaves the journal for the next one.
//
// A journal that is not whole (its check sum does not match: the writer was stopped while
// writing it) stands for a transaction that never touched the file, and is removed.
//
// While its writer lives, the journal is held by an exclusive lock on its bytes, so a run
// that finds it knows it is no leftover and waits (a few seconds) for it to go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/record_file.h"

namespace common {

// One record changed by a transaction. Its bytes are not copied into the entry: they are
// views into bytes that live as long as the journal is used (the transaction's records as
// read and its staged records, or the journal file as read), so a transaction of 32,000
// records holds each record's old and new bytes once and no small string per record.
struct JournalEntry {
  int number = 0;           // the record, from 1
  std::string_view before;  // its bytes under the lock before the change: fewer than a record
                            // (none at all) where the file ended inside or before it (an append)
  std::string_view after;   // the whole record as written
};

struct RecordJournal {
  int recordLength = 0;
  std::vector<int> fieldWidths;  // the fields in file order; together the whole record
  std::string emptyRecord;       // what fills a gap before an appended record
  long long fileLength = 0;      // the file's length under the locks, before the change
  std::vector<JournalEntry> entries;  // by record number, each record once
};

// The journal's name beside the record file `fileName` (as opened).
std::string journalName(const std::string& fileName);

// A symbolic link where the journal of `fileName` goes: a journal is always made as a file
// of its own, so the link is no run's, and is never followed (a link planted in the game
// folder must not lead a run as root to read or write another file).
FileFailure journalLinkFailure(const std::string& fileName);

// The journal's bytes, made a piece at a time: a large journal is written in pieces of a
// bounded size instead of being built whole beside the records it holds. A journal that
// fits in one piece is written in one write.
struct JournalPieces {
  const RecordJournal* journal = nullptr;
  size_t next = 0;        // the entry the next piece starts with
  bool begun = false;     // the first piece (the header) is made
  bool ended = false;     // the check sum is made: no piece follows
  uint64_t sum = 0;       // the check sum of the pieces so far
};
JournalPieces journalPieces(const RecordJournal& journal);
// The next piece into `piece` (about `most` bytes, more where one entry is larger); false
// once every piece is made.
bool nextJournalPiece(JournalPieces& pieces, std::string& piece, size_t most);

std::string encodeJournal(const RecordJournal& journal);
// False where `bytes` are no whole journal (cut short, a foreign file, a torn write). The
// entries' bytes are views into `bytes`, which must outlive the journal's use.
bool decodeJournal(std::string_view bytes, RecordJournal& journal);

// The record as a journal's entry finishes it, from what the file holds there now: each
// field that holds its old bytes takes the new ones, every other field keeps what it holds.
std::string finishedRecord(const RecordJournal& journal, const JournalEntry& entry, std::string_view current);

// What came of looking for a journal beside a record file.
struct JournalRecovery {
  bool found = false;    // a journal was there
  bool finished = false; // it was whole and its transaction is finished now
  int records = 0;       // records written to finish it
  std::string notice;    // what to tell the operator on standard error; empty when none was found
};

// Finds the journal beside the game file `name` and finishes (or, not whole, removes) it,
// under the locks its records need, each waited for within `wait`. A journal whose writer
// still holds it, or whose records a node holds past the wait, is left for the next run
// and thrown as a FileFailure that says so; any refusal of the system likewise.
JournalRecovery recoverRecordJournal(const std::string& name, int recordLength, const LockWait& wait = LockWait{});

}  // namespace common
