#include "shell/program.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/file_failure.h"
#include "console/console.h"
#include "shell/main_menu.h"

namespace shell {

namespace {

const char* const usage =
    "Usage: vorlane-util [OVERRIDE]\n"
    "\n"
    "Maintains the Vorlane door game's data files in the current directory:\n"
    "  Player Editor    player.dat   list, show, add, edit and delete players\n"
    "  Scroll Editor    clue.dat     edit, add and list the clue texts\n"
    "  Scroll Compiler  000.ans-100.ans -> linkscrl.dat, report.lst\n"
    "\n"
    "Run it in the game's directory, in a terminal of at least 80 x 25.\n"
    "Keys: arrows (or P/H, M/K) move the bar, Enter chooses.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

int fail(const std::string& message, int status) {
  std::fprintf(stderr, "vorlane-util: %s\n", message.c_str());
  return status;
}

// The menu program on the terminal: whatever ends it, the terminal is given back before
// anything is printed, so the message stands below the last screen.
int runInteractive(Context& ctx) {
  const std::string refusal = console::startTerminal(ctx.console, console::TerminalSetup{});
  if (!refusal.empty()) return fail(refusal, 2);
  int status = 0;
  try {
    startUp(ctx);
    runMainLoop(ctx);
  } catch (const common::FileFailure& failure) {
    console::stopTerminal(ctx.console);
    std::fprintf(stderr, "%s\n", failure.message.c_str());
    status = 1;
  } catch (const console::ProgramEnd& end) {
    status = end.status;
  } catch (const console::NoKeyboard& missing) {
    console::stopTerminal(ctx.console);
    status = fail(missing.where + " needs a keyboard, and this run has none", 2);
  }
  console::stopTerminal(ctx.console);
  std::fflush(stderr);
  return status;
}

}  // namespace

int runProgram(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vorlane-util %s\n", VORLANE_VERSION);
    return 0;
  }
  // The context lives for the whole run; static, so its screens are not on the stack.
  static Context ctx;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) ctx.console.commandTail += ' ';
    ctx.console.commandTail += argv[i];
  }
  return runInteractive(ctx);
}

}  // namespace shell
