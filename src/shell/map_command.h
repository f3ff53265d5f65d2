// The map command: the game as static web pages in a folder of the operator's choosing,
// one page a room and an index, each written in one piece, nothing written into the game
// folder.
#pragma once

#include "shell/command_line.h"

namespace shell {

// Runs `map -o DIR` in the current directory (the game folder); returns the exit status:
// 0 done, 1 a folder or file the system refused (thrown as a FileFailure), 2 a usage error
// (no -o, or DIR the game folder itself).
int runMapCommand(const CommandLine& line);

}  // namespace shell
