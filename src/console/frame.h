// What the two menus (console/pick_menu.h, console/menu_bar.h) share, and the tools use
// beside them: the double-line frame, the bar's colour, and the error beep.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace console {

constexpr uint8_t barColour = 112;   // the menus' moving highlight: black on light grey

// The double-line frame, drawn with putText in colour bg x 16 + fg.
void drawFrame(Console& c, int top, int left, int bottom, int right, int fg, int bg);

// Three short tones, 1000, 1500 and 600 Hz, one clock tick each.
void ErrorBeep(Console& c);

}  // namespace console
