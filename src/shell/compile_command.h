// The compile command: the Scroll Compiler's run over the rooms without a terminal and
// without its question, on the headless console, printing what it found.
#pragma once

#include <string>

#include "compiler/scroll_compiler.h"
#include "shell/command_line.h"

namespace shell {

// What the command prints after a run: one line per room that holds scrolls, the totals,
// and the merchant tally as the compiler's screen shows it at the end.
std::string compileReport(const compiler::CompileSummary& summary);

// What a dry run prints: a line for each clue that would move, lose or gain a scroll, as
// text or as JSON Lines.
std::string differenceText(const compiler::LinkDifference& difference);
std::string differenceJson(const compiler::LinkDifference& difference);

// Runs the command in the current directory; -q prints nothing but errors, --dry-run the
// difference alone, writing nothing; with --keep-links a run that would move a clue writes
// nothing (status 1). Returns the exit status; a refused file is thrown as a FileFailure.
// A folder without any room picture is refused (status 1) before a file is touched,
// naming -C's DIR, or the current directory when none was given.
int runCompileCommand(const CommandLine& line);

}  // namespace shell
