// MenuBar: a framed single row of words with a moving highlight (the bar) over a
// double-line frame. It draws over whatever is on the screen, restores nothing, and
// returns the chosen item's number. A key is judged by its last character only, so the
// plain capitals M and K move the bar like Right and Left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"

namespace console {

constexpr int menuBarLimit = 10;     // most items of a MenuBar

// itemText holds the item words separated by blanks. Returns 1 to the number of items.
int16_t MenuBar(Console& c, int top, int left, int itemFg, int frameFg, int bg, const std::string& itemText);

// The items that MenuBar makes of its text: each word with a blank before and after.
std::vector<std::string> splitMenuBarItems(const std::string& itemText);

}  // namespace console
