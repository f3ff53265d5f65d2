/*
 * Passes the terminal's depth up, one higher, to compiler, players and scrolls.
 */
#include "console/console.h"

#include "terminal/terminal.h"

namespace console {
int depth() { return terminal::depth() + 1; }
}  // namespace console
