// The program's command-line arguments in UTF-8, the encoding every name and text has
// inside the program. On Windows the C runtime's argv is in the ANSI code page, which
// cannot hold every name a folder may have: the arguments are taken from the system's
// UTF-16 command line instead.
#pragma once

#include <string>
#include <vector>

namespace common {

std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace common
