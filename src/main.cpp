// vorlane-util: the system operator's maintenance utility for the Vorlane door game.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/terminal.h"
#include "shell/main_menu.h"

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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vorlane-util %s\n", VORLANE_VERSION);
    return 0;
  }

  static shell::Context ctx;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) ctx.console.commandTail += ' ';
    ctx.console.commandTail += argv[i];
  }
  ctx.console.end = console::End::Terminal;
  const std::string refusal = console::startTerminal(ctx.console);
  if (!refusal.empty()) {
    std::fprintf(stderr, "vorlane-util: %s\n", refusal.c_str());
    return 2;
  }
  shell::startUp(ctx);
  shell::runMainLoop(ctx);
  console::stopTerminal(ctx.console);
  return 0;
}
