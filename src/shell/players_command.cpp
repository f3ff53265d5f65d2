#include "shell/players_command.h"

#include <algorithm>
#include <memory>

#include "common/text/numbers.h"
#include "common/records/record_count.h"
#include "common/records/record_file.h"
#include "common/records/record_listing.h"
#include "console/console.h"
#include "players/player_apply.h"
#include "players/player_deletes.h"
#include "players/player_import.h"
#include "players/player_rows.h"
#include "players/player_table.h"
#include "players/player_writes.h"
#include "shell/import_messages.h"
#include "shell/import_writes.h"
#include "common/command_output.h"

namespace shell {

namespace {

constexpr const char* playerFileName = "player.dat";

int usage(const std::string& message) { return commandUsage("players", message); }

std::string today() {
  const auto c = std::make_unique<console::Console>(console::headlessConsole());
  return console::todayDate(*c);
}

int listPlayers(const CommandLine& line) {
  if (line.words.size() > 1) return usage("list takes no further word ('" + line.words[1] + "')");
  if (line.dryRun) return usage("--dry-run goes with import, set, delete and purge");
  if (line.allowDuplicates) return usage("--allow-duplicates goes with import");
  const players::PlayerList list = players::readPlayerList(playerFileName);
  if (list.file.missing) return refuseMissingFile(playerFileName, line.directory);
  warnPartialRecord(playerFileName, list.file, players::playerRecordLength);
  const std::vector<players::PlayerRecord>& records = list.records;
  if (line.format == "csv") {
    common::printOut(players::playersCsv(records));
  } else if (line.format == "json") {
    common::printOut(players::playersJsonLines(records));
  } else {
    common::printOut(players::playersText(records));
  }
  return 0;
}

// Why a change was left out; empty for one that is written.
std::string writeFailure(const players::PlayerChange& change, const common::StagedChange& staged) {
  const std::string held = change.number == 0 ? std::string("the end of ") + playerFileName : "record " + std::to_string(change.number);
  switch (staged.outcome) {
    case common::WriteOutcome::Busy: return held + " is in use; try again";
    case common::WriteOutcome::Deleted: return held + " was deleted meanwhile; nothing written";
    case common::WriteOutcome::CutShort:
      return change.number == 0 ? std::string(playerFileName) + " ends in a record it holds only in part; nothing added"
                                : held + " is cut short in " + playerFileName + "; nothing written";
    case common::WriteOutcome::Full:
      return common::fullFileText(playerFileName, "records");
    case common::WriteOutcome::Written: break;
  }
  return "";
}

// A delete or a purge tells each record it marked, and how many.
int closeDeletes(const std::vector<players::PlayerChange>& changes, const std::string& values,
                 const std::vector<common::StagedChange>& staged, const ImportTally& tally) {
  std::string told;
  for (size_t i = 0; i < changes.size(); ++i) {
    if (staged[i].outcome == common::WriteOutcome::Written) told += "deleted " + players::deletionLine(changes[i], values) + "\n";
  }
  const int done = tally.changed;
  common::printOut(told + std::to_string(done) + (done == 1 ? " record" : " records") + " deleted\n");
  return tally.failed == 0 ? 0 : 1;
}

// Every change written as one transaction: all of them or, killed, none. A change whose
// record a game node holds past the wait is reported and left out, the others written
// together (the import run again finds the rows written equal and leaves them).
int writeChanges(const std::vector<players::PlayerChange>& changes, const std::string& values, int unchanged, const char* what,
                 bool deletes = false) {
  // Rows equal to their records open nothing for writing.
  if (changes.empty()) return deletes ? closeDeletes({}, values, {}, ImportTally{}) : closeTally(ImportTally{}, "record", unchanged);
  const std::string date = today();
  common::RecordTransaction t = players::openPlayerTransaction(playerFileName);
  int status = 1;
  try {
    lockImportRecords(t, players::changedRecordNumbers(changes), players::addsRecords(changes), "record");
    if (!interruptedBeforeWriting(what)) {
      common::readHeldRecords(t);
      std::vector<players::CapNote> caps;
      const std::vector<common::StagedChange> applied = players::stagePlayerChanges(t, changes, values, date, caps);
      common::commitRecordTransaction(t);
      ImportTally tally;
      for (size_t i = 0; i < changes.size(); ++i) {
        tallyWrite(tally, playerFileName, t.file.withoutLocks, writeFailure(changes[i], applied[i]), changes[i].number,
                   applied[i].number);
      }
      std::string told;
      for (const players::CapNote& note : caps) told += players::capNoteText(note) + "\n";
      common::printOut(told);
      status = deletes ? closeDeletes(changes, values, applied, tally) : closeTally(tally, "record", unchanged);
      sayIfInterrupted(what);
    }
  } catch (...) {
    common::closeRecordTransaction(t);
    throw;
  }
  common::closeRecordTransaction(t);
  return status;
}

// The plan carried out, or only told (--dry-run), once the rows that would meet a record
// the file holds only in part are left out (said, and the run ends with 1). The records as
// read are let go before the write: the write reads the records it changes again, under
// their locks.
int carryOut(players::ImportPlan& plan, const CommandLine& line, common::RecordListing& file, const char* what) {
  const bool leftOut = readyChanges(plan.changes, file, playerFileName, "record", line.directory, line.dryRun);
  if (line.dryRun) common::printOut(players::describePlayerChanges(plan, file, today()));
  std::string().swap(file.bytes);  // its memory let go (an assignment would keep it)
  const int status = line.dryRun ? 0 : writeChanges(plan.changes, plan.values, plan.unchanged, what);
  return leftOut ? std::max(status, 1) : status;
}

// player.dat's records as an import or a set plans against them: its bytes as read.
common::RecordListing readPlayerFile() {
  common::RecordListing file = common::readRecordListing(playerFileName, players::playerRecordLength);
  warnPartialRecord(playerFileName, file, players::playerRecordLength);
  return file;
}

// Each row planned as it is read, so no list of the rows is ever held.
players::ImportPlan planImport(common::InputLines& input, const common::RecordListing& file, bool allowDuplicates,
                               players::PlayerRowsRead& read) {
  players::PlayerPlanner planner = players::startPlayerPlan(file, allowDuplicates);
  read = players::readPlayerRowsInto(input, planner);
  return std::move(planner.plan);
}

int importPlayers(const CommandLine& line) {
  if (line.words.size() != 2) return usage(line.words.size() < 2 ? "import needs a file (- for standard input)" : "import takes one file");
  common::InputLines input;
  if (const int status = openImport(line.words[1], input); status != 0) return status;
  common::RecordListing file = readPlayerFile();
  // Read as it comes, bounded: a line too long (or more rows than records can be) ends the
  // reading at once, with nothing written.
  players::PlayerRowsRead read;
  players::ImportPlan plan = planImport(input, file, line.allowDuplicates, read);
  common::closeInputLines(input);
  if (read.error != 0) return failImportRead(line.words[1], read.error);
  if (!plan.errors.empty() || read.stop.line != 0) {
    return reportImportFaults(plan.errors, plan.faultCount, read.stop, importName(line.words[1]));
  }
  // Rows already there are no fault: an import run again after a partial failure is meant
  // to add nothing twice and to apply the rest.
  tellDuplicates(plan.duplicates, plan.duplicateCount, importName(line.words[1]), line.dryRun);
  return carryOut(plan, line, file, "import");
}

int setPlayer(const CommandLine& line) {
  if (line.words.size() < 3) return usage("set needs a record number and FIELD=VALUE");
  if (line.allowDuplicates) return usage("--allow-duplicates goes with import");
  long long number = 0;
  if (!common::readWholeNumber(line.words[1], number)) return usage("'" + line.words[1] + "' is not a record number");
  const std::vector<std::string> assignments(line.words.begin() + 2, line.words.end());
  common::RecordListing file = common::readRecordListing(playerFileName, players::playerRecordLength);
  if (file.missing) return refuseMissingFile(playerFileName, line.directory);
  warnPartialRecord(playerFileName, file, players::playerRecordLength);
  players::ImportPlan plan = players::planPlayerImport({players::playerRowFromAssignments(number, assignments)}, file);
  if (!plan.errors.empty()) return reportSetFaults(plan.errors, "players");
  return carryOut(plan, line, file, "change");
}

// What a delete or a purge found, then the records marked, or with --dry-run those it would mark.
int carryOutDeletes(players::DeletePlan plan, const CommandLine& line, const players::PlayerList& list, const char* what) {
  const bool leftOut = readyChanges(plan.changes, list.file, playerFileName, "record", line.directory, line.dryRun);
  std::string told;
  for (const int n : plan.deletedAlready) told += "record " + std::to_string(n) + " is deleted already; left as it is\n";
  if (plan.undated > 0) {
    told += std::to_string(plan.undated) + (plan.undated == 1 ? " record has" : " records have") +
            " no date of last call; kept\n";
  }
  int status = 0;
  if (line.dryRun) {
    for (const players::PlayerChange& change : plan.changes) told += "would delete " + players::deletionLine(change, plan.values) + "\n";
    const size_t n = plan.changes.size();
    common::printOut(told + std::to_string(n) + (n == 1 ? " record" : " records") + " would be deleted; nothing written\n");
  } else {
    common::printOut(told);
    status = writeChanges(plan.changes, plan.values, 0, what, true);
  }
  return leftOut ? std::max(status, 1) : status;
}

// The players file as delete and purge read it: refused where it is missing.
int readForDeletes(const CommandLine& line, players::PlayerList& list) {
  if (line.allowDuplicates) return usage("--allow-duplicates goes with import");
  list = players::readPlayerList(playerFileName);
  if (list.file.missing) return refuseMissingFile(playerFileName, line.directory);
  warnPartialRecord(playerFileName, list.file, players::playerRecordLength);
  return 0;
}

int deletePlayers(const CommandLine& line) {
  if (line.words.size() < 2) return usage("delete needs one record number or more");
  std::vector<long long> numbers;
  for (size_t i = 1; i < line.words.size(); ++i) {
    long long number = 0;
    if (!common::readWholeNumber(line.words[i], number)) return usage("'" + line.words[i] + "' is not a record number");
    numbers.push_back(number);
  }
  players::PlayerList list;
  if (const int status = readForDeletes(line, list); status != 0) return status;
  const players::DeletePlan plan = players::planPlayerDeletes(numbers, list.records);
  if (!plan.errors.empty()) {
    std::string told;
    for (const common::LineFault& fault : plan.errors) told += "vorlane-util: players delete: " + fault.message + "\n";
    common::printError(told + "vorlane-util: nothing written\n");
    return 2;
  }
  return carryOutDeletes(plan, line, list, "delete");
}

int purgePlayers(const CommandLine& line) {
  if (line.words.size() > 1) return usage("purge takes no further word ('" + line.words[1] + "')");
  if (line.notCalledSince.empty()) return usage("purge needs --not-called-since MM-DD-YYYY");
  players::PlayerList list;
  if (const int status = readForDeletes(line, list); status != 0) return status;
  return carryOutDeletes(players::planPlayerPurge(line.notCalledSince, list.records), line, list, "purge");
}

}  // namespace

int runPlayersCommand(const CommandLine& line) {
  if (!line.notCalledSince.empty() && (line.words.empty() || line.words[0] != "purge")) {
    return usage("--not-called-since goes with purge");
  }
  if (line.words.empty() || line.words[0] == "list") return listPlayers(line);
  if (!line.format.empty()) return usage("--format goes with list");
  if (line.words[0] == "import") return importPlayers(line);
  if (line.words[0] == "set") return setPlayer(line);
  if (line.words[0] == "delete") return deletePlayers(line);
  if (line.words[0] == "purge") return purgePlayers(line);
  return usage("unknown word '" + line.words[0] + "' (list, import, set, delete or purge)");
}

}  // namespace shell
