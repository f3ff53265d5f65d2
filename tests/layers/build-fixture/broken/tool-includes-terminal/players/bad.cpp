// A tool reaching past the console into the terminal: the build must refuse it.
#include "terminal/terminal.h"

namespace players {
int terminalDepth() { return terminal::depth(); }
}  // namespace players
