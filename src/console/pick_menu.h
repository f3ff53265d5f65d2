// PickMenu: a framed vertical list with a moving highlight (the bar) over a double-line
// frame. It draws over whatever is on the screen, restores nothing, and returns the chosen
// item's number. A key is judged by its last character only, so the plain capitals P and H
// move the bar like Down and Up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"

namespace console {

constexpr int pickMenuLimit = 20;    // most items of a PickMenu

// items[0] is item 1. Returns 1 to the number of items.
int16_t PickMenu(Console& c, int top, int left, int itemFg, int frameFg, int bg, const std::vector<std::string>& items);

}  // namespace console
