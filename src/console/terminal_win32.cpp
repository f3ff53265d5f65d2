// The terminal end's operations (console/terminal.h) on Windows, until the Windows console
// end (console/windows_console.h) stands behind them: the interactive program refuses to
// start with a message saying so, and the operations that only a started end reaches do
// nothing. What runs without a terminal (--help, --version, the tests) works already.
#include <chrono>

#include "console/console.h"

namespace console {

std::string startTerminal(Console&, const TerminalSetup&) {
  return "the menu program is not available in this Windows build yet (--help and --version are)";
}

void stopTerminal(Console&) {}

void flushTerminal(Console&, bool) {}

void flushIfDue(Console&) {}

void readTerminalKeys(Console&, int, bool) {}

void terminalPause(Console&, int64_t) {}

void terminalTone(Console&, int, int) {}

int64_t monotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace console
