#include "players/player_import.h"

#include "common/records/duplicate_index.h"
#include "common/formats/json_lines.h"
#include "common/text/quoted_input.h"
#include "common/records/record_claims.h"
#include "common/text/text.h"
#include "players/player_file.h"

namespace players {

namespace {

std::string fieldName(int field) { return playerFieldNames[static_cast<size_t>(field)]; }

// The fields that change, each through the editor's rule for a changed value. Deleting
// and undeleting stay the Player Editor's: the deleted mark is neither set nor taken away.
void findChangedFields(const PlayerRow& row, PlayerChange& change, std::vector<std::string>& errors) {
  const bool deleted = isDeletedPlayer(change.before);
  const std::string record = change.number == 0 ? std::string("a new record") : "record " + std::to_string(change.number);
  if (row.deleted != -1 && (row.deleted == 1) != deleted) {
    errors.push_back(std::string(deletedColumn) + ": " + record + (deleted ? " is deleted" : " is not deleted") +
                     "; deleting and undeleting are done in the Player Editor");
  }
  for (int field = 0; field < playerFieldCount; ++field) {
    if (!row.named.test(static_cast<size_t>(field)) || samePlayerField(row.values, change.before, field)) continue;
    PlayerRecord value = change.before;
    copyPlayerField(value, row.values, field);
    std::string error;
    if (!applyFieldRule(value, field, error)) {
      errors.push_back(fieldName(field) + ": " + error);
      continue;
    }
    if (samePlayerField(value, change.before, field)) continue;
    if (deleted && (field == playerNameField || field == aliasField)) {
      errors.push_back(fieldName(field) + ": " + record + " is deleted; its name and alias keep the deleted mark");
      continue;
    }
    copyPlayerField(change.values, value, field);
    change.changed.set(static_cast<size_t>(field));
  }
  if (!deleted && isDeletedPlayer(change.values)) {
    errors.push_back(fieldName(playerNameField) + ", " + fieldName(aliasField) +
                     ": the deleted mark is set by the Player Editor's Delete");
  }
}

std::string shownValue(const PlayerRecord& record, int field) {
  return isNumberField(field) ? playerFieldText(record, field) : common::jsonString(playerFieldText(record, field));
}

// A player's name as duplicates are told by: in upper case, as every write stores it, its
// trailing blanks dropped.
std::string nameKey(const PlayerRecord& record) { return common::upperCase(common::trimTrailingBlanks(record.playerName)); }

// Why an added record is one already: a live record, or a row before, with its name.
std::string duplicateOf(common::DuplicateIndex& names, const std::vector<PlayerRecord>& records, const PlayerRecord& added,
                        int line) {
  const std::string key = nameKey(added);
  const std::string who = "a player " + common::quotedInput(playerFieldText(added, playerNameField));
  for (const int number : common::recordsHashedAs(names, key)) {
    if (nameKey(records[static_cast<size_t>(number - 1)]) == key) return who + " is record " + std::to_string(number) + " already";
  }
  if (const int earlier = common::rowBefore(names, key, line); earlier != 0) {
    return who + " is added by line " + std::to_string(earlier) + " already";
  }
  return "";
}

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

PlayerRecord newPlayerRecord() {
  PlayerRecord record = decodePlayerRecord(emptyRecordBytes());
  applyNewPlayerValues(record);
  return record;
}

ImportPlan planPlayerImport(const std::vector<PlayerRow>& rows, const std::vector<PlayerRecord>& records,
                            bool allowDuplicates) {
  ImportPlan plan;
  plan.changes.reserve(rows.size());  // no second copy of the changes while the vector grows
  common::RecordClaims claims = common::recordClaims(static_cast<long long>(records.size()), "player.dat", "record");
  common::DuplicateIndex names;
  if (!allowDuplicates) {
    for (size_t i = 0; i < records.size(); ++i) {
      if (!isDeletedPlayer(records[i])) common::addKnownKey(names, nameKey(records[i]), static_cast<int>(i + 1));
    }
    common::sortKnownKeys(names);
  }
  for (const PlayerRow& row : rows) {
    std::vector<std::string> errors = row.errors;
    PlayerChange change;
    change.line = row.line;
    change.givesDate = row.named.test(lastCalledField);
    // A row that could not be read at all (a header's fault, broken CSV) stands for no record.
    const bool faulty = !row.errors.empty() || row.moreErrors > 0;
    const bool readable = !faulty || row.numbered || row.named.any();
    const int number = readable ? common::claimRecord(claims, row.numbered, row.number, row.line, errors) : -1;
    if (number >= 0) {
      change.number = number;
      change.before = number == 0 ? newPlayerRecord() : records[static_cast<size_t>(number - 1)];
      change.values = change.before;
      findChangedFields(row, change, errors);
    }
    for (std::string& error : errors) common::addLineFault(plan.errors, plan.faultCount, row.line, std::move(error));
    plan.faultCount += row.moreErrors;
    if (!errors.empty() || row.moreErrors > 0) continue;
    if (change.number == 0 && !allowDuplicates) {
      if (const std::string twin = duplicateOf(names, records, change.values, row.line); !twin.empty()) {
        common::addLineFault(plan.duplicates, plan.duplicateCount, row.line, twin);
        continue;
      }
    }
    if (change.number == 0 || change.changed.any()) {
      plan.changes.push_back(change);
    } else {
      ++plan.unchanged;
    }
  }
  return plan;
}

std::string playerBytesAsWritten(std::string onDisk, const PlayerChange& change, const std::string& today, int number,
                                 std::vector<CapNote>& caps) {
  onDisk.resize(playerRecordLength, ' ');
  PlayerRecord values = change.values;
  for (int field = 0; field < playerFieldCount; ++field) {
    if (!change.changed.test(static_cast<size_t>(field))) continue;
    const FieldLayout& place = playerFieldPlace(field);
    const long long asked = playerFieldNumber(values, field);
    if (int32_t cap = 0; applyFieldCap(values, place, cap)) caps.push_back({number, field, asked, cap});
    encodePlayerField(onDisk, values, place);
  }
  if (!change.givesDate) values.lastCalled = common::fixedText(today, playerDateWidth);
  encodePlayerField(onDisk, values, playerFieldPlace(lastCalledField));
  return onDisk;
}

PlayerRecord recordAsWritten(const PlayerRecord& onDisk, const PlayerChange& change, const std::string& today) {
  std::vector<CapNote> caps;
  return decodePlayerRecord(playerBytesAsWritten(encodePlayerRecord(onDisk), change, today, change.number, caps));
}

std::string capNoteText(const CapNote& note) {
  return "record " + std::to_string(note.number) + " " + fieldName(note.field) + " " + std::to_string(note.asked) + " -> " +
         std::to_string(note.cap) + ", the cap";
}

std::string describePlayerChanges(const ImportPlan& plan, int recordCount, const std::string& today) {
  std::string text;
  std::vector<CapNote> caps;
  int changed = 0, added = 0;
  for (const PlayerChange& change : plan.changes) {
    const int number = change.number == 0 ? recordCount + added + 1 : change.number;
    const PlayerRecord after = decodePlayerRecord(playerBytesAsWritten(encodePlayerRecord(change.before), change, today, number, caps));
    const std::string where = change.line > 0 ? "line " + std::to_string(change.line) : "";
    if (change.number == 0) {
      ++added;
      text += "record " + std::to_string(number) + ", added" + (where.empty() ? "" : " (" + where + ")") + ":\n";
      for (int field = 0; field < playerFieldCount; ++field) {
        text += "  " + fieldName(field) + ": " + shownValue(after, field) + "\n";
      }
      continue;
    }
    ++changed;
    text += "record " + std::to_string(change.number) + (where.empty() ? "" : " (" + where + ")") + ":\n";
    for (int field = 0; field < playerFieldCount; ++field) {
      if (samePlayerField(after, change.before, field)) continue;
      text += "  " + fieldName(field) + ": " + shownValue(change.before, field) + " -> " + shownValue(after, field) + "\n";
    }
  }
  for (const CapNote& note : caps) text += capNoteText(note) + "\n";
  text += plural(changed, "record", "records") + " would change, " + std::to_string(added) + " would be added, " +
          plural(plan.unchanged, "row changes", "rows change") + " nothing; nothing written\n";
  return text;
}

}  // namespace players
