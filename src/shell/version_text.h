// What --version prints: the version, the licence and where the installed copy of it lies,
// and where to report bugs.
#pragma once

#include <string>

namespace shell {

std::string versionText();

}  // namespace shell
