// Placeholder until the terminal end lands: the program refuses to start.
#include "console/terminal.h"

#include <chrono>

#include "console/console.h"

namespace console {

std::string startTerminal(Console&) { return "the terminal end is not built yet"; }
void stopTerminal(Console&) {}
void flushTerminal(Console&, bool) {}
void flushIfDue(Console&) {}
void readTerminalKeys(Console&, int, bool) {}
void terminalTone(Console&, int, int) {}
int64_t monotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
bool restoreTerminalForExit() { return false; }

}  // namespace console
