// The whole program behind main: the command line, the console's end, the main loop, and
// the one place where a refused file operation, a wanted end or a missing keyboard is
// turned into a message and an exit status.
#pragma once

namespace shell {

// Returns the exit status.
int runProgram(int argc, char** argv);

}  // namespace shell
