// The players command: player.dat listed for scripts and spreadsheets, changed from a
// list (import) or from the command line (set), through the same checks, write rules and
// record writes whichever way.
#pragma once

#include "shell/command_line.h"

namespace shell {

// Runs `players list|import|set` in the current directory. Returns the exit status: 0
// done, 1 a record that could not be written, 2 a usage error or a row at fault (nothing
// written then); a refused file is thrown as a FileFailure.
int runPlayersCommand(const CommandLine& line);

}  // namespace shell
