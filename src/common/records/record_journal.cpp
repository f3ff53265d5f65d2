#include "common/records/record_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "common/files/file_failure.h"
#include "common/files/file_io.h"
#include "common/files/game_files.h"
#include "common/records/record_transaction.h"

namespace common {

namespace {

constexpr std::string_view journalMark = "vorlane-util record journal 1\n";

// --- the journal's bytes: little-endian numbers, the texts as they are, a check sum last ---

void put(std::string& bytes, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putText(std::string& bytes, std::string_view text) {
  put(bytes, text.size(), 4);
  bytes += text;
}

// FNV-1a: any torn or cut journal fails it, which is all it is for. Summed on from `sum`,
// so the pieces of a journal sum as the whole does.
constexpr uint64_t checkSumStart = 14695981039346656037ull;
uint64_t checkSum(std::string_view bytes, uint64_t sum = checkSumStart) {
  for (const char c : bytes) sum = (sum ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return sum;
}

struct Reader {
  std::string_view bytes;
  size_t at = 0;
  bool good = true;
};

uint64_t take(Reader& r, int width) {
  if (!r.good || r.bytes.size() - r.at < static_cast<size_t>(width)) {
    r.good = false;
    return 0;
  }
  uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(r.bytes[r.at + static_cast<size_t>(i)]);
  r.at += static_cast<size_t>(width);
  return value;
}

std::string_view takeText(Reader& r, size_t most) {
  const uint64_t size = take(r, 4);
  if (!r.good || size > most || r.bytes.size() - r.at < size) {
    r.good = false;
    return {};
  }
  const std::string_view text = r.bytes.substr(r.at, static_cast<size_t>(size));
  r.at += static_cast<size_t>(size);
  return text;
}

// --- finding and finishing ---

std::string readWhole(const FileHandle& file, const std::string& name) {
  long long size = 0;
  std::string bytes;
  int error = fileSize(file, size);
  if (error == 0) {
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    error = readAt(file, 0, bytes.data(), bytes.size(), got);
    bytes.resize(got);
  }
  if (error != 0) failFile(name, error);
  return bytes;
}

// True when `name` still names the open `journal`: a writer that ended meanwhile removed
// its journal before it let go of the lock, and another may have made a new one since.
bool stillNamed(const FileHandle& journal, const std::string& name) {
  FileHandle named;
  bool same = false;
  int error = openForReading(name, named);
  if (error == ENOENT) return false;
  if (error == 0) error = isSameFile(journal, named, same);
  if (isOpen(named)) closeFile(named);
  if (error != 0) failFile(name, error);
  return same;
}

// The journal's own lock, which its writer holds while it lives: false past the wait.
bool lockJournal(const FileHandle& journal, const std::string& name, const LockWait& wait) {
  const LockDeadline deadline = startWaiting(wait);
  for (;;) {
    const int error = tryLockBytes(journal, 0, lockToTheEnd, LockKind::Exclusive);
    if (error == 0 || error == ENOLCK) return true;
    if (error != EAGAIN) failFile(name, error);
    if (!waitForNextTry(deadline)) return false;
  }
}

void removeJournalFile(const std::string& name) {
  if (const int error = removeFile(name); error != 0 && error != ENOENT) failFile(name, error);
  flushFolderOf(name);
}

[[noreturn]] void leftForNextRun(const std::string& journal, const std::string& file, const std::string& why) {
  throw FileFailure{journal, EAGAIN, file + ": an import, set, delete or purge was cut short and is finished once " + why + "; run again"};
}

// Stages what the journal's entries still need onto the file as it is now. The added
// records come last, in order: one that a node's own new record has taken the place of
// (the node added it after the import ended) is added after it, and the notice says so.
int stageFinish(RecordTransaction& t, const RecordJournal& journal, std::string& moved) {
  int records = 0;
  const auto length = static_cast<size_t>(journal.recordLength);
  for (const JournalEntry& entry : journal.entries) {
    const std::string_view current = transactionRecord(t, entry.number);
    if (entry.before.size() == length) {
      // A record the file no longer holds whole is left as it is.
      if (current.size() == length && stageRecordChange(t, entry.number, finishedRecord(journal, entry, current))) ++records;
      continue;
    }
    if (current == entry.after) continue;
    if (!current.empty() && current.size() < length && entry.number <= t.count) {
      if (stageRecordChange(t, entry.number, entry.after)) ++records;  // its own write cut short
      continue;
    }
    const int got = stageRecordAppend(t, entry.after);
    if (got != 0) ++records;
    if (got != entry.number) {
      moved += "; record " + std::to_string(entry.number) + " " +
               (got == 0 ? "found no room to be added" : "is added as record " + std::to_string(got));
    }
  }
  return records;
}

void finishJournal(const std::string& name, const std::string& journalFile, const RecordJournal& journal,
                   const LockWait& wait, JournalRecovery& result) {
  RecordTransaction t = openRecordTransaction(name, journal.recordLength, journal.fieldWidths, journal.emptyRecord);
  try {
    std::vector<int> numbers;
    bool adds = false;
    for (const JournalEntry& entry : journal.entries) {
      numbers.push_back(entry.number);
      adds = adds || entry.before.size() < static_cast<size_t>(journal.recordLength);
    }
    const std::vector<int> busy = lockTransactionRecords(t, numbers, wait);
    if (!busy.empty()) leftForNextRun(journalFile, t.file.name, "record " + std::to_string(busy.front()) + " is free");
    if (adds && lockTransactionEnd(t, wait) == LockResult::Busy) leftForNextRun(journalFile, t.file.name, "its end is free");
    readHeldRecords(t);
    std::string moved;
    result.records = stageFinish(t, journal, moved);
    if (!t.journal.entries.empty()) writeStagedRecords(t);
    removeJournalFile(journalFile);
    result.finished = true;
    result.notice = t.file.name + ": an import, set, delete or purge was cut short; it is finished now (" + std::to_string(result.records) +
                    (result.records == 1 ? " record" : " records") + " written" + moved + ")";
  } catch (...) {
    closeRecordTransaction(t);
    throw;
  }
  closeRecordTransaction(t);
}

}  // namespace

std::string journalName(const std::string& fileName) { return fileName + "-journal"; }

FileFailure journalLinkFailure(const std::string& fileName) {
  const std::string journal = journalName(fileName);
  return FileFailure{journal, ELOOP, journal + ": a symbolic link where the journal of " + fileName +
                                         " goes: no journal is made or read through it; remove it"};
}

JournalPieces journalPieces(const RecordJournal& journal) {
  JournalPieces pieces;
  pieces.journal = &journal;
  pieces.sum = checkSumStart;
  return pieces;
}

bool nextJournalPiece(JournalPieces& pieces, std::string& piece, size_t most) {
  piece.clear();
  if (pieces.ended) return false;
  const RecordJournal& journal = *pieces.journal;
  if (!pieces.begun) {
    pieces.begun = true;
    piece += journalMark;
    put(piece, static_cast<uint64_t>(journal.recordLength), 4);
    put(piece, journal.fieldWidths.size(), 4);
    for (const int width : journal.fieldWidths) put(piece, static_cast<uint64_t>(width), 4);
    putText(piece, journal.emptyRecord);
    put(piece, static_cast<uint64_t>(journal.fileLength), 8);
    put(piece, journal.entries.size(), 4);
  }
  const size_t entryBytes = 12 + 2 * static_cast<size_t>(journal.recordLength);
  // Room for the piece as it ends: at most one entry past `most`, and the check sum.
  piece.reserve(std::min(most + entryBytes, piece.size() + (journal.entries.size() - pieces.next) * entryBytes) + 8);
  for (; pieces.next < journal.entries.size() && piece.size() < most; ++pieces.next) {
    const JournalEntry& entry = journal.entries[pieces.next];
    put(piece, static_cast<uint64_t>(entry.number), 4);
    putText(piece, entry.before);
    putText(piece, entry.after);
  }
  pieces.sum = checkSum(piece, pieces.sum);
  if (pieces.next == journal.entries.size()) {
    put(piece, pieces.sum, 8);
    pieces.ended = true;
  }
  return true;
}

std::string encodeJournal(const RecordJournal& journal) {
  std::string bytes, piece;
  JournalPieces pieces = journalPieces(journal);
  while (nextJournalPiece(pieces, piece, size_t{1} << 20)) bytes += piece;
  return bytes;
}

bool decodeJournal(std::string_view bytes, RecordJournal& journal) {
  if (bytes.size() < journalMark.size() + 8 || bytes.substr(0, journalMark.size()) != journalMark) return false;
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader sum{bytes, body.size()};
  if (take(sum, 8) != checkSum(body)) return false;
  Reader r{body, journalMark.size()};
  journal = RecordJournal{};
  journal.recordLength = static_cast<int>(take(r, 4));
  const auto length = static_cast<size_t>(journal.recordLength);
  const uint64_t fields = take(r, 4);
  size_t covered = 0;
  for (uint64_t i = 0; r.good && i < fields && covered <= length; ++i) {
    journal.fieldWidths.push_back(static_cast<int>(take(r, 4)));
    covered += static_cast<size_t>(journal.fieldWidths.back());
  }
  journal.emptyRecord = takeText(r, length);
  journal.fileLength = static_cast<long long>(take(r, 8));
  const uint64_t count = take(r, 4);
  if (length > 0 && length <= body.size()) journal.entries.reserve(static_cast<size_t>(std::min<uint64_t>(count, body.size() / (12 + length))));
  for (uint64_t i = 0; r.good && i < count; ++i) {
    JournalEntry entry;
    entry.number = static_cast<int>(take(r, 4));
    entry.before = takeText(r, length);
    entry.after = takeText(r, length);
    if (entry.number < 1 || entry.after.size() != length) r.good = false;
    journal.entries.push_back(std::move(entry));
  }
  return r.good && r.at == body.size() && length > 0 && covered == length && journal.emptyRecord.size() == length;
}

std::string finishedRecord(const RecordJournal& journal, const JournalEntry& entry, std::string_view current) {
  std::string record(current);
  size_t at = 0;
  for (const int width : journal.fieldWidths) {
    const auto w = static_cast<size_t>(width);
    if (record.compare(at, w, entry.before, at, w) == 0) record.replace(at, w, entry.after, at, w);
    at += w;
  }
  return record;
}

JournalRecovery recoverRecordJournal(const std::string& name, int recordLength, const LockWait& wait) {
  JournalRecovery result;
  const std::string file = gameFilePath(name);
  const std::string journalFile = journalName(file);
  FileHandle journal;
  // Looked for by reading first: a run that finds none has opened nothing for writing.
  int error = openForReading(journalFile, journal);
  if (error == ENOENT) return result;
  if (error == 0) {
    closeFile(journal);
    error = openExistingForReadWrite(journalFile, journal);
  }
  if (error == ENOENT) return result;
  if (error == ELOOP) throw journalLinkFailure(file);
  if (error != 0) failFile(journalFile, error);
  result.found = true;
  try {
    if (!lockJournal(journal, journalFile, wait)) {
      throw FileFailure{journalFile, EAGAIN, file + ": an import is writing it (" + journalFile + " is held); try again"};
    }
    RecordJournal decoded;
    std::string bytes;  // what the decoded entries' bytes are views into
    if (!stillNamed(journal, journalFile)) {
      result.found = false;  // its writer finished it and removed it while we waited
    } else if (bytes = readWhole(journal, journalFile); !decodeJournal(bytes, decoded)) {
      // Stopped while the journal was written: the file itself was never touched.
      removeJournalFile(journalFile);
      result.notice = file + ": an import, set, delete or purge was stopped before it changed anything; its unfinished journal is removed";
    } else if (decoded.recordLength != recordLength) {
      throw FileFailure{journalFile, EINVAL, journalFile + ": not a journal of " + file + "; left alone"};
    } else {
      finishJournal(name, journalFile, decoded, wait, result);
    }
  } catch (...) {
    closeFile(journal);
    throw;
  }
  closeFile(journal);
  return result;
}

}  // namespace common
