/*
 * Works out what rows of input would do to the player file, then turns that plan into record bytes
 * or dry-run text, without writing anything itself. planPlayerRow takes one row at a time: it
 * claims a record, gathers the changed fields, and ends in faults, a duplicate, an unchanged count
 * or a change. A change holds only an offset into the plan's shared `values`, so the code that
 * appends values and the code that reads them back must walk the same fields in the same order.
 * Caps and the date of last call are applied in playerBytesAsWritten alone, which the dry run also
 * goes through, so it shows what a write would store.
 */
#include "players/player_import.h"

#include <algorithm>

#include "common/records/duplicate_index.h"
#include "common/formats/json_lines.h"
#include "common/text/quoted_input.h"
#include "common/records/record_claims.h"
#include "common/text/text.h"
#include "players/player_file.h"

namespace players {

namespace {

std::string fieldName(int field) { return playerFieldNames[static_cast<size_t>(field)]; }

// The fields that change, each through the editor's rule for a changed value, put into
// `values` (the record as read). Deleting and undeleting stay the Player Editor's: the
// deleted mark is neither set nor taken away.
void findChangedFields(const PlayerRow& row, const PlayerRecord& before, PlayerRecord& values, PlayerChange& change,
                       std::vector<std::string>& errors) {
  const bool deleted = isDeletedPlayer(before);
  const std::string record = change.number == 0 ? std::string("a new record") : "record " + std::to_string(change.number);
  // A `deleted` of -1 means the row said nothing about it. A row that repeats the state the record
  // already has passes without a fault.
  if (row.deleted != -1 && (row.deleted == 1) != deleted) {
    errors.push_back(std::string(deletedColumn) + ": " + record + (deleted ? " is deleted" : " is not deleted") +
                     "; deleting and undeleting are done in the Player Editor");
  }
  for (int field = 0; field < playerFieldCount; ++field) {
    if (!row.named.test(static_cast<size_t>(field)) || samePlayerField(row.values, before, field)) continue;
    // The rule is tried on a copy of the record as read, so a refused value never reaches `values`
    // and one field's outcome does not sway the next field's.
    PlayerRecord value = before;
    copyPlayerField(value, row.values, field);
    std::string error;
    if (!applyFieldRule(value, field, error)) {
      errors.push_back(fieldName(field) + ": " + error);
      continue;
    }
    // Compared again after the rule has run: a value that differed as given but now equals the
    // record's is no change.
    if (samePlayerField(value, before, field)) continue;
    if (deleted && (field == playerNameField || field == aliasField)) {
      errors.push_back(fieldName(field) + ": " + record + " is deleted; its name and alias keep the deleted mark");
      continue;
    }
    copyPlayerField(values, value, field);
    change.changed.set(static_cast<size_t>(field));
  }
  // Asked once all fields are in, because name and alias may make the deleted mark only when taken
  // together.
  if (!deleted && isDeletedPlayer(values)) {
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

// Reads every record once, and only when a first row to add asks for it, so an import that just
// changes numbered records is spared the pass. Deleted records are left out: their names may be
// added again.
void learnNames(PlayerPlanner& planner) {
  planner.namesKnown = true;
  const int count = planner.file->shape.count;
  planner.names.known.reserve(static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) {
    const PlayerRecord record = listedPlayer(*planner.file, n);
    if (!isDeletedPlayer(record)) common::addKnownKey(planner.names, nameKey(record), n);
  }
  common::sortKnownKeys(planner.names);
}

// Why an added record is one already: a live record, or a row before, with its name.
std::string duplicateOf(PlayerPlanner& planner, const PlayerRecord& added, int line) {
  if (!planner.namesKnown) learnNames(planner);
  const std::string key = nameKey(added);
  const std::string who = "a player " + common::quotedInput(playerFieldText(added, playerNameField));
  for (const int number : common::recordsHashedAs(planner.names, key)) {
    // The index finds records by hash, and different names can share one, so the record is read
    // again and its name compared in full.
    if (nameKey(listedPlayer(*planner.file, number)) == key) return who + " is record " + std::to_string(number) + " already";
  }
  // 0 means no earlier row. No other call here hands an added row's name to the index, and it is
  // reached only by rows that match no live record.
  if (const int earlier = common::rowBefore(planner.names, key, line); earlier != 0) {
    return who + " is added by line " + std::to_string(earlier) + " already";
  }
  return "";
}

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

// A date given but equal to the stored one is not in `changed`, yet it is kept. Both the keeping
// and the reading back take their field set from here; a set that differed between them would
// shift every later value.
FieldSet keptFields(const PlayerChange& change) {
  FieldSet fields = change.changed;
  if (change.givesDate) fields.set(lastCalledField);
  return fields;
}

uint32_t keepPlayerValues(std::string& values, const PlayerRecord& record, FieldSet fields) {
  const auto at = static_cast<uint32_t>(values.size());
  for (int field = 0; field < playerFieldCount; ++field) {
    if (!fields.test(static_cast<size_t>(field))) continue;
    if (isNumberField(field)) {
      // Low byte first, through 32 bits so that negative numbers survive: 10100 is 0x2774 and is
      // kept as 74 27 00 00.
      const auto number = static_cast<uint32_t>(static_cast<int32_t>(playerFieldNumber(record, field)));
      for (int i = 0; i < 4; ++i) values += static_cast<char>((number >> (8 * i)) & 0xFF);
    } else {
      // Brought to the field's fixed width, since no length is stored and withPlayerValues cuts by
      // width alone.
      values += common::fixedText(record.*playerFieldPlace(field).text, static_cast<size_t>(playerFieldWidth(field)));
    }
  }
  return at;
}

PlayerRecord withPlayerValues(PlayerRecord record, const std::string& values, const PlayerChange& change) {
  size_t at = change.valuesAt;
  const FieldSet fields = keptFields(change);
  for (int field = 0; field < playerFieldCount; ++field) {
    if (!fields.test(static_cast<size_t>(field))) continue;
    if (isNumberField(field)) {
      uint32_t number = 0;
      // From the high byte down, undoing the order of keepPlayerValues: 00 00 27 74 gives 10100
      // again. The cast to uint8_t keeps a byte above 0x7F from spreading its sign over the
      // others.
      for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<uint8_t>(values[at + static_cast<size_t>(i)]);
      setPlayerFieldNumber(record, field, static_cast<int32_t>(number));
      at += 4;
    } else {
      const auto width = static_cast<size_t>(playerFieldWidth(field));
      record.*playerFieldPlace(field).text = values.substr(at, width);
      at += width;
    }
  }
  return record;
}

PlayerRecord newPlayerRecord() {
  PlayerRecord record = decodePlayerRecord(emptyRecordBytes());
  applyNewPlayerValues(record);
  return record;
}

PlayerRecord listedPlayer(const common::RecordListing& file, int n) {
  const std::string_view bytes = file.bytes;
  // Records count from 1: with 100 bytes each, record 3 starts at byte 200. A start past the end
  // gives an empty view, because substr would throw there.
  const auto start = static_cast<size_t>(n - 1) * playerRecordLength;
  return decodePlayerRecord(start < bytes.size() ? bytes.substr(start, playerRecordLength) : std::string_view());
}

PlayerPlanner startPlayerPlan(const common::RecordListing& file, bool allowDuplicates) {
  PlayerPlanner planner;
  planner.file = &file;
  planner.allowDuplicates = allowDuplicates;
  planner.claims = common::recordClaims(file.shape.count, "player.dat", "record");
  return planner;
}

void planPlayerRow(PlayerPlanner& planner, const PlayerRow& row) {
  ImportPlan& plan = planner.plan;
  std::vector<std::string> errors = row.errors;
  PlayerChange change;
  change.line = row.line;
  change.givesDate = row.named.test(lastCalledField);
  // A row that could not be read at all (a header's fault, broken CSV) stands for no record.
  const bool faulty = !row.errors.empty() || row.moreErrors > 0;
  // A faulty row that still gave a number or a field goes on through the claim and the field
  // checks, so its other faults are told in the same run.
  const bool readable = !faulty || row.numbered || row.named.any();
  // Below 0 no record is to be had and the fields are not looked at; 0 stands for a record to add.
  const int number = readable ? common::claimRecord(planner.claims, row.numbered, row.number, row.line, errors) : -1;
  PlayerRecord values;
  if (number >= 0) {
    change.number = number;
    const PlayerRecord before = number == 0 ? newPlayerRecord() : listedPlayer(*planner.file, number);
    values = before;
    findChangedFields(row, before, values, change, errors);
  }
  // Moving the texts out leaves the vector's size as it was, so the test for errors below still
  // holds.
  for (std::string& error : errors) common::addLineFault(plan.errors, plan.faultCount, row.line, std::move(error));
  // Faults beyond those the reader kept have no text any more, but they still count.
  plan.faultCount += row.moreErrors;
  if (!errors.empty() || row.moreErrors > 0) return;
  // Comes after the faults, so a refused row never makes a later row with the same name a
  // duplicate.
  if (change.number == 0 && !planner.allowDuplicates) {
    if (const std::string twin = duplicateOf(planner, values, row.line); !twin.empty()) {
      common::addLineFault(plan.duplicates, plan.duplicateCount, row.line, twin);
      return;
    }
  }
  // A row to add is a change even when each of its values equals the new player's.
  if (change.number == 0 || change.changed.any()) {
    // `values` has the same deleted state as the record read, since findChangedFields faults a row
    // that would alter it.
    change.wasDeleted = isDeletedPlayer(values);
    change.valuesAt = keepPlayerValues(plan.values, values, keptFields(change));
    plan.changes.push_back(change);
  } else {
    ++plan.unchanged;
  }
}

ImportPlan planPlayerImport(const std::vector<PlayerRow>& rows, const common::RecordListing& file, bool allowDuplicates) {
  PlayerPlanner planner = startPlayerPlan(file, allowDuplicates);
  for (const PlayerRow& row : rows) planPlayerRow(planner, row);
  // The plan is a member of a local, which a plain return would copy.
  return std::move(planner.plan);
}

std::string playerBytesAsWritten(std::string onDisk, const PlayerChange& change, const std::string& kept,
                                 const std::string& today, int number, std::vector<CapNote>& caps) {
  // A last record held only in part is filled up with blanks to its full length.
  onDisk.resize(playerRecordLength, ' ');
  PlayerRecord values = withPlayerValues(decodePlayerRecord(onDisk), kept, change);
  // Must follow the kept values, which would otherwise cover the mark. The loop below encodes only
  // changed fields, so the mark reaches the bytes only where `changed` holds the name and alias.
  if (change.deletes) markPlayerDeleted(values);
  for (int field = 0; field < playerFieldCount; ++field) {
    if (!change.changed.test(static_cast<size_t>(field))) continue;
    const FieldLayout& place = playerFieldPlace(field);
    // Read before the cap, which lowers the value in place; the note needs both numbers.
    const long long asked = playerFieldNumber(values, field);
    if (int32_t cap = 0; applyFieldCap(values, place, cap)) caps.push_back({number, field, asked, cap});
    encodePlayerField(onDisk, values, place);
  }
  // The date is encoded on every write, even when no row named it.
  if (!change.givesDate) values.lastCalled = common::fixedText(today, playerDateWidth);
  encodePlayerField(onDisk, values, playerFieldPlace(lastCalledField));
  return onDisk;
}

PlayerRecord recordAsWritten(const PlayerRecord& onDisk, const PlayerChange& change, const std::string& values,
                             const std::string& today) {
  // The cap notes are dropped here; a caller that wants them calls playerBytesAsWritten.
  std::vector<CapNote> caps;
  return decodePlayerRecord(playerBytesAsWritten(encodePlayerRecord(onDisk), change, values, today, change.number, caps));
}

std::string capNoteText(const CapNote& note) {
  return "record " + std::to_string(note.number) + " " + fieldName(note.field) + " " + std::to_string(note.asked) + " -> " +
         std::to_string(note.cap) + ", the cap";
}

std::string describePlayerChanges(const ImportPlan& plan, const common::RecordListing& file, const std::string& today) {
  std::string text;
  std::vector<CapNote> caps;
  int changed = 0, added = 0;
  const PlayerRecord newPlayer = newPlayerRecord();
  for (const PlayerChange& change : plan.changes) {
    // Added records are numbered on from the file's last in plan order: with 40 records the first
    // is 41 and the next 42. `added` is raised only afterwards.
    const int number = change.number == 0 ? file.shape.count + added + 1 : change.number;
    const PlayerRecord before = change.number == 0 ? newPlayer : listedPlayer(file, change.number);
    const PlayerRecord after = decodePlayerRecord(playerBytesAsWritten(encodePlayerRecord(before), change, plan.values, today, number, caps));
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
      // Compares the records rather than asking `changed`, so today's date shows, and a value that
      // a cap brings back to the old one does not.
      if (samePlayerField(after, before, field)) continue;
      text += "  " + fieldName(field) + ": " + shownValue(before, field) + " -> " + shownValue(after, field) + "\n";
    }
  }
  for (const CapNote& note : caps) text += capNoteText(note) + "\n";
  text += plural(changed, "record", "records") + " would change, " + std::to_string(added) + " would be added, " +
          plural(plan.unchanged, "row changes", "rows change") + " nothing; nothing written\n";
  return text;
}

}  // namespace players
