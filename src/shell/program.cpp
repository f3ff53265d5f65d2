#include "shell/program.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files/file_failure.h"
#include "common/files/file_io.h"
#include "common/program_arguments.h"
#include "common/files/signal_hold.h"
#include "common/records/record_journal.h"
#include "console/console.h"
#include "players/player_file.h"
#include "scrolls/clue_file.h"
#include "shell/check_command.h"
#include "shell/clues_command.h"
#include "shell/command_line.h"
#include "shell/compile_command.h"
#include "shell/main_menu.h"
#include "shell/map_command.h"
#include "shell/players_command.h"
#include "shell/scores_command.h"
#include "shell/show_command.h"
#include "shell/version_text.h"
#include "common/command_output.h"

namespace shell {

namespace {

std::string startedFrom(const std::string& path) {
  std::error_code failed;
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(std::u8string(path.begin(), path.end())), failed);
  if (failed) return path;
  const std::u8string name = absolute.u8string();
  return std::string(name.begin(), name.end());
}

int fail(const std::string& message, int status) {
  common::printError("vorlane-util: " + message + "\n");
  return status;
}

// What a command that failed leaves of the files it writes, said after the failure: every
// write of a command is one step that is taken whole or not at all, so a failure (a full
// disk, a refusal) leaves them as they were. Empty for one that writes none. The menu
// program saves one thing at a time, and what it saved before stands.
std::string failurePromise(const CommandLine& line) {
  static const std::string unchanged = "nothing was written, ";
  if (line.dryRun) return "";
  const bool writes = !line.words.empty() && line.words[0] != "list";
  switch (line.command) {
    case Command::Menu: return "what was being saved is not written, and what was saved before stands";
    case Command::Compile: return unchanged + "linkscrl.dat and report.lst are as they were";
    case Command::Players: return writes ? unchanged + "player.dat is as it was" : "";
    case Command::Clues: return writes ? unchanged + "clue.dat is as it was" : "";
    case Command::Map: return unchanged + "the pages in " + line.output + " are as they were";
    case Command::Scores: return line.output.empty() ? "" : unchanged + line.output + " is as it was";
    default: return "";
  }
}

// The menu program on the terminal: whatever ends it, the terminal is given back before
// anything is printed, so the message stands below the last screen. The terminal's start
// is inside the same handling: a door caller may hang up while the connection is being
// taken (the telnet negotiation, the first bytes), and that is a hang-up like any other.
int runInteractive(Context& ctx, const CommandLine& line) {
  int status = 0;
  try {
    const std::string refusal = console::startTerminal(ctx.console, terminalSetup(line));
    if (!refusal.empty()) return fail(refusal, 2);
    startUp(ctx);
    runMainLoop(ctx);
  } catch (const common::FileFailure& failure) {
    console::stopTerminal(ctx.console);
    common::printError(common::failureLine(failure, failurePromise(line)) + "\n");
    status = 1;
  } catch (const terminal::ProgramEnd& end) {
    status = end.status;
  } catch (const console::NoKeyboard& missing) {
    console::stopTerminal(ctx.console);
    status = fail(missing.where + " needs a keyboard, and this run has none", 2);
  }
  console::stopTerminal(ctx.console);
  std::fflush(stderr);
  return status;
}

// A command for scripts: no terminal but show's own, output to standard output, messages
// to standard error, and the same exit statuses as the menu program.
int runCommand(const CommandLine& line) {
  try {
    switch (line.command) {
      case Command::Compile: return runCompileCommand(line);
      case Command::Check: return runCheckCommand(line.format);
      case Command::Show: return runShowCommand(line);
      case Command::Players: return runPlayersCommand(line);
      case Command::Clues: return runCluesCommand(line);
      case Command::Map: return runMapCommand(line);
      case Command::Scores: return runScoresCommand(line);
      default: return fail("no such command", 2);
    }
  } catch (const common::FileFailure& failure) {
    std::fflush(stdout);
    return fail(common::failureLine(failure, failurePromise(line)), 1);
  } catch (const console::NoKeyboard& missing) {
    return fail(missing.where + " needs a keyboard, and this run has none", 2);
  } catch (const terminal::ProgramEnd& end) {
    std::fflush(stdout);
    return end.status;  // a signal noted by compile, after its temporary files went
  }
}

// An import killed while it wrote (or a power cut then) left its journal beside the file:
// whatever this run is for, it first finishes that import, under the records' locks, and
// says so. 0, or 1 where the journal has to wait for the next run (told why).
int finishCutShortImports() {
  try {
    for (const auto& [name, length] : {std::pair{"player.dat", players::playerRecordLength},
                                       std::pair{scrolls::clueFileName, scrolls::clueRecordLength}}) {
      const common::JournalRecovery recovery = common::recoverRecordJournal(name, length);
      if (!recovery.notice.empty()) common::printError("vorlane-util: " + recovery.notice + "\n");
    }
  } catch (const common::FileFailure& failure) {
    return fail(common::failureLine(failure, ""), 1);
  }
  return 0;
}

int runWithOutput(int argc, char** argv) {
  const std::vector<std::string> arguments = common::programArguments(argc, argv);
  std::vector<const char*> utf8Argv;
  for (const std::string& argument : arguments) utf8Argv.push_back(argument.c_str());
  CommandLine line;
  const std::string error = parseCommandLine(static_cast<int>(utf8Argv.size()), utf8Argv.data(), line);
  if (!error.empty()) {
    common::printError("vorlane-util: " + error + "\nTry 'vorlane-util --help'.\n");
    return 2;
  }
  switch (line.command) {
    case Command::Help:
      common::printOut(usageText());
      return 0;
    case Command::Version:
      common::printOut(versionText());
      return 0;
    default:
      break;
  }
  // -o names a place as the operator typed it, where the program was started: the game
  // folder of -C is not where a relative one lands.
  if (!line.output.empty()) line.output = startedFrom(line.output);
  if (!line.directory.empty()) {
    if (const int error = common::changeFolder(line.directory); error != 0) {
      return fail(common::fileFailureMessage(line.directory, error), 1);
    }
  }
  if (const int status = finishCutShortImports(); status != 0) return status;
  if (line.command != Command::Menu) return runCommand(line);
  // The context lives for the whole run; static, so its screens are not on the stack.
  static Context ctx;
  ctx.console.commandTail = line.menuWords;
  return runInteractive(ctx, line);
}

}  // namespace

int runProgram(int argc, char** argv) {
  common::prepareOutput();
  common::ignoreFileSizeSignal();
  // Whatever the run printed, it reached standard output whole or the exit status says not.
  return common::finishOutput(runWithOutput(argc, argv));
}

}  // namespace shell
