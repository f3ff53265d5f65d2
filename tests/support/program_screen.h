// The program's own screen for a journey, to compare what a real terminal shows with: the
// main loop on the script end with the keys typed, until they run out.
#pragma once

#include <string>
#include <vector>

#include "screen/screen.h"

namespace testing_support {

// The screen that waits for the key after `keys` (as the script end takes them: "\r",
// screen::extendedKey(...)), the program started in the current folder.
screen::Screen screenAfterKeys(const std::vector<std::string>& keys);

}  // namespace testing_support
