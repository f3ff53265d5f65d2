/*
 * Reports a depth one above the console's, which the shell adds into its sum.
 */
#include "players/players.h"

#include "console/console.h"

namespace players {
int depth() { return console::depth() + 1; }
}  // namespace players
