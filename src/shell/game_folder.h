// The game folder as the commands' messages name it, so a sysop who gave the wrong -C (or
// ran a command in the wrong place) sees at once where it looked.
#pragma once

#include <string>

namespace shell {

// The folder as the operator named it with -C, or else the current directory's full name.
std::string gameFolderName(const std::string& folder);

}  // namespace shell
