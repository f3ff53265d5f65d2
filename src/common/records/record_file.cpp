#include "common/records/record_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "common/files/file_failure.h"
#include "common/files/file_io.h"
#include "common/files/game_files.h"
#include "common/records/record_count.h"
#include "common/files/signal_hold.h"

namespace common {

namespace {

void writeAllAt(RecordFile& file, const std::string& bytes, long long offset) {
  if (const int error = writeAt(file.handle, offset, bytes); error != 0) failFile(file.name, error);
}

std::string readBytes(const RecordFile& file, long long offset, long long count) {
  std::string bytes;
  if (count <= 0 || offset >= file.length) return bytes;
  if (offset + count > file.length) count = file.length - offset;
  bytes.resize(static_cast<size_t>(count));
  size_t done = 0;
  // Short only where the file shrank under us: what is there is all there is.
  if (const int error = readAt(file.handle, offset, bytes.data(), bytes.size(), done); error != 0) failFile(file.name, error);
  bytes.resize(done);
  return bytes;
}

// The refusals that mean the file may not be written (or made) here, though it may be read.
bool cannotWriteHere(int error) { return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY; }

// A write to a file opened for reading only: the reason it could not be opened for writing.
void refuseWriting(const RecordFile& file) { throw file.cannotWrite; }

// The file opened once for reading and writing where the rule for links lets it be written,
// in the folder that the check held, so the file written is the file checked; else for
// reading only (a read follows links as any reader), and the first write tells why not.
void openChecked(RecordFile& file) {
  WritePlace place;
  const int found = findWritePlace(file.name, place);
  if (found != 0) {
    closeFolder(place.folder);
    file.cannotWrite = writePlaceFailure(file.name, found, place.refusedLink);
    const int error = openForReading(file.name, file.handle);
    // A link that leads to nothing reads as a missing file.
    if (error != 0 && error != ENOENT) failFile(file.name, error);
    return;
  }
  int error = openForReadWriteIn(place.folder, place.name, file.handle);
  file.writable = error == 0;
  if (cannotWriteHere(error)) {
    file.cannotWrite = writePlaceFailure(place.path, error, "");
    error = openForReadingIn(place.folder, place.name, file.handle);
    // A missing file that cannot be made here reads as empty.
    if (error == ENOENT) error = 0;
  }
  closeFolder(place.folder);
  if (error != 0) failFile(place.path, error);
}

void learnLength(RecordFile& file) {
  if (const int error = fileSize(file.handle, file.length); error != 0) failFile(file.name, error);
}

// --- waiting for a lock ---

constexpr long long standardLockWaitMs = 5000;
constexpr long long longestLockWaitSeconds = 3600;

enum class Attempt { Held, Busy, NoLocks };

// One try for a lock on the bytes; a refusal other than "in use" or "no locks here" is
// fatal, as any refusal of the file system is.
Attempt tryLock(RecordFile& file, long long offset, long long length, LockKind kind) {
  const int error = tryLockBytes(file.handle, offset, length, kind);
  if (error == 0) return Attempt::Held;
  if (error == EAGAIN) return Attempt::Busy;
  if (error == ENOLCK) {
    file.withoutLocks = true;
    return Attempt::NoLocks;
  }
  failFile(file.name, error);
}

void unlock(RecordFile& file, long long offset, long long length) {
  // Failing to let go is reported like any refusal; closing the file lets go all the same.
  if (const int error = unlockBytes(file.handle, offset, length); error != 0) failFile(file.name, error);
}

// A shared lock on the bytes for one read, waited for within `wait`.
Attempt lockForReading(RecordFile& file, long long offset, long long length, const LockWait& wait) {
  const LockDeadline deadline = startWaiting(wait);
  for (;;) {
    const Attempt attempt = tryLock(file, offset, length, LockKind::Shared);
    if (attempt != Attempt::Busy || !waitForNextTry(deadline)) return attempt;
  }
}

// Where an append's lock begins: at the end, or at the start of the record that an append
// would write over (a fragment shorter than half a record is not counted and is written
// over).
long long appendLockStart(const RecordFile& file) {
  const long long counted = static_cast<long long>(recordCount(file)) * file.recordLength;
  return std::min(file.length, counted);
}

}  // namespace

LockDeadline startWaiting(const LockWait& wait) {
  return {std::chrono::steady_clock::now() + std::chrono::milliseconds(wait.limitMs), std::chrono::milliseconds(wait.retryMs)};
}

bool waitForNextTry(const LockDeadline& deadline) {
  const auto now = std::chrono::steady_clock::now();
  if (now >= deadline.end) return false;
  std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline.retry, deadline.end - now));
  return true;
}

void openRecordFileForWriting(RecordFile& file) {
  if (!file.writable) refuseWriting(file);
}

long long lockWaitLimitMs(const char* secondsSetting) {
  if (secondsSetting == nullptr || *secondsSetting < '0' || *secondsSetting > '9') return standardLockWaitMs;
  char* end = nullptr;
  const long long seconds = std::strtoll(secondsSetting, &end, 10);
  if (*end != '\0' || seconds > longestLockWaitSeconds) return standardLockWaitMs;
  return seconds * 1000;
}

long long lockWaitLimitMsFromEnvironment() { return lockWaitLimitMs(std::getenv("VORLANE_LOCK_SECONDS")); }

RecordFile openRecordFile(const std::string& name, int recordLength) {
  RecordFile file;
  file.name = gameFilePath(name);
  file.recordLength = recordLength;
  openChecked(file);
  if (isOpen(file.handle)) learnLength(file);
  return file;
}

int16_t recordCount(const RecordFile& file) {
  return static_cast<int16_t>(recordShape(file.length, file.recordLength).count);
}

RecordFile openRecordFileToList(const std::string& name, int recordLength, bool& missing) {
  RecordFile file;
  file.name = gameFilePath(name);
  file.recordLength = recordLength;
  missing = false;
  if (const int error = openForReading(file.name, file.handle); error != 0) {
    if (error != ENOENT) failFile(file.name, error);
    missing = true;
    return file;
  }
  learnLength(file);
  return file;
}

LockResult readRecord(RecordFile& file, int n, std::string& bytes, const LockWait& wait) {
  bytes.clear();
  if (!isOpen(file.handle)) return LockResult::Held;  // a missing file that could not be made
  const long long offset = static_cast<long long>(n - 1) * file.recordLength;
  const Attempt attempt = lockForReading(file, offset, file.recordLength, wait);
  if (attempt == Attempt::Busy) return LockResult::Busy;
  bytes = readBytes(file, offset, file.recordLength);
  if (attempt == Attempt::Held) unlock(file, offset, file.recordLength);
  return LockResult::Held;
}

std::string readFirstRecords(RecordFile& file, int count) {
  const long long length = static_cast<long long>(count) * file.recordLength;
  if (!isOpen(file.handle) || length <= 0) return std::string();
  const Attempt attempt = lockForReading(file, 0, length, noLockWait);
  std::string bytes = readBytes(file, 0, length);
  if (attempt == Attempt::Held) unlock(file, 0, length);
  return bytes;
}

LockResult lockRecordForWriting(RecordFile& file, int n, const LockWait& wait) {
  if (!file.writable) refuseWriting(file);
  const long long offset = static_cast<long long>(n - 1) * file.recordLength;
  const LockDeadline deadline = startWaiting(wait);
  for (;;) {
    const Attempt attempt = tryLock(file, offset, file.recordLength, LockKind::Exclusive);
    if (attempt == Attempt::Held) {
      file.lockedFrom = offset;
      file.lockedLength = file.recordLength;
    }
    if (attempt != Attempt::Busy) {
      learnLength(file);
      return LockResult::Held;
    }
    if (!waitForNextTry(deadline)) return LockResult::Busy;
  }
}

LockResult lockEndForAppending(RecordFile& file, const LockWait& wait) {
  if (!file.writable) refuseWriting(file);
  const LockDeadline deadline = startWaiting(wait);
  for (;;) {
    learnLength(file);
    const long long from = appendLockStart(file);
    const Attempt attempt = tryLock(file, from, lockToTheEnd, LockKind::Exclusive);
    if (attempt == Attempt::NoLocks) return LockResult::Held;
    if (attempt == Attempt::Held) {
      // The end as it is now, under the lock. Records are only ever added, so it lies at or
      // beyond where the lock begins; a file cut shorter meanwhile is locked again from its
      // new end.
      learnLength(file);
      if (appendLockStart(file) >= from) {
        file.lockedFrom = from;
        file.lockedLength = lockToTheEnd;
        return LockResult::Held;
      }
      unlock(file, from, lockToTheEnd);
      continue;
    }
    if (!waitForNextTry(deadline)) return LockResult::Busy;
  }
}

std::string readLockedRecord(const RecordFile& file, int n) {
  return readBytes(file, static_cast<long long>(n - 1) * file.recordLength, file.recordLength);
}

void unlockRecord(RecordFile& file) {
  if (file.lockedFrom < 0) return;
  const long long from = file.lockedFrom;
  file.lockedFrom = -1;
  unlock(file, from, file.lockedLength);
}

void writeRecord(RecordFile& file, int n, const std::string& bytes, const std::string& gapTemplate) {
  const long long offset = static_cast<long long>(n - 1) * file.recordLength;
  const long long before = file.length;  // as learnt under the lock
  if (!file.writable) refuseWriting(file);
  holdSignals();
  try {
    if (offset > before && !gapTemplate.empty()) {
      std::string gap;
      for (long long at = before; at < offset; ++at) gap += gapTemplate[static_cast<size_t>(at % file.recordLength) % gapTemplate.size()];
      writeAllAt(file, gap, before);
    }
    writeAllAt(file, bytes, offset);
    if (const int error = flushToDisk(file.handle); error != 0) failFile(file.name, error);
  } catch (...) {
    // A full disk took part of the record, or the disk did not take it at all: the file
    // goes back to its length under the lock, so the part never counts as a record and
    // nothing another node appended before is cut. A record rewritten inside the file
    // needs no new space. Should the truncation fail too, the first refusal is the one
    // reported.
    if (offset + static_cast<long long>(bytes.size()) > before) (void)setFileSize(file.handle, before);
    if (file.lockedFrom >= 0) (void)unlockBytes(file.handle, file.lockedFrom, file.lockedLength);
    file.lockedFrom = -1;
    releaseSignals();
    throw;
  }
  if (offset + static_cast<long long>(bytes.size()) > file.length) file.length = offset + static_cast<long long>(bytes.size());
  releaseSignals();
}

void closeRecordFile(RecordFile& file) {
  if (!isOpen(file.handle)) return;
  file.lockedFrom = -1;  // closing lets go of the locks
  if (const int error = closeFile(file.handle); error != 0) failFile(file.name, error);
}

}  // namespace common
