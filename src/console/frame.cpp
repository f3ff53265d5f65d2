// drawFrame and ErrorBeep: the parts that both menus share.
#include "console/frame.h"

#include <algorithm>
#include <string>

namespace console {

namespace {
// Builds each row of a box from code page 437 double-line characters as one string put at a given
// row and column, and sounds three tones in turn.
constexpr char topLeft = static_cast<char>(201), topRight = static_cast<char>(187);
constexpr char bottomLeft = static_cast<char>(200), bottomRight = static_cast<char>(188);
constexpr char horizontal = static_cast<char>(205), vertical = static_cast<char>(186);
}  // namespace

void drawFrame(Console& c, int top, int left, int bottom, int right, int fg, int bg) {
  const uint8_t colour = screen::colourByte(fg, bg);
  // Columns between the two sides: left 5 and right 20 give 14. The clamp keeps a negative
  // difference from becoming a huge size_t.
  const auto inner = static_cast<size_t>(std::max(0, right - left - 1));
  putText(c, topLeft + std::string(inner, horizontal) + topRight, top, left, colour);
  // The blanks between the sides overwrite whatever stood there.
  for (int row = top + 1; row <= bottom - 1; ++row) {
    putText(c, vertical + std::string(inner, ' ') + vertical, row, left, colour);
  }
  putText(c, bottomLeft + std::string(inner, horizontal) + bottomRight, bottom, left, colour);
}

void ErrorBeep(Console& c) {
  tone(c, 1000, 1);
  tone(c, 1500, 1);
  tone(c, 600, 1);
}

}  // namespace console
