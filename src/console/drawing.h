// Drawing helpers any screen may use: filled blocks (the shades behind menus), the
// product-name backdrop of the main screen, and the message line.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

namespace console {

// Rows top to bottom, columns left to right filled with `code` in fg on bg. Leaves the
// colours at fg on bg and the cursor at column 1 of the row below `bottom`.
void fillBlock(Console& c, int top, int left, int bottom, int right, int fg, int bg, uint8_t code);

// The product-name pattern over rows 1-24; row 25 blank in 7 on 0.
void drawBackdrop(Console& c, int fg, int bg);

// The message line: row 25, where the tools say what came of a file operation (a record in
// use, a record deleted meanwhile) on whatever screen is shown. It is written into the
// cells, so neither the cursor nor the current colours move and nothing scrolls.
constexpr int messageRow = 25;

// What the message line is to say; nothing when `text` is empty.
struct Message {
  std::string text;
  bool problem = false;  // a fault (light red), else a note (yellow)
};

// `message` across the message line, the rest of the row blank; nothing for no text.
void showMessage(Console& c, const Message& message);

}  // namespace console
