/*
 * Prepares a list of clue changes as entries of one record transaction. A change numbered 0 adds a
 * clue, any other number names the clue to alter. The caller first learns from changedClueNumbers
 * and addsClues which locks to take, then reads the held records, and then calls stageClueChanges,
 * which answers with one result for each change in the same order.
 */
#include "scrolls/clue_apply.h"

#include "scrolls/clue_file.h"

namespace scrolls {

common::RecordTransaction openClueTransaction() {
  // The parentheses make clueLineCount fields of 40 characters each; braces would make a list of
  // just two numbers.
  return common::openRecordTransaction(clueFileName, clueRecordLength, std::vector<int>(clueLineCount, clueLineWidth),
                                       std::string(clueRecordLength, ' '));
}

std::vector<int> changedClueNumbers(const std::vector<ClueChange>& changes) {
  // Keeps the order of the changes, and a clue changed twice is listed twice.
  std::vector<int> numbers;
  for (const ClueChange& change : changes) {
    if (change.number != 0) numbers.push_back(change.number);
  }
  return numbers;
}

bool addsClues(const std::vector<ClueChange>& changes) {
  for (const ClueChange& change : changes) {
    if (change.number == 0) return true;
  }
  return false;
}

std::vector<common::StagedChange> stageClueChanges(common::RecordTransaction& t, const std::vector<ClueChange>& changes,
                                                   const std::string& lines) {
  std::vector<common::StagedChange> staged;
  staged.reserve(changes.size());
  t.journal.entries.reserve(changes.size());
  for (const ClueChange& change : changes) {
    common::StagedChange result;
    result.number = change.number;
    if (change.number == 0) {
      if (!t.endHeld) {
        // Tested first, so that no append is staged without the lock on the file's end. The next
        // condition also stores the new clue's number in the result; 0 there means that there was
        // no room. An added clue starts from blank lines.
        result.outcome = common::WriteOutcome::Busy;
      } else if ((result.number = common::stageRecordAppend(t, encodeClue(clueAsWritten(ClueRecord{}, change, lines)))) == 0) {
        result.outcome = common::WriteOutcome::Full;
      }
    } else if (!common::transactionHolds(t, change.number)) {
      result.outcome = common::WriteOutcome::Busy;
    } else if (const std::string_view current = common::transactionRecord(t, change.number);
               current.empty() || change.number > t.count) {
      // Reached only for a held clue: no bytes, or a number past the count, means there is nothing
      // to put the lines onto.
      result.outcome = common::WriteOutcome::Deleted;
    } else {
      // Only the changed lines: a line a node changed meanwhile stays the node's, and a
      // clue's bytes are its lines' bytes, so the others keep theirs exactly.
      const std::string bytes = encodeClue(clueAsWritten(decodeClue(std::string(current)), change, lines));
      common::stageRecordChange(t, change.number, bytes);
    }
    // A refused change is reported too and does not stop the ones after it, so the caller has to
    // look at every outcome.
    staged.push_back(result);
  }
  return staged;
}

}  // namespace scrolls
