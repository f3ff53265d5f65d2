// Drawing helpers any screen may use: filled blocks (the shades behind menus) and the
// product-name backdrop of the main screen.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace console {

// Rows top to bottom, columns left to right filled with `code` in fg on bg. Leaves the
// colours at fg on bg and the cursor at column 1 of the row below `bottom`.
void fillBlock(Console& c, int top, int left, int bottom, int right, int fg, int bg, uint8_t code);

// The product-name pattern over rows 1-24; row 25 blank in 7 on 0.
void drawBackdrop(Console& c, int fg, int bg);

}  // namespace console
