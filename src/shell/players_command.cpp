#include "shell/players_command.h"

#include <algorithm>
#include <memory>

#include "common/text/numbers.h"
#include "common/records/record_count.h"
#include "common/records/record_file.h"
#include "console/console.h"
#include "players/player_import.h"
#include "players/player_rows.h"
#include "players/player_table.h"
#include "players/player_writes.h"
#include "shell/import_messages.h"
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
  if (line.dryRun) return usage("--dry-run goes with import and set");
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

// What a game node holds while the change waits: its record, or for an added record the
// end of the file.
std::string heldPart(const players::PlayerChange& change) {
  return change.number == 0 ? std::string("the end of ") + playerFileName : "record " + std::to_string(change.number);
}

// Why nothing was written; empty for a write that was made.
std::string writeFailure(const players::PlayerChange& change, const players::PlayerWrite& write) {
  const std::string held = heldPart(change);
  switch (write.outcome) {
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

// One change written: tried at once, and where a game node holds the record, waited for
// (a few seconds at most) after saying so.
players::PlayerWrite writeOne(const players::PlayerChange& change, const std::string& date) {
  players::PlayerWrite write = players::writePlayerChange(playerFileName, change, date, common::noLockWait);
  if (write.outcome == common::WriteOutcome::Busy) {
    common::printError("vorlane-util: " + heldPart(change) + " is in use; waiting\n");
    write = players::writePlayerChange(playerFileName, change, date);
  }
  return write;
}

// Every change written, each on its own: one that cannot be written is reported and the
// others go on (the import run again finds the rows written equal and leaves them).
int writeChanges(const players::ImportPlan& plan) {
  const std::string date = today();
  ImportTally tally;
  for (const players::PlayerChange& change : plan.changes) {
    const players::PlayerWrite write = writeOne(change, date);
    const bool written = write.outcome == common::WriteOutcome::Written;
    tallyWrite(tally, playerFileName, write.withoutLocks, written ? "" : writeFailure(change, write), change.number,
               write.number);
  }
  return closeTally(tally, "record", plan.unchanged);
}

// The plan carried out, or only told (--dry-run), once the rows that would meet a record
// the file holds only in part are left out (said, and the run ends with 1).
int carryOut(players::ImportPlan plan, const CommandLine& line, const players::PlayerList& list) {
  const bool leftOut = readyChanges(plan.changes, list.file, playerFileName, "record", line.directory, line.dryRun);
  if (line.dryRun) common::printOut(players::describePlayerChanges(plan, static_cast<int>(list.records.size()), today()));
  const int status = line.dryRun ? 0 : writeChanges(plan);
  return leftOut ? std::max(status, 1) : status;
}

int importPlayers(const CommandLine& line) {
  if (line.words.size() != 2) return usage(line.words.size() < 2 ? "import needs a file (- for standard input)" : "import takes one file");
  common::InputLines input;
  if (const int status = openImport(line.words[1], input); status != 0) return status;
  const players::PlayerList list = players::readPlayerList(playerFileName);
  warnPartialRecord(playerFileName, list.file, players::playerRecordLength);
  // Read as it comes, bounded: a line too long (or more rows than records can be) ends the
  // reading at once, with nothing written.
  const players::PlayerRowsRead read = players::readPlayerRowsFrom(input);
  common::closeInputLines(input);
  if (read.error != 0) return failImportRead(line.words[1], read.error);
  const players::ImportPlan plan = players::planPlayerImport(read.rows, list.records, line.allowDuplicates);
  if (!plan.errors.empty() || read.stop.line != 0) {
    return reportImportFaults(plan.errors, plan.faultCount, read.stop, importName(line.words[1]));
  }
  // Rows already there are no fault: an import run again after a partial failure is meant
  // to add nothing twice and to apply the rest.
  tellDuplicates(plan.duplicates, plan.duplicateCount, importName(line.words[1]), line.dryRun);
  return carryOut(plan, line, list);
}

int setPlayer(const CommandLine& line) {
  if (line.words.size() < 3) return usage("set needs a record number and FIELD=VALUE");
  if (line.allowDuplicates) return usage("--allow-duplicates goes with import");
  long long number = 0;
  if (!common::readWholeNumber(line.words[1], number)) return usage("'" + line.words[1] + "' is not a record number");
  const std::vector<std::string> assignments(line.words.begin() + 2, line.words.end());
  const players::PlayerList list = players::readPlayerList(playerFileName);
  if (list.file.missing) return refuseMissingFile(playerFileName, line.directory);
  warnPartialRecord(playerFileName, list.file, players::playerRecordLength);
  const players::ImportPlan plan =
      players::planPlayerImport({players::playerRowFromAssignments(number, assignments)}, list.records);
  if (!plan.errors.empty()) return reportSetFaults(plan.errors, "players");
  return carryOut(plan, line, list);
}

}  // namespace

int runPlayersCommand(const CommandLine& line) {
  if (line.words.empty() || line.words[0] == "list") return listPlayers(line);
  if (!line.format.empty()) return usage("--format goes with list");
  if (line.words[0] == "import") return importPlayers(line);
  if (line.words[0] == "set") return setPlayer(line);
  return usage("unknown word '" + line.words[0] + "' (list, import or set)");
}

}  // namespace shell
