#include "shell/import_messages.h"

#include "common/files/file_failure.h"
#include "common/files/input_file.h"
#include "common/command_output.h"

namespace shell {

namespace {

std::string counted(int n, const std::string& noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

}  // namespace

std::string importName(const std::string& path) { return path == "-" ? common::standardInputName : path; }

int readImportText(const std::string& path, std::string& text) {
  if (const int error = common::readInputFile(path, text); error != 0) {
    common::printError("vorlane-util: " + common::fileFailureMessage(importName(path), error) + "\n");
    return 1;
  }
  return 0;
}

int reportImportFaults(const std::vector<common::LineFault>& faults, const std::string& name) {
  std::string report;
  for (const common::LineFault& fault : faults) report += name + ":" + std::to_string(fault.line) + ": " + fault.message + "\n";
  common::printError(report + "vorlane-util: " + counted(static_cast<int>(faults.size()), "fault") + " in " + name +
                      "; nothing written\n");
  return 2;
}

int reportSetFaults(const std::vector<common::LineFault>& faults, const std::string& command) {
  std::string report;
  for (const common::LineFault& fault : faults) report += "vorlane-util: " + command + " set: " + fault.message + "\n";
  common::printError(report);
  return 2;
}

std::string importSummary(const std::string& noun, int changed, const std::vector<int>& added, int unchanged) {
  std::string numbers;
  for (const int number : added) numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
  return counted(changed, noun) + " changed, " + std::to_string(added.size()) + " added" +
         (numbers.empty() ? "" : " (" + numbers + ")") + ", " + counted(unchanged, "row") + " unchanged\n";
}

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

int closeTally(const ImportTally& tally, const std::string& noun, int unchanged) {
  common::printOut(importSummary(noun, tally.changed, tally.added, unchanged));
  return tally.failed == 0 ? 0 : 1;
}

int commandUsage(const std::string& command, const std::string& message) {
  common::printError("vorlane-util: " + command + ": " + message + "\nTry 'vorlane-util --help'.\n");
  return 2;
}

}  // namespace shell
