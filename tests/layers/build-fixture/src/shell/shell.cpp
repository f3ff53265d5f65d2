/*
 * Sums three depths, each console's plus one, giving three times console's depth plus 3.
 */
#include "shell/shell.h"

#include "compiler/compiler.h"
#include "players/players.h"
#include "scrolls/scrolls.h"

namespace shell {
int depth() { return players::depth() + scrolls::depth() + compiler::depth(); }
}  // namespace shell
