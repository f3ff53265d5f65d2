// The two keyboard menus, both with a moving highlight (the bar) over a double-line frame:
// PickMenu, a framed vertical list, and MenuBar, a framed single row of words. They draw
// over whatever is on the screen, restore nothing, and return the chosen item's number.
// A key is judged by its last character only, so the plain capitals P and H move
// PickMenu's bar like Down and Up, and M and K move MenuBar's like Right and Left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"

namespace console {

constexpr uint8_t barColour = 112;   // black on light grey
constexpr int pickMenuLimit = 20;    // most items of a PickMenu
constexpr int menuBarLimit = 10;     // most items of a MenuBar

// The double-line frame, drawn with putText in colour bg x 16 + fg.
void drawFrame(Console& c, int top, int left, int bottom, int right, int fg, int bg);

// Three short tones, 1000, 1500 and 600 Hz, one clock tick each.
void ErrorBeep(Console& c);

// items[0] is item 1. Returns 1 to the number of items.
int16_t PickMenu(Console& c, int top, int left, int itemFg, int frameFg, int bg, const std::vector<std::string>& items);

// itemText holds the item words separated by blanks. Returns 1 to the number of items.
int16_t MenuBar(Console& c, int top, int left, int itemFg, int frameFg, int bg, const std::string& itemText);

// The items that MenuBar makes of its text: each word with a blank before and after.
std::vector<std::string> splitMenuBarItems(const std::string& itemText);

}  // namespace console
