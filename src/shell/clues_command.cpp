/*
 * Lists the clues of the game's clue file, or changes them from an import file or from words on
 * the command line. Import and set differ in how they read and check their input, but both arrive
 * at a plan of changes and hand it to carryOut, which describes it on a dry run and otherwise has
 * writeChanges carry it out. Faults in the input are reported before that point, so a plan with
 * errors is never written. The numbers returned are exit statuses, passed up unchanged except that
 * carryOut raises a 0 to 1 when rows were left out.
 */
#include "shell/clues_command.h"

#include <algorithm>

#include "common/text/numbers.h"
#include "common/records/record_count.h"
#include "common/records/record_file.h"
#include "common/records/record_listing.h"
#include "scrolls/clue_apply.h"
#include "scrolls/clue_file.h"
#include "scrolls/clue_table.h"
#include "scrolls/clue_writes.h"
#include "shell/import_messages.h"
#include "shell/import_writes.h"
#include "common/command_output.h"

namespace shell {

namespace {

int usage(const std::string& message) { return commandUsage("clues", message); }

// Serves plain `clues` as well as `clues list`, so the words may be empty here. The parser admits
// --dry-run and --allow-duplicates for the clues command as a whole, which is why each subcommand
// has to turn away the options that are not its own.
int listClues(const CommandLine& line) {
  if (line.words.size() > 1) return usage("list takes no further word ('" + line.words[1] + "')");
  if (line.dryRun) return usage("--dry-run goes with import and set");
  if (line.allowDuplicates) return usage("--allow-duplicates goes with import");
  const scrolls::ClueList list = scrolls::readClueList();
  if (list.file.missing) return refuseMissingFile(scrolls::clueFileName, line.directory);
  warnPartialRecord(scrolls::clueFileName, list.file, scrolls::clueRecordLength);
  // An unset format is the empty text and falls to the text form.
  common::printOut(line.format == "json" ? scrolls::cluesJsonLines(list.clues) : scrolls::cluesText(list.clues));
  return 0;
}

// A change numbered 0 is a clue to be added, so its messages speak of the end of the file instead
// of a clue number. Written gives an empty text, which lets the caller ask about each change
// without looking at the outcome first.
std::string writeFailure(const scrolls::ClueChange& change, const common::StagedChange& staged) {
  const std::string held = change.number == 0 ? std::string("the end of ") + scrolls::clueFileName : "clue " + std::to_string(change.number);
  switch (staged.outcome) {
    case common::WriteOutcome::Busy: return held + " is in use; try again";
    case common::WriteOutcome::Deleted: return held + " is no longer in " + scrolls::clueFileName + "; nothing written";
    case common::WriteOutcome::CutShort:
      return change.number == 0 ? std::string(scrolls::clueFileName) + " ends in a clue it holds only in part; nothing added"
                                : held + " is cut short in " + scrolls::clueFileName + "; nothing written";
    case common::WriteOutcome::Full:
      return common::fullFileText(scrolls::clueFileName, "clues");
    case common::WriteOutcome::Written: break;
  }
  return "";
}

// Every change written as one transaction, as players import writes its rows.
int writeChanges(const scrolls::CluePlan& plan, const char* what) {
  // With nothing to change no transaction is opened and no record is locked.
  if (plan.changes.empty()) return closeTally(ImportTally{}, "clue", plan.unchanged);
  common::RecordTransaction t = scrolls::openClueTransaction();
  // Stays 1 when the run is interrupted before writing, since nothing is then staged or committed.
  int status = 1;
  try {
    // The locks come before the records are read and staged, so the changes are built on contents
    // that are already held.
    lockImportRecords(t, scrolls::changedClueNumbers(plan.changes), scrolls::addsClues(plan.changes), "clue");
    if (!interruptedBeforeWriting(what)) {
      common::readHeldRecords(t);
      const std::vector<common::StagedChange> staged = scrolls::stageClueChanges(t, plan.changes, plan.lines);
      common::commitRecordTransaction(t);
      ImportTally tally;
      // The two lists run in step: staged[i] is the outcome of plan.changes[i]. Tallying waits for
      // the commit, so a commit that throws leaves no clue tallied.
      for (size_t i = 0; i < plan.changes.size(); ++i) {
        tallyWrite(tally, scrolls::clueFileName, t.file.withoutLocks, writeFailure(plan.changes[i], staged[i]),
                   plan.changes[i].number, staged[i].number);
      }
      status = closeTally(tally, "clue", plan.unchanged);
      sayIfInterrupted(what);
    }
  } catch (...) {
    // The transaction is closed by hand on both ways out; a return added inside the try would pass
    // both calls by.
    common::closeRecordTransaction(t);
    throw;
  }
  common::closeRecordTransaction(t);
  return status;
}

// As the players command's: the rows that would meet a clue the file holds only in part
// left out first, and the clues as read let go before the write.
int carryOut(scrolls::CluePlan& plan, const CommandLine& line, common::RecordListing& file, const char* what) {
  const bool leftOut = readyChanges(plan.changes, file, scrolls::clueFileName, "clue", line.directory, line.dryRun);
  if (line.dryRun) common::printOut(scrolls::describeClueChanges(plan, file));
  // Swapping with an empty string gives the memory back, where clear() could keep it. It has to
  // follow the description above, which still takes the listing.
  std::string().swap(file.bytes);
  const int status = line.dryRun ? 0 : writeChanges(plan, what);
  return leftOut ? std::max(status, 1) : status;
}

// Each row planned as it is read, so no list of the rows is ever held.
scrolls::CluePlan planImport(common::InputLines& input, const common::RecordListing& file, bool allowDuplicates,
                             scrolls::ClueRowsRead& read) {
  scrolls::CluePlanner planner = scrolls::startCluePlan(file, allowDuplicates);
  read = scrolls::readClueRowsInto(input, planner);
  // A member is not moved implicitly on return, so without std::move the whole plan would be
  // copied.
  return std::move(planner.plan);
}

int importClues(const CommandLine& line) {
  if (line.words.size() != 2) return usage(line.words.size() < 2 ? "import needs a file (- for standard input)" : "import takes one file");
  if (!line.clueLines.empty()) return usage("--line goes with set");
  common::InputLines input;
  if (const int status = openImport(line.words[1], input); status != 0) return status;
  common::RecordListing file = common::readRecordListing(scrolls::clueFileName, scrolls::clueRecordLength);
  warnPartialRecord(scrolls::clueFileName, file, scrolls::clueRecordLength);
  scrolls::ClueRowsRead read;
  scrolls::CluePlan plan = planImport(input, file, line.allowDuplicates, read);
  common::closeInputLines(input);
  // Looked at before the plan's own faults: after a read error the plan covers only part of the
  // input and must not be carried out.
  if (read.error != 0) return failImportRead(line.words[1], read.error);
  if (!plan.errors.empty() || read.stop.line != 0) {
    return reportImportFaults(plan.errors, plan.faultCount, read.stop, importName(line.words[1]));
  }
  tellDuplicates(plan.duplicates, plan.duplicateCount, importName(line.words[1]), line.dryRun);
  return carryOut(plan, line, file, "import");
}

int setClue(const CommandLine& line) {
  if (line.words.size() < 2 || line.clueLines.empty()) return usage("set needs a clue number and --line K TEXT");
  if (line.allowDuplicates) return usage("--allow-duplicates goes with import");
  long long number = 0;
  if (!common::readWholeNumber(line.words[1], number)) return usage("'" + line.words[1] + "' is not a clue number");
  const size_t texts = line.words.size() - 2;
  if (texts != line.clueLines.size()) {
    return usage("each --line K takes one TEXT: " + std::to_string(line.clueLines.size()) + " --line and " +
                 std::to_string(texts) + (texts == 1 ? " text" : " texts"));
  }
  std::vector<std::pair<int, std::string>> lines;
  for (size_t i = 0; i < texts; ++i) lines.emplace_back(line.clueLines[i], line.words[i + 2]);
  common::RecordListing file = common::readRecordListing(scrolls::clueFileName, scrolls::clueRecordLength);
  if (file.missing) return refuseMissingFile(scrolls::clueFileName, line.directory);
  warnPartialRecord(scrolls::clueFileName, file, scrolls::clueRecordLength);
  scrolls::CluePlan plan = scrolls::planClueImport({scrolls::clueRowFromLines(number, lines)}, file);
  if (!plan.errors.empty()) return reportSetFaults(plan.errors, "clues");
  return carryOut(plan, line, file, "change");
}

}  // namespace

int runCluesCommand(const CommandLine& line) {
  if (line.words.empty() || line.words[0] == "list") {
    if (!line.clueLines.empty()) return usage("--line goes with set");
    return listClues(line);
  }
  // Only list has formats, but the parser accepts --format for every clues subcommand, so import
  // and set refuse it here.
  if (!line.format.empty()) return usage("--format goes with list");
  if (line.words[0] == "import") return importClues(line);
  if (line.words[0] == "set") return setClue(line);
  return usage("unknown word '" + line.words[0] + "' (list, import or set)");
}

}  // namespace shell
