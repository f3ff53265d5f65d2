// Start-up, the main screen, the main loop and the drawing helpers it shares.
#pragma once

#include <string>

#include "shell/context.h"

namespace shell {

// The credit line on the main screen: exactly 40 characters.
extern const char* const creditLine;

// Rows top to bottom, columns left to right filled with `code` in fg on bg. Leaves the
// colours at fg on bg and the cursor at column 1 of the row below `bottom`.
void fillBlock(Context& ctx, int top, int left, int bottom, int right, int fg, int bg, uint8_t code);

// The product-name pattern over rows 1-24; row 25 blank in 7 on 0.
void drawBackdrop(Context& ctx, int fg, int bg);

// The program-wide values and the start-up flag from the command line.
void startUp(Context& ctx);

// The main screen up to the menu, without waiting.
void drawMainScreen(Context& ctx);

// The main loop: returns when "Quit and Exit" is chosen.
void runMainLoop(Context& ctx);

}  // namespace shell
