#include "shell/players_command.h"

#include <memory>

#include "common/text/numbers.h"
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
    case common::WriteOutcome::Full: return std::string(playerFileName) + " holds 32767 records: no more can be added";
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

// The plan carried out, or only told (--dry-run).
int carryOut(const players::ImportPlan& plan, const CommandLine& line, size_t recordCount) {
  if (line.dryRun) {
    common::printOut(players::describePlayerChanges(plan, static_cast<int>(recordCount), today()));
    return 0;
  }
  return writeChanges(plan);
}

int importPlayers(const CommandLine& line) {
  if (line.words.size() != 2) return usage(line.words.size() < 2 ? "import needs a file (- for standard input)" : "import takes one file");
  std::string text;
  if (const int status = readImportText(line.words[1], text); status != 0) return status;
  const std::vector<players::PlayerRecord> records = players::readAllPlayers(playerFileName);
  const players::ImportPlan plan = players::planPlayerImport(players::readPlayerRows(text), records);
  if (!plan.errors.empty()) return reportImportFaults(plan.errors, importName(line.words[1]));
  return carryOut(plan, line, records.size());
}

int setPlayer(const CommandLine& line) {
  if (line.words.size() < 3) return usage("set needs a record number and FIELD=VALUE");
  long long number = 0;
  if (!common::readWholeNumber(line.words[1], number)) return usage("'" + line.words[1] + "' is not a record number");
  const std::vector<std::string> assignments(line.words.begin() + 2, line.words.end());
  const std::vector<players::PlayerRecord> records = players::readAllPlayers(playerFileName);
  const players::ImportPlan plan = players::planPlayerImport({players::playerRowFromAssignments(number, assignments)}, records);
  if (!plan.errors.empty()) return reportSetFaults(plan.errors, "players");
  return carryOut(plan, line, records.size());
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
