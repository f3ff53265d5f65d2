// The compile command: the Scroll Compiler's run over the rooms without a terminal and
// without its question, on the headless console, printing what it found.
#pragma once

#include <string>

#include "compiler/scroll_compiler.h"

namespace shell {

// What the command prints after a run: one line per room that holds scrolls, the totals,
// and the merchant tally as the compiler's screen shows it at the end.
std::string compileReport(const compiler::CompileSummary& summary);

// Runs the command in the current directory; -q prints nothing but errors. Returns the
// exit status; a refused file is thrown as a FileFailure. A folder without any room
// picture is refused (status 1) before a file is touched, naming `folder` (-C's DIR),
// or the current directory when it is empty.
int runCompileCommand(bool quiet, const std::string& folder);

}  // namespace shell
