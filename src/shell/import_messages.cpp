/*
 * Turns what happens to an import or a `set` into messages and an exit status. Faults, notices and
 * refusals go through printError, while the closing summary alone goes through printOut. Status 1
 * stands for a file that could not be read or found, or for rows that were not written; status 2
 * stands for faulty input or usage. An ImportTally carries the state between writes: tallyWrite
 * updates it once a row, and closeTally reads it after the last one.
 */
#include "shell/import_messages.h"

#include <algorithm>

#include "common/files/file_failure.h"
#include "common/files/input_file.h"
#include "common/records/record_count.h"
#include "shell/game_folder.h"
#include "common/command_output.h"

namespace shell {

namespace {

std::string counted(int n, const std::string& noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

}  // namespace

std::string importName(const std::string& path) { return path == "-" ? common::standardInputName : path; }

// A nonzero `error` is the system's error number, which goes into the message only; the caller
// gets failImportRead's 1 instead.
int openImport(const std::string& path, common::InputLines& lines) {
  if (const int error = common::openInputLines(path, lines); error != 0) return failImportRead(path, error);
  return 0;
}

int failImportRead(const std::string& path, int error) {
  common::printError("vorlane-util: " + common::fileFailureMessage(importName(path), error) + "\n");
  return 1;
}

// `count` may exceed faults.size(), since the list need not hold every fault, and it leaves `stop`
// out. If faultsShown were 20, with 30 faults counted, 20 listed and a stop, `all` is 31, 19
// listed faults and the stop are printed, and `more` is 31 - 19 - 1 = 11.
int reportImportFaults(const std::vector<common::LineFault>& faults, long long count, const common::LineFault& stop,
                       const std::string& name) {
  const bool stopped = stop.line != 0;
  const long long all = count + (stopped ? 1 : 0);
  // The fault that ended the reading is always among those shown: it says why the rest
  // was not read.
  const size_t room = static_cast<size_t>(common::faultsShown) - (stopped ? 1 : 0);
  const size_t shown = std::min(faults.size(), room);
  std::string report;
  const auto line = [&name](const common::LineFault& fault) {
    return name + ":" + std::to_string(fault.line) + ": " + fault.message + "\n";
  };
  for (size_t i = 0; i < shown; ++i) report += line(faults[i]);
  if (stopped) report += line(stop);
  const long long more = all - static_cast<long long>(shown) - (stopped ? 1 : 0);
  const std::string total = std::to_string(all) + (all == 1 ? " fault" : " faults") + " in " + name;
  // "more: " goes on after a blank of its own: as " more: ", seven bytes, the compiler
  // stores it in two overlapping halves, " mor" and "re: ", which lintian reads as a
  // misspelling in the program.
  report += "vorlane-util: " + (more > 0 ? "and " + std::to_string(more) + " " + "more: " + total : total);
  common::printError(report + "; nothing written\n");
  return 2;
}

int reportSetFaults(const std::vector<common::LineFault>& faults, const std::string& command) {
  std::string report;
  for (const common::LineFault& fault : faults) report += "vorlane-util: " + command + " set: " + fault.message + "\n";
  common::printError(report);
  return 2;
}

// Only the first count carries `noun`; the unchanged ones are counted as rows. The numbers in
// brackets keep the order of `added`, and the brackets go when it is empty.
std::string importSummary(const std::string& noun, int changed, const std::vector<int>& added, int unchanged) {
  std::string numbers;
  for (const int number : added) numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
  return counted(changed, noun) + " changed, " + std::to_string(added.size()) + " added" +
         (numbers.empty() ? "" : " (" + numbers + ")") + ", " + counted(unchanged, "row") + " unchanged\n";
}

// The failure is tested before `number`, so an append that failed counts as failed and its `got`
// never reaches the added list. For a rewritten record `got` is not used.
void tallyWrite(ImportTally& tally, const std::string& fileName, bool withoutLocks, const std::string& failure,
                int number, int got) {
  if (withoutLocks && !tally.toldWithoutLocks) {
    common::printError("vorlane-util: " + fileName + " takes no locks on this file system: read and written without them\n");
    tally.toldWithoutLocks = true;
  }
  if (!failure.empty()) {
    common::printError("vorlane-util: " + failure + "\n");
    ++tally.failed;
  } else if (number == 0) {
    tally.added.push_back(got);
  } else {
    ++tally.changed;
  }
}

// The summary is printed even when rows failed. It does not count them, so the status 1 is what
// tells a script about them.
int closeTally(const ImportTally& tally, const std::string& noun, int unchanged) {
  common::printOut(importSummary(noun, tally.changed, tally.added, unchanged));
  return tally.failed == 0 ? 0 : 1;
}

// An empty text means there is nothing to warn of, so callers need not test the file's length
// first.
void warnPartialRecord(const std::string& fileName, const common::RecordListing& file, int recordLength) {
  const std::string text = common::partialRecordText(file.shape, file.length, recordLength);
  if (!text.empty()) common::printError("vorlane-util: " + fileName + ": " + text + "\n");
}

int refuseMissingFile(const std::string& fileName, const std::string& folder) {
  common::printError("vorlane-util: no " + fileName + " in " + gameFolderName(folder) + "\n");
  return 1;
}

void tellFileCreated(const std::string& fileName, const std::string& folder, bool dryRun) {
  common::printError("vorlane-util: no " + fileName + " in " + gameFolderName(folder) + ": " +
                      (dryRun ? "the import would create it" : "created for the rows added") + "\n");
}

// `number` picks the message: nonzero names the one record that would be rewritten, and `added` is
// then ignored; 0 reports how many appends were left out. readyChanges calls it once for each case
// that occurs.
void tellPartialRecordLeftOut(const std::string& fileName, const std::string& noun, int number, int added) {
  if (number != 0) {
    common::printError("vorlane-util: " + noun + " " + std::to_string(number) + " is cut short in " + fileName +
                        ": not written\n");
  } else {
    common::printError("vorlane-util: " + fileName + " ends in a " + noun + " it holds only in part: " +
                        counted(added, "row") + " without a number not added\n");
  }
}

// `count` is the full number of duplicates and `duplicates` the ones to list: with 25 counted and
// 20 listed, the line after them says "and 5 more rows already there". The hint about
// --allow-duplicates closes the report once, in the same print.
void tellDuplicates(const std::vector<common::LineFault>& duplicates, long long count, const std::string& name,
                    bool dryRun) {
  if (count == 0) return;
  const std::string left = dryRun ? "; would not be added\n" : "; not added\n";
  std::string report;
  for (const common::LineFault& row : duplicates) {
    report += "vorlane-util: " + name + ":" + std::to_string(row.line) + ": " + row.message + left;
  }
  const long long more = count - static_cast<long long>(duplicates.size());
  if (more > 0) report += "vorlane-util: and " + std::to_string(more) + " more rows already there" + left;
  common::printError(report + "vorlane-util: --allow-duplicates adds such rows all the same\n");
}

int commandUsage(const std::string& command, const std::string& message) {
  common::printError("vorlane-util: " + command + ": " + message + "\nTry 'vorlane-util --help'.\n");
  return 2;
}

}  // namespace shell
