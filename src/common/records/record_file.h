// Files of fixed-length records numbered from 1, record n at byte (n - 1) x length, no
// header. The record count is the file length divided by the record length, rounded to
// the nearest whole number with an exact half going to the even neighbour, so a last
// record that the file holds only in part may count.
//
// A file is opened once, for reading and writing, by the rule for links of every writer
// (common/file_io.h, findWritePlace), so the file written is the one checked; a missing
// file is created empty, never through a link. Where it may not be written (a file the
// operator may only read, a read-only disk, a link the rule does not follow) it is opened
// for reading only, so it can still be listed and shown, and the first write throws the
// reason.
//
// The files are shared with the door game, which runs on several nodes while the operator
// works, so every read and write of a record happens under a lock on its bytes that the
// game's nodes see (common/files/file_io.h): a shared lock while a record is read, an exclusive
// one while it is re-read and written, and for an append an exclusive lock from the end of
// the file onwards, under which the file's true end is learnt afresh. A lock held by
// another program is waited for a few seconds at most; then the caller hears that the
// record is busy and nothing is done. Where the file system takes no locks the work goes
// on without them, and the file says so (withoutLocks).
//
// Every refusal by the system is thrown as a FileFailure (common/files/file_failure.h).
// Writes are single positioned writes of whole records, flushed to the disk before the
// lock is let go, and never run while a terminating signal is being handled. A write that
// cannot complete (a full disk) puts the file back, under the same lock, to the length it
// had under the lock, so a torn record never counts as one and a record that another node
// appended stays.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "common/files/file_failure.h"
#include "common/files/file_io.h"

namespace common {

// The limit of the wait for a lock: 5 s, or the whole seconds (0 to 3600) that
// `secondsSetting` gives. The setting is VORLANE_LOCK_SECONDS, for tests: those that hold
// a lock on purpose need not wait out the 5 s each time. Anything else in it is ignored.
long long lockWaitLimitMs(const char* secondsSetting);
// The same with VORLANE_LOCK_SECONDS as the environment holds it now.
long long lockWaitLimitMsFromEnvironment();

// How long a lock that another program holds is waited for, and how often it is tried
// meanwhile. A game node holds a record for the few milliseconds of its write; one that
// holds it for seconds is stuck or slow, and the operator hears of it instead of waiting
// for ever (a wait without limit could hang the screen).
struct LockWait {
  long long limitMs = lockWaitLimitMsFromEnvironment();  // tried until this long has passed
  long long retryMs = 20;                                // between tries
};
constexpr LockWait noLockWait{0, 0};  // one try, no waiting

// The end of a wait for a lock, by the monotonic clock.
struct LockDeadline {
  std::chrono::steady_clock::time_point end;
  std::chrono::milliseconds retry;
};
LockDeadline startWaiting(const LockWait& wait);
// Sleeps until the next try; false when the wait is over.
bool waitForNextTry(const LockDeadline& deadline);

enum class LockResult {
  Held,  // the lock is held (or the file system takes none: see withoutLocks)
  Busy,  // another program held the bytes for the whole wait; nothing was done
};

// What came of writing a record beside other writers.
enum class WriteOutcome {
  Written,  // on the disk
  Busy,     // another program held the record, or the file's end, for the whole wait:
            // nothing written
  Deleted,  // the record was deleted (or is no longer in the file) since it was read:
            // nothing written, and it stays so
  Full,     // an append to a file of 32767 records: nothing written
  CutShort, // the record, or for an append the file's end, is a record the file holds only
            // in part, which the commands neither rewrite, fill out nor write over
};

struct RecordFile {
  FileHandle handle;          // closed when closed (or missing and not creatable)
  bool writable = false;      // handle is open for writing too
  FileFailure cannotWrite;    // when not writable: why, thrown by the first write
  std::string name;           // name as opened in the current directory
  int recordLength = 0;       // bytes per record
  long long length = 0;       // file length in bytes: at the opening, then as learnt under
                              // each write lock and kept current by the writes
  bool withoutLocks = false;  // the file system refused a lock: the work went on without
  long long lockedFrom = -1;  // the write lock held: its first byte; -1 when none
  long long lockedLength = 0; // its length; lockToTheEnd for an append's
};

// Opens the game file `name` (resolved by gameFilePath) for reading, creating it empty
// when missing. A missing file that cannot be created here (a folder the program may not
// add to, a read-only disk) reads as empty; the first write then reports the refusal.
RecordFile openRecordFile(const std::string& name, int recordLength);

// Opens the file again, for writing too, if it is not yet (a write opens it so itself).
void openRecordFileForWriting(RecordFile& file);

// Opens the game file `name` for reading alone, for a listing by those who only look: a
// missing file is left missing (`missing` set, the file reading as empty), so a listing in
// the wrong folder leaves no empty file behind.
RecordFile openRecordFileToList(const std::string& name, int recordLength, bool& missing);

// The record count by the rule of common/record_count.h, at most maxRecordCount.
int16_t recordCount(const RecordFile& file);

// The bytes of record n as the file holds them, read under a shared lock on them: fewer
// than the record length (possibly none) where the file ends inside or before the record.
// Busy: nothing is read.
LockResult readRecord(RecordFile& file, int n, std::string& bytes, const LockWait& wait = LockWait{});

// The bytes of records 1 to `count` in one read (fewer where the file ends first): the
// listing of all records needs no read per record, and never more than it lists. The
// shared lock over them is tried once: a listing only shows, so while a node writes a
// record it reads the file as it stands rather than hold the screen up.
std::string readFirstRecords(RecordFile& file, int count);

// Takes the write lock on record n's bytes (opening the file for writing first) and learns
// the file's length under it, so what is re-read and written next is the record as the
// file holds it now.
LockResult lockRecordForWriting(RecordFile& file, int n, const LockWait& wait = LockWait{});
// Takes the write lock from the end of the file onwards (opening it for writing first) and
// learns the length under it: the record appended next goes at recordCount(file) + 1, a
// place that no other program that locks can take meanwhile.
LockResult lockEndForAppending(RecordFile& file, const LockWait& wait = LockWait{});
// The bytes of record n read under the write lock that this file holds.
std::string readLockedRecord(const RecordFile& file, int n);
// Lets go of the write lock, if one is held.
void unlockRecord(RecordFile& file);

// Writes `bytes` (exactly one record) as record n in one positioned write and flushes it to
// the disk, under the write lock this file holds (lockRecordForWriting for n, or
// lockEndForAppending). A gap between the file's end and the record is first filled from
// `gapTemplate`, a record-length pattern of what an empty record holds, so the file never
// gets a hole of zero bytes where the format expects blanks.
void writeRecord(RecordFile& file, int n, const std::string& bytes, const std::string& gapTemplate);

// Closes the file, letting go of any lock.
void closeRecordFile(RecordFile& file);

}  // namespace common
