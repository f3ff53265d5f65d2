#include "shell/players_command.h"

#include <memory>

#include "common/text/numbers.h"
#include "common/records/record_file.h"
#include "console/console.h"
#include "players/player_import.h"
#include "players/player_rows.h"
#include "players/player_table.h"
#include "players/player_apply.h"
#include "players/player_deletes.h"
#include "players/player_writes.h"
#include "shell/import_messages.h"
#include "common/command_output.h"
#include "shell/import_writes.h"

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
  const std::vector<players::PlayerRecord> records = players::readAllPlayers(playerFileName);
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
std::string writeFailure(const players::PlayerChange& change, const common::StagedChange& applied) {
  const std::string held = change.number == 0 ? std::string("the end of ") + playerFileName : "record " + std::to_string(change.number);
  switch (applied.outcome) {
    case common::WriteOutcome::Busy: return held + " is in use; try again";
    case common::WriteOutcome::Deleted: return held + " was deleted meanwhile; nothing written";
    case common::WriteOutcome::Full: return std::string(playerFileName) + " holds 32767 records: no more can be added";
    case common::WriteOutcome::Written: break;
  }
  return "";
}

// Every change written as one transaction: all of them or, killed, none. A change whose
// record a game node holds past the wait is reported and left out, the others written
// together (the import run again finds the rows written equal and leaves them).
// A delete or a purge tells each record it marked, and how many.
int closeDeletes(const std::vector<players::PlayerChange>& changes, const std::vector<common::StagedChange>& staged,
                 const ImportTally& tally) {
  std::string told;
  for (size_t i = 0; i < changes.size(); ++i) {
    if (staged[i].outcome == common::WriteOutcome::Written) told += "deleted " + players::deletionLine(changes[i]) + "\n";
  }
  const int done = tally.changed;
  common::printOut(told + std::to_string(done) + (done == 1 ? " record" : " records") + " deleted\n");
  return tally.failed == 0 ? 0 : 1;
}

int writeChanges(const std::vector<players::PlayerChange>& changes, int unchanged, const char* what, bool deletes = false) {
  // Rows equal to their records open nothing for writing.
  if (changes.empty()) return deletes ? closeDeletes({}, {}, ImportTally{}) : closeTally(ImportTally{}, "record", unchanged);
  const std::string date = today();
  common::RecordTransaction t = players::openPlayerTransaction(playerFileName);
  int status = 1;
  try {
    lockImportRecords(t, players::changedRecordNumbers(changes), players::addsRecords(changes), "record");
    if (!interruptedBeforeWriting(what)) {
      common::readHeldRecords(t);
      std::vector<players::CapNote> caps;
      const std::vector<common::StagedChange> applied = players::stagePlayerChanges(t, changes, date, caps);
      common::commitRecordTransaction(t);
      ImportTally tally;
      for (size_t i = 0; i < changes.size(); ++i) {
        tallyWrite(tally, playerFileName, t.file.withoutLocks, writeFailure(changes[i], applied[i]), changes[i].number,
                   applied[i].number);
      }
      std::string told;
      for (const players::CapNote& note : caps) told += players::capNoteText(note) + "\n";
      common::printOut(told);
      status = deletes ? closeDeletes(changes, applied, tally) : closeTally(tally, "record", unchanged);
      sayIfInterrupted(what);
    }
  } catch (...) {
    common::closeRecordTransaction(t);
    throw;
  }
  common::closeRecordTransaction(t);
  return status;
}

// The plan carried out, or only told (--dry-run).
int carryOut(const players::ImportPlan& plan, const CommandLine& line, size_t recordCount, const char* what) {
  if (line.dryRun) {
    common::printOut(players::describePlayerChanges(plan, static_cast<int>(recordCount), today()));
    return 0;
  }
  return writeChanges(plan.changes, plan.unchanged, what);
}

int importPlayers(const CommandLine& line) {
  if (line.words.size() != 2) return usage(line.words.size() < 2 ? "import needs a file (- for standard input)" : "import takes one file");
  std::string text;
  if (const int status = readImportText(line.words[1], text); status != 0) return status;
  std::vector<players::PlayerRecord> records = players::readAllPlayers(playerFileName);
  const players::ImportPlan plan = players::planPlayerImport(players::readPlayerRows(text), records);
  if (!plan.errors.empty()) return reportImportFaults(plan.errors, importName(line.words[1]));
  // The plan holds what the write needs: the records and the text go before it.
  const size_t count = records.size();
  std::vector<players::PlayerRecord>().swap(records);
  std::string().swap(text);
  return carryOut(plan, line, count, "import");
}

int setPlayer(const CommandLine& line) {
  if (line.words.size() < 3) return usage("set needs a record number and FIELD=VALUE");
  long long number = 0;
  if (!common::readWholeNumber(line.words[1], number)) return usage("'" + line.words[1] + "' is not a record number");
  const std::vector<std::string> assignments(line.words.begin() + 2, line.words.end());
  const std::vector<players::PlayerRecord> records = players::readAllPlayers(playerFileName);
  const players::ImportPlan plan = players::planPlayerImport({players::playerRowFromAssignments(number, assignments)}, records);
  if (!plan.errors.empty()) return reportSetFaults(plan.errors, "players");
  return carryOut(plan, line, records.size(), "change");
}

// What a delete or a purge found, then the records marked, or with --dry-run those it would mark.
int carryOutDeletes(const players::DeletePlan& plan, const CommandLine& line, const char* what) {
  std::string told;
  for (const int n : plan.deletedAlready) told += "record " + std::to_string(n) + " is deleted already; left as it is\n";
  if (plan.undated > 0) {
    told += std::to_string(plan.undated) + (plan.undated == 1 ? " record has" : " records have") +
            " no date of last call; kept\n";
  }
  if (line.dryRun) {
    for (const players::PlayerChange& change : plan.changes) told += "would delete " + players::deletionLine(change) + "\n";
    const size_t n = plan.changes.size();
    common::printOut(told + std::to_string(n) + (n == 1 ? " record" : " records") + " would be deleted; nothing written\n");
    return 0;
  }
  common::printOut(told);
  return writeChanges(plan.changes, 0, what, true);
}

int deletePlayers(const CommandLine& line) {
  if (line.words.size() < 2) return usage("delete needs one record number or more");
  std::vector<long long> numbers;
  for (size_t i = 1; i < line.words.size(); ++i) {
    long long number = 0;
    if (!common::readWholeNumber(line.words[i], number)) return usage("'" + line.words[i] + "' is not a record number");
    numbers.push_back(number);
  }
  const players::DeletePlan plan = players::planPlayerDeletes(numbers, players::readAllPlayers(playerFileName));
  if (!plan.errors.empty()) {
    std::string told;
    for (const common::LineFault& fault : plan.errors) told += "vorlane-util: players delete: " + fault.message + "\n";
    common::printError(told + "vorlane-util: nothing written\n");
    return 2;
  }
  return carryOutDeletes(plan, line, "delete");
}

int purgePlayers(const CommandLine& line) {
  if (line.words.size() > 1) return usage("purge takes no further word ('" + line.words[1] + "')");
  if (line.notCalledSince.empty()) return usage("purge needs --not-called-since MM-DD-YYYY");
  return carryOutDeletes(players::planPlayerPurge(line.notCalledSince, players::readAllPlayers(playerFileName)), line,
                         "purge");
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
