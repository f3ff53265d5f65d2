#include "common/records/record_transaction.h"

#include <algorithm>
#include <cerrno>

#include "common/files/file_failure.h"
#include "common/files/file_io.h"
#include "common/files/signal_hold.h"

namespace common {

namespace {

constexpr int maxRecords = 32767;  // record numbers are 16-bit
// The most bytes one write (of the journal, of a run of records) is built of, so a large
// transaction is not copied whole once more on its way to the disk; a small one is still
// one write.
constexpr size_t pieceBytes = 256 * 1024;
constexpr size_t stagedBlockBytes = 64 * 1024;

long long offsetOf(const RecordTransaction& t, int n) {
  return static_cast<long long>(n - 1) * t.file.recordLength;
}

void markHeld(RecordTransaction& t, int first, int last) {
  if (t.held.size() <= static_cast<size_t>(last)) t.held.resize(static_cast<size_t>(last) + 1, false);
  for (int n = first; n <= last; ++n) t.held[static_cast<size_t>(n)] = true;
}

// One try for records first to last: true when held (or the file system takes no locks).
bool tryRun(RecordTransaction& t, int first, int last) {
  const int error = tryLockBytes(t.file.handle, offsetOf(t, first),
                                 static_cast<long long>(last - first + 1) * t.file.recordLength, LockKind::Exclusive);
  if (error == EAGAIN) return false;
  if (error == ENOLCK) {
    t.file.withoutLocks = true;
  } else if (error != 0) {
    failFile(t.file.name, error);
  }
  markHeld(t, first, last);
  return true;
}

void learnLength(RecordTransaction& t) {
  if (const int error = fileSize(t.file.handle, t.file.length); error != 0) failFile(t.file.name, error);
  t.count = recordCount(t.file);
  t.journal.fileLength = t.file.length;
}

// A copy of `bytes` that stays where it is while the transaction lives.
std::string_view keepStaged(RecordTransaction& t, std::string_view bytes) {
  if (bytes.empty()) return {};
  if (t.stagedRoom < bytes.size()) {
    const size_t size = std::max(stagedBlockBytes, bytes.size());
    t.stagedBlocks.push_back(std::make_unique<char[]>(size));
    t.stagedNext = t.stagedBlocks.back().get();
    t.stagedRoom = size;
  }
  char* const at = t.stagedNext;
  std::copy(bytes.begin(), bytes.end(), at);
  t.stagedNext += bytes.size();
  t.stagedRoom -= bytes.size();
  return {at, bytes.size()};
}

void writePiece(RecordTransaction& t, long long at, const std::string& piece) {
  if (const int error = writeAt(t.file.handle, at, piece); error != 0) failFile(t.file.name, error);
}

// The staged entries' bytes in runs of neighbouring records, each run one write (a long
// run in pieces); a gap between the file's end and the first added record filled from the
// empty record.
void writeRuns(RecordTransaction& t) {
  std::vector<JournalEntry>& entries = t.journal.entries;
  std::sort(entries.begin(), entries.end(), [](const JournalEntry& a, const JournalEntry& b) { return a.number < b.number; });
  const long long length = t.file.recordLength;
  long long end = t.file.length;
  std::string run;
  for (size_t i = 0; i < entries.size();) {
    long long from = offsetOf(t, entries[i].number);
    run.clear();
    if (from > end) {
      for (long long at = end; at < from; ++at) run += t.journal.emptyRecord[static_cast<size_t>(at % length)];
      from = end;
    }
    int next = entries[i].number;
    while (i < entries.size() && entries[i].number == next) {
      if (run.size() >= pieceBytes) {
        writePiece(t, from, run);
        from += static_cast<long long>(run.size());
        run.clear();
      }
      run += entries[i].after;
      ++i;
      ++next;
    }
    writePiece(t, from, run);
    end = std::max(end, from + static_cast<long long>(run.size()));
  }
  if (const int error = flushToDisk(t.file.handle); error != 0) failFile(t.file.name, error);
  t.file.length = end;
}

// After a refused write: every record back to its old bytes, the file to its old length,
// all on the disk; false where the system refuses that too.
bool putBack(RecordTransaction& t) {
  bool whole = true;
  for (const JournalEntry& entry : t.journal.entries) {
    if (!entry.before.empty()) whole = writeAt(t.file.handle, offsetOf(t, entry.number), entry.before) == 0 && whole;
  }
  whole = setFileSize(t.file.handle, t.journal.fileLength) == 0 && whole;
  return flushToDisk(t.file.handle) == 0 && whole;
}

// The journal made beside the file, locked as its writer's, written and on the disk. Another
// transaction's journal there is waited for a few seconds: its writer removes it as it ends.
FileHandle writeJournal(const RecordTransaction& t, const std::string& name) {
  const LockDeadline deadline = startWaiting(LockWait{});
  FileHandle journal;
  for (;;) {
    const int error = createExclusive(name, journal);
    if (error == 0) break;
    if (error != EEXIST) failFile(name, error);
    // Waiting for a link there would only end in "try again", for ever.
    if (std::string target; followLinks(name, target) == 0 && target != name) throw journalLinkFailure(t.file.name);
    if (!waitForNextTry(deadline)) {
      throw FileFailure{name, EEXIST, t.file.name + ": another run is writing it (" + name + " is there); try again"};
    }
  }
  int error = tryLockBytes(journal, 0, lockToTheEnd, LockKind::Exclusive);
  if (error == ENOLCK) error = 0;
  // The journal is the record file's owner's, with its mode, as far as this user may give
  // it so: a nightly job run as root leaves none that the board's own user cannot finish.
  if (FileInfo info; error == 0 && fileInfo(t.file.handle, info) == 0) (void)keepOwnerAndMode(journal, info);
  JournalPieces pieces = journalPieces(t.journal);
  std::string piece;
  for (long long at = 0; error == 0 && nextJournalPiece(pieces, piece, pieceBytes); at += static_cast<long long>(piece.size())) {
    error = writeAt(journal, at, piece);
  }
  if (error == 0) error = flushToDisk(journal);
  // Between the making and the lock another run may have found it empty and removed it:
  // the name must still be this file's.
  FileHandle named;
  bool same = false;
  if (error == 0) error = openForReading(name, named);
  if (error == 0) error = isSameFile(journal, named, same);
  if (isOpen(named)) closeFile(named);
  if (error == 0 && !same) {
    closeFile(journal);
    failFile(name, ENOENT);
  }
  if (error != 0) {
    // A journal this run could not finish writing is its own to take away again.
    (void)removeFile(name);
    closeFile(journal);
    failFile(name, error);
  }
  flushFolderOf(name);
  return journal;
}

void removeJournal(const std::string& name) {
  if (const int error = removeFile(name); error != 0 && error != ENOENT) failFile(name, error);
  flushFolderOf(name);
}

}  // namespace

RecordTransaction openRecordTransaction(const std::string& name, int recordLength, std::vector<int> fieldWidths,
                                        std::string emptyRecord) {
  holdSignals();
  RecordTransaction t;
  try {
    t.file = openRecordFile(name, recordLength);
    openRecordFileForWriting(t.file);
    learnLength(t);
  } catch (...) {
    closeRecordTransaction(t);
    throw;
  }
  t.journal.recordLength = recordLength;
  t.journal.fieldWidths = std::move(fieldWidths);
  t.journal.emptyRecord = std::move(emptyRecord);
  return t;
}

std::vector<int> lockTransactionRecords(RecordTransaction& t, std::vector<int> numbers, const LockWait& wait) {
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::vector<int> busy;
  for (size_t i = 0; i < numbers.size();) {
    size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    // Runs of neighbours in one lock; a run that meets a node's lock is taken record by
    // record to find which records the node holds.
    if (!transactionHolds(t, numbers[i]) && !tryRun(t, numbers[i], numbers[j])) {
      for (size_t k = i; k <= j; ++k) {
        if (!transactionHolds(t, numbers[k]) && !tryRun(t, numbers[k], numbers[k])) busy.push_back(numbers[k]);
      }
    }
    i = j + 1;
  }
  const LockDeadline deadline = startWaiting(wait);
  while (!busy.empty() && !signalsPending() && waitForNextTry(deadline)) {
    std::erase_if(busy, [&](int n) { return tryRun(t, n, n); });
  }
  learnLength(t);
  return busy;
}

bool transactionHolds(const RecordTransaction& t, int n) {
  return n > 0 && static_cast<size_t>(n) < t.held.size() && t.held[static_cast<size_t>(n)];
}

LockResult lockTransactionEnd(RecordTransaction& t, const LockWait& wait) {
  const LockResult result = lockEndForAppending(t.file, wait);
  t.endHeld = result == LockResult::Held;
  learnLength(t);
  return result;
}

void readHeldRecords(RecordTransaction& t) {
  int first = 0, last = 0;
  for (int n = 1; static_cast<size_t>(n) < t.held.size(); ++n) {
    if (!t.held[static_cast<size_t>(n)]) continue;
    if (first == 0) first = n;
    last = n;
  }
  t.heldBytes.clear();
  if (first == 0) return;
  t.heldFrom = offsetOf(t, first);
  const long long end = std::min(t.file.length, offsetOf(t, last + 1));
  if (end <= t.heldFrom) return;
  t.heldBytes.resize(static_cast<size_t>(end - t.heldFrom));
  size_t got = 0;
  if (const int error = readAt(t.file.handle, t.heldFrom, t.heldBytes.data(), t.heldBytes.size(), got); error != 0) {
    failFile(t.file.name, error);
  }
  t.heldBytes.resize(got);
}

std::string_view transactionRecord(const RecordTransaction& t, int n) {
  const long long at = offsetOf(t, n) - t.heldFrom;
  if (at < 0 || at >= static_cast<long long>(t.heldBytes.size())) return {};
  return std::string_view(t.heldBytes).substr(static_cast<size_t>(at), static_cast<size_t>(t.file.recordLength));
}

bool stageRecordChange(RecordTransaction& t, int n, std::string_view after) {
  const std::string_view before = transactionRecord(t, n);
  if (before == after) return false;
  t.journal.entries.push_back({n, before, keepStaged(t, after)});
  return true;
}

int stageRecordAppend(RecordTransaction& t, std::string_view after) {
  if (t.count + t.appended >= maxRecords) return 0;
  const int n = t.count + t.appended + 1;
  ++t.appended;
  // A fragment of a record shorter than half of one is not counted and is written over.
  std::string before;
  const long long at = offsetOf(t, n);
  if (at < t.file.length) {
    before.resize(static_cast<size_t>(std::min<long long>(t.file.recordLength, t.file.length - at)));
    size_t got = 0;
    if (const int error = readAt(t.file.handle, at, before.data(), before.size(), got); error != 0) failFile(t.file.name, error);
    before.resize(got);
  }
  t.journal.entries.push_back({n, keepStaged(t, before), keepStaged(t, after)});
  return n;
}

void writeStagedRecords(RecordTransaction& t) { writeRuns(t); }

void commitRecordTransaction(RecordTransaction& t) {
  if (t.journal.entries.empty()) return;
  const std::string name = journalName(t.file.name);
  FileHandle journal = writeJournal(t, name);
  try {
    writeRuns(t);
  } catch (FileFailure& failure) {
    // The records go back, and only once they are back does the journal go; should the
    // system refuse that too, the journal stays for the next run to finish.
    if (putBack(t)) {
      (void)removeFile(name);
    } else {
      failure.left = t.file.name + " could not be put back as it was: its journal " + name +
                     " stays, and the next run of the program writes the whole change from it";
    }
    closeFile(journal);
    throw;
  } catch (...) {  // no memory: the same, with nothing to say
    if (putBack(t)) (void)removeFile(name);
    closeFile(journal);
    throw;
  }
  try {
    removeJournal(name);
  } catch (FileFailure& failure) {
    failure.left = t.file.name + " is written; its journal " + name +
                   " stays, and the next run of the program finds the change already made";
    closeFile(journal);
    throw;
  }
  closeFile(journal);
}

bool transactionInterrupted() { return signalsPending(); }

void closeRecordTransaction(RecordTransaction& t) {
  // Closing lets go of every lock this opening holds.
  if (isOpen(t.file.handle)) (void)closeFile(t.file.handle);
  t.held.clear();
  t.endHeld = false;
  releaseSignals();
}

}  // namespace common
