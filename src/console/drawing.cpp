#include "console/drawing.h"

#include <string>

namespace console {

namespace {

const char* const backdropLineA =
    " Vorlane       Vorlane       Vorlane       Vorlane       Vorlane       Vorlane ";
const char* const backdropLineB =
    "        Vorlane       Vorlane       Vorlane       Vorlane       Vorlane        ";

}  // namespace

void fillBlock(Console& c, int top, int left, int bottom, int right, int fg, int bg, uint8_t code) {
  setColour(c, fg, bg);
  for (int row = top; row <= bottom; ++row) {
    moveCursor(c, row, left);
    writeLine(c, std::string(static_cast<size_t>(right - left + 1), static_cast<char>(code)));
  }
}

void drawBackdrop(Console& c, int fg, int bg) {
  moveCursor(c, 1, 1);
  setColour(c, fg, bg);
  for (int pair = 0; pair < 12; ++pair) {
    writeLine(c, backdropLineA);
    writeLine(c, backdropLineB);
  }
  writeText(c, backdropLineA);
  setColour(c, 7, 0);
  // A blank into column 80 of row 25 and a line end there: the screen scrolls up once, so
  // line B lands on the odd rows and row 25 comes in blank.
  writeLine(c, " ");
  setColour(c, 7, 0);
}

void showMessage(Console& c, const Message& message) {
  if (message.text.empty()) return;
  constexpr uint8_t problemColour = 12;  // light red on black
  constexpr uint8_t noteColour = 14;     // yellow on black
  std::string line = message.text.substr(0, static_cast<size_t>(screen::screenColumns));
  line.resize(static_cast<size_t>(screen::screenColumns), ' ');
  putText(c, line, messageRow, 1, message.problem ? problemColour : noteColour);
}

}  // namespace console
