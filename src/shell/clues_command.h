// The clues command: clue.dat listed as the Scroll Editor's List shows it or as JSON
// Lines, changed from JSON Lines (import) or from the command line (set).
#pragma once

#include "shell/command_line.h"

namespace shell {

// Runs `clues list|import|set` in the current directory. Returns the exit status as
// runPlayersCommand does.
int runCluesCommand(const CommandLine& line);

}  // namespace shell
