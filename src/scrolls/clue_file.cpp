/*
 * Stores clues as fixed-length records without separators and guards each read and write with a
 * record lock. openClueFile has to come first, because writeClue compares the number with
 * file.count to choose between rewriting and appending. Both ways take the lock, check for a
 * record cut short, store and unlock, and they report refusals in the ClueWrite they return.
 */
#include "scrolls/clue_file.h"

#include "common/text/numbers.h"
#include "common/records/record_count.h"
#include "common/text/text.h"
#include "console/file_work.h"

namespace scrolls {

// decodeClue cuts at 0, 40, 80 and 120, which covers the record exactly only while the two
// constants agree.
static_assert(clueRecordLength == 4 * static_cast<int>(clueLineWidth), "a clue record is four lines");

std::string fitClueLine(const std::string& text) { return common::fixedText(text, clueLineWidth); }

std::string encodeClue(const ClueRecord& clue) {
  return fitClueLine(clue.line1) + fitClueLine(clue.line2) + fitClueLine(clue.line3) + fitClueLine(clue.line4);
}

ClueRecord decodeClue(const std::string& bytes) {
  // Filling up first keeps every substr within the string. A record of 100 bytes gives two full
  // lines, a third of 20 characters and 20 blanks, and a blank fourth.
  const std::string whole = common::fixedText(bytes, clueRecordLength);
  ClueRecord clue;
  clue.line1 = whole.substr(0, clueLineWidth);
  clue.line2 = whole.substr(clueLineWidth, clueLineWidth);
  clue.line3 = whole.substr(2 * clueLineWidth, clueLineWidth);
  clue.line4 = whole.substr(3 * clueLineWidth, clueLineWidth);
  return clue;
}

int16_t openClueFile(ClueFile& file) {
  file.records = common::openRecordFile(clueFileName, clueRecordLength);
  file.count = common::recordCount(file.records);
  return file.count;
}

common::LockResult readClue(ClueFile& file, int n, ClueRecord& clue, const common::LockWait& wait) {
  std::string bytes;
  // Returns before `clue` is assigned, so a caller's clue survives a failed read.
  if (common::readRecord(file.records, n, bytes, wait) == common::LockResult::Busy) return common::LockResult::Busy;
  clue = decodeClue(bytes);
  return common::LockResult::Held;
}

namespace {

// An empty record is four empty lines: all blanks.
const std::string blankRecord(clueRecordLength, ' ');

// Under the write lock, with the file's length learnt there.
bool meetsPartialClue(const ClueFile& file, int n) {
  // The flag is tested first: without it a partial record never stops a write. A file of 400
  // bytes, for one, has two whole records and 80 bytes of a third.
  return file.keepPartialRecord && common::meetsPartialRecord(common::recordShape(file.records.length, clueRecordLength), n);
}

// The lines of `edited` that differ from `original` onto the clue on the disk; with no
// original, the whole of `edited`.
// The record written under the lock the file holds: from a screen as the console's file
// work, the terminal serviced meanwhile.
void store(ClueFile& file, int n, const ClueRecord& clue, console::Console* onScreen) {
  // Both branches write the same bytes and leave the lock to the caller, who took it and releases
  // it.
  if (onScreen != nullptr) {
    console::writeRecord(*onScreen, file.records, n, encodeClue(clue), blankRecord);
  } else {
    common::writeRecord(file.records, n, encodeClue(clue), blankRecord);
  }
}

ClueRecord mergeLines(const ClueRecord& onDisk, const ClueRecord* original, const ClueRecord& edited) {
  if (original == nullptr) return edited;
  ClueRecord merged = onDisk;
  for (std::string ClueRecord::*line : {&ClueRecord::line1, &ClueRecord::line2, &ClueRecord::line3, &ClueRecord::line4}) {
    // Compared at full width, so missing trailing blanks, or text past column 40, do not count as
    // a change.
    if (fitClueLine(edited.*line) != fitClueLine(original->*line)) merged.*line = edited.*line;
  }
  return merged;
}

// Handles both a whole replacement (`original` null) and a merge. Each branch that obtained the
// lock releases it; the Busy branch has none to release.
ClueWrite rewrite(ClueFile& file, int n, const ClueRecord* original, const ClueRecord& edited, const common::LockWait& wait,
                  console::Console* onScreen) {
  ClueWrite result;
  result.number = n;
  if (common::lockRecordForWriting(file.records, n, wait) == common::LockResult::Busy) {
    result.outcome = common::WriteOutcome::Busy;
  } else if (meetsPartialClue(file, n)) {
    result.outcome = common::WriteOutcome::CutShort;
    common::unlockRecord(file.records);
  } else {
    // Read after the lock is taken, so no other node can change the record between this read and
    // the store.
    result.clue = mergeLines(decodeClue(common::readLockedRecord(file.records, n)), original, edited);
    store(file, n, result.clue, onScreen);
    common::unlockRecord(file.records);
  }
  result.withoutLocks = file.records.withoutLocks;
  return result;
}

ClueWrite append(ClueFile& file, const ClueRecord& clue, const common::LockWait& wait, console::Console* onScreen) {
  ClueWrite result;
  if (common::lockEndForAppending(file.records, wait) == common::LockResult::Busy) {
    result.outcome = common::WriteOutcome::Busy;
  } else {
    // Counted again under the lock, since file.count may be old: if it says 12 and two clues were
    // added since, the new one becomes 15.
    const int count = common::recordCount(file.records);
    result.number = count + 1;
    if (count >= common::maxRecordCount) {
      result.outcome = common::WriteOutcome::Full;  // record numbers are 16-bit
    } else if (meetsPartialClue(file, result.number)) {
      result.outcome = common::WriteOutcome::CutShort;
    } else {
      result.clue = clue;
      store(file, result.number, clue, onScreen);
      // Brings the count up to date, so a later writeClue with this number rewrites the record
      // instead of appending another.
      file.count = common::clampToInt16(result.number);
    }
    common::unlockRecord(file.records);
  }
  result.withoutLocks = file.records.withoutLocks;
  return result;
}

}  // namespace

ClueWrite writeClue(ClueFile& file, int n, const ClueRecord& clue, const common::LockWait& wait, console::Console* onScreen) {
  // An append ignores how far `n` lies past the count: with 12 records, asking for 20 still adds
  // at the end.
  return n > file.count ? append(file, clue, wait, onScreen) : rewrite(file, n, nullptr, clue, wait, onScreen);
}

ClueWrite writeClueChanges(ClueFile& file, int n, const ClueRecord& original, const ClueRecord& edited,
                           const common::LockWait& wait, console::Console* onScreen) {
  // Never appends, whatever the count, so `n` has to be the record that `original` was read from.
  return rewrite(file, n, &original, edited, wait, onScreen);
}

void closeClueFile(ClueFile& file) { common::closeRecordFile(file.records); }

}  // namespace scrolls
