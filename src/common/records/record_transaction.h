// Many records of a record file changed as one: all of them or, killed at any moment, none
// as the next run of the program sees the file. The steps, each a call:
//
//   1. openRecordTransaction: the file opened for writing.
//   2. lockTransactionRecords / lockTransactionEnd: the write locks of every record to
//      change and, for records to add, of the file's end, each waited for a few seconds at
//      most; the records a game node holds past the wait are the caller's to leave out.
//   3. readHeldRecords, then transactionRecord: the records as the file holds them under
//      those locks, for the caller to work its changes onto.
//   4. stageRecordChange / stageRecordAppend: the new bytes of each record.
//   5. commitRecordTransaction: the journal written and flushed (common/record_journal.h),
//      the records written in as few writes as they allow, the file flushed, the journal
//      removed: four flushes however many records change.
//   6. closeRecordTransaction: the locks let go.
//
// Terminating signals are held from the locks to the close (common/signal_hold.h), so a
// Ctrl-C, SIGTERM or SIGHUP during the write lets it end first; transactionInterrupted
// tells the caller that one came, for it to say what was done before the signal ends the
// program. A write that the system refuses (a full disk) puts the records back as they
// were, removes the journal, and is thrown as a FileFailure.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/record_file.h"
#include "common/records/record_journal.h"

namespace common {

struct RecordTransaction {
  RecordFile file;
  RecordJournal journal;     // the entries staged so far; the file's length as locked
  std::vector<bool> held;    // held[n]: record n's write lock is this transaction's
  bool endHeld = false;      // the lock from the end of the file onwards is held
  int count = 0;             // records in the file under the locks
  int appended = 0;          // records staged to add
  long long heldFrom = 0;    // readHeldRecords: the first byte read
  std::string heldBytes;     // the bytes read, from heldFrom; read once, so the journal's
                             // entries hold views into it for their old bytes
  // The staged records' bytes, in blocks that never move, for the journal's entries to
  // hold views into: every new record is held once, with no string of its own.
  std::vector<std::unique_ptr<char[]>> stagedBlocks;
  char* stagedNext = nullptr;  // the first free byte of the last block
  size_t stagedRoom = 0;       // bytes free from there
};

// What came of one change of a command's transaction, for its report.
struct StagedChange {
  WriteOutcome outcome = WriteOutcome::Written;
  int number = 0;  // the record; for an added one, the number it gets
};

// Opens the game file `name` (resolved by gameFilePath, created when missing) for writing.
// `fieldWidths` are the record's fields in file order and `emptyRecord` what an empty
// record holds (a gap before an added record is filled from it).
RecordTransaction openRecordTransaction(const std::string& name, int recordLength, std::vector<int> fieldWidths,
                                        std::string emptyRecord);

// Takes the write locks of `numbers` (records 1 to 32767, in any order) not held yet,
// neighbours in one lock, waiting for those another program holds within `wait`. The
// numbers still held by another program at the end, in order; none is waited for once a
// terminating signal has come.
std::vector<int> lockTransactionRecords(RecordTransaction& transaction, std::vector<int> numbers,
                                        const LockWait& wait = LockWait{});
// The lock from the end of the file onwards, for records to add.
LockResult lockTransactionEnd(RecordTransaction& transaction, const LockWait& wait = LockWait{});

// True when record n's write lock is the transaction's (a node held it past the wait: false).
bool transactionHolds(const RecordTransaction& transaction, int n);

// Reads every held record at once (after the locks, before the first transactionRecord;
// once a transaction).
void readHeldRecords(RecordTransaction& transaction);
// Record n (held) as the file holds it under the lock: fewer bytes where the file ends
// inside or before it.
std::string_view transactionRecord(const RecordTransaction& transaction, int n);

// Record n (held) is to become `after` (a whole record). Nothing is staged where it holds
// those bytes already. False when nothing was staged.
bool stageRecordChange(RecordTransaction& transaction, int n, std::string_view after);
// `after` added at the file's end (the end lock held): the number it gets, or 0 where the
// file holds the most records there can be (32767).
int stageRecordAppend(RecordTransaction& transaction, std::string_view after);

// Writes what is staged as one transaction (nothing at all when nothing is staged).
void commitRecordTransaction(RecordTransaction& transaction);
// True when a terminating signal came while the transaction held them: it takes effect
// at closeRecordTransaction.
bool transactionInterrupted();
// Lets go of the locks and the file, and of the signals.
void closeRecordTransaction(RecordTransaction& transaction);

// Writes the staged records (no journal) and flushes the file: commitRecordTransaction's
// middle, and how a journal left behind is finished.
void writeStagedRecords(RecordTransaction& transaction);

}  // namespace common
