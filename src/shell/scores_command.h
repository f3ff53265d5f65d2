// The scores command: the best players of player.dat as a bulletin for the board, on
// standard output or, with -o, written in one piece over the file the board shows.
#pragma once

#include <string>

#include "shell/command_line.h"

namespace shell {

// The format a bulletin file's name asks for by its ending (.ans, .asc or .txt, .html or
// .htm, .json or .jsonl, in any case); "ans" for any other.
std::string formatOfFileName(const std::string& name);

// Runs `scores` in the current directory; returns the exit status (0 done, 2 a usage
// error). A refused file is thrown as a FileFailure.
int runScoresCommand(const CommandLine& line);

}  // namespace shell
