/*
 * Turns a list of planned player changes into staged records of one open transaction. The caller
 * opens it, learns from changedRecordNumbers and addsRecords which locks to take, reads the held
 * records, and then stages. Number 0 in a change stands for a player to be added. Staging gives
 * one outcome per change, in the order of the changes, and a refused change does not stop those
 * after it.
 */
#include "players/player_apply.h"

#include "players/player_file.h"

namespace players {

namespace {

std::vector<int> fieldWidths() {
  std::vector<int> widths;
  for (const FieldLayout& field : playerLayout) widths.push_back(field.width);
  return widths;
}

}  // namespace

common::RecordTransaction openPlayerTransaction(const std::string& fileName) {
  return common::openRecordTransaction(fileName, playerRecordLength, fieldWidths(), emptyRecordBytes());
}

// An added player has no record to lock yet, so number 0 is left out. A number that stands in two
// changes comes out twice.
std::vector<int> changedRecordNumbers(const std::vector<PlayerChange>& changes) {
  std::vector<int> numbers;
  for (const PlayerChange& change : changes) {
    if (change.number != 0) numbers.push_back(change.number);
  }
  return numbers;
}

bool addsRecords(const std::vector<PlayerChange>& changes) {
  for (const PlayerChange& change : changes) {
    if (change.number == 0) return true;
  }
  return false;
}

std::vector<common::StagedChange> stagePlayerChanges(common::RecordTransaction& t, const std::vector<PlayerChange>& changes,
                                                     const std::string& values, const std::string& today,
                                                     std::vector<CapNote>& caps) {
  std::vector<common::StagedChange> applied;
  applied.reserve(changes.size());
  t.journal.entries.reserve(changes.size());
  const std::string added = encodePlayerRecord(newPlayerRecord());
  for (const PlayerChange& change : changes) {
    common::StagedChange result;
    result.number = change.number;
    if (change.number == 0) {
      if (!t.endHeld) {
        result.outcome = common::WriteOutcome::Busy;
      } else {
        // The number is known once staged; the caps are told under it.
        std::vector<CapNote> own;
        const std::string bytes = playerBytesAsWritten(added, change, values, today, 0, own);
        result.number = common::stageRecordAppend(t, bytes);
        if (result.number == 0) result.outcome = common::WriteOutcome::Full;
        // With the file full, the cap notes are dropped along with the player, and the result
        // keeps number 0.
        if (result.number != 0) for (CapNote& note : own) caps.push_back({result.number, note.field, note.asked, note.cap});
      }
    } else if (!common::transactionHolds(t, change.number)) {
      result.outcome = common::WriteOutcome::Busy;
    } else {
      const std::string_view current = common::transactionRecord(t, change.number);
      const bool gone = current.empty() || change.number > t.count;
      // The test for a missing record comes first, so empty bytes are never decoded. A record that
      // was live when the change was planned and is deleted now is refused; one planned with
      // wasDeleted set still takes its change.
      if (gone || (isDeletedPlayer(decodePlayerRecord(current)) && !change.wasDeleted)) {
        result.outcome = common::WriteOutcome::Deleted;
      } else {
        common::stageRecordChange(t, change.number, playerBytesAsWritten(std::string(current), change, values, today, change.number, caps));
      }
    }
    applied.push_back(result);
  }
  return applied;
}

}  // namespace players
