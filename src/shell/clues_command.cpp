#include "shell/clues_command.h"

#include "common/file_failure.h"
#include "common/input_file.h"
#include "common/numbers.h"
#include "terminal/command_output.h"
#include "scrolls/clue_file.h"
#include "scrolls/clue_table.h"
#include "scrolls/clue_writes.h"

namespace shell {

namespace {

int usage(const std::string& message) {
  console::printError("vorlane-util: clues: " + message + "\nTry 'vorlane-util --help'.\n");
  return 2;
}

int listClues(const CommandLine& line) {
  if (line.words.size() > 1) return usage("list takes no further word ('" + line.words[1] + "')");
  if (line.dryRun) return usage("--dry-run goes with import and set");
  const std::vector<scrolls::ClueRecord> clues = scrolls::readAllClues();
  console::printOut(line.format == "json" ? scrolls::cluesJsonLines(clues) : scrolls::cluesText(clues));
  return 0;
}

int writeChanges(const scrolls::CluePlan& plan) {
  int changed = 0, failed = 0;
  std::string added;
  int addedCount = 0;
  for (const scrolls::ClueChange& change : plan.changes) {
    const scrolls::ClueWriteResult result = scrolls::writeClueChange(change);
    if (result.outcome == scrolls::ClueWriteOutcome::Gone) {
      console::printError("vorlane-util: clue " + std::to_string(result.number) + " is no longer in " +
                          scrolls::clueFileName + "; nothing written\n");
      ++failed;
    } else if (result.outcome == scrolls::ClueWriteOutcome::Full) {
      console::printError(std::string("vorlane-util: ") + scrolls::clueFileName + " holds 32767 clues, the most there can be; nothing added\n");
      ++failed;
    } else if (change.number == 0) {
      added += (added.empty() ? "" : ", ") + std::to_string(result.number);
      ++addedCount;
    } else {
      ++changed;
    }
  }
  console::printOut(std::to_string(changed) + (changed == 1 ? " clue" : " clues") + " changed, " +
                    std::to_string(addedCount) + " added" + (added.empty() ? "" : " (" + added + ")") + ", " +
                    std::to_string(plan.unchanged) + (plan.unchanged == 1 ? " row" : " rows") + " unchanged\n");
  return failed == 0 ? 0 : 1;
}

int carryOut(const scrolls::CluePlan& plan, const CommandLine& line, size_t clueCount) {
  if (line.dryRun) {
    console::printOut(scrolls::describeClueChanges(plan, static_cast<int>(clueCount)));
    return 0;
  }
  return writeChanges(plan);
}

int importClues(const CommandLine& line) {
  if (line.words.size() != 2) return usage(line.words.size() < 2 ? "import needs a file (- for standard input)" : "import takes one file");
  if (!line.clueLines.empty()) return usage("--line goes with set");
  const std::string& path = line.words[1];
  const std::string shownName = path == "-" ? common::standardInputName : path;
  std::string text;
  if (const int error = common::readInputFile(path, text); error != 0) {
    console::printError("vorlane-util: " + common::fileFailureMessage(shownName, error) + "\n");
    return 1;
  }
  const std::vector<scrolls::ClueRecord> clues = scrolls::readAllClues();
  const scrolls::CluePlan plan = scrolls::planClueImport(scrolls::readClueRows(text), clues);
  if (!plan.errors.empty()) {
    std::string report;
    for (const scrolls::ClueError& error : plan.errors) report += shownName + ":" + std::to_string(error.line) + ": " + error.message + "\n";
    console::printError(report + "vorlane-util: " + std::to_string(plan.errors.size()) +
                        (plan.errors.size() == 1 ? " fault" : " faults") + " in " + shownName + "; nothing written\n");
    return 2;
  }
  return carryOut(plan, line, clues.size());
}

int setClue(const CommandLine& line) {
  if (line.words.size() < 2 || line.clueLines.empty()) return usage("set needs a clue number and --line K TEXT");
  long long number = 0;
  if (!common::readWholeNumber(line.words[1], number)) return usage("'" + line.words[1] + "' is not a clue number");
  const size_t texts = line.words.size() - 2;
  if (texts != line.clueLines.size()) {
    return usage("each --line K takes one TEXT: " + std::to_string(line.clueLines.size()) + " --line and " +
                 std::to_string(texts) + (texts == 1 ? " text" : " texts"));
  }
  std::vector<std::pair<int, std::string>> lines;
  for (size_t i = 0; i < texts; ++i) lines.emplace_back(line.clueLines[i], line.words[i + 2]);
  const std::vector<scrolls::ClueRecord> clues = scrolls::readAllClues();
  const scrolls::CluePlan plan = scrolls::planClueImport({scrolls::clueRowFromLines(number, lines)}, clues);
  if (!plan.errors.empty()) {
    std::string report;
    for (const scrolls::ClueError& error : plan.errors) report += "vorlane-util: clues set: " + error.message + "\n";
    console::printError(report);
    return 2;
  }
  return carryOut(plan, line, clues.size());
}

}  // namespace

int runCluesCommand(const CommandLine& line) {
  if (line.words.empty() || line.words[0] == "list") {
    if (!line.clueLines.empty()) return usage("--line goes with set");
    return listClues(line);
  }
  if (!line.format.empty()) return usage("--format goes with list");
  if (line.words[0] == "import") return importClues(line);
  if (line.words[0] == "set") return setClue(line);
  return usage("unknown word '" + line.words[0] + "' (list, import or set)");
}

}  // namespace shell
