// Prints the cells a picture file leaves on the screen as the game shows it (the screen
// cleared, the picture drawn from the top left by the program's own interpreter), for the
// browser test to hold the pages against: one JSON array a row, each cell
// [glyph, foreground, background, blinking].
//   screen_cells FILE
#include <cstdio>
#include <memory>
#include <string>

#include "common/formats/json_lines.h"
#include "console/console.h"
#include "console/picture_drawing.h"
#include "screen/cp437.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screen_cells FILE\n");
    return 2;
  }
  auto c = std::make_unique<console::Console>(console::headlessConsole());
  console::clearScreen(*c);
  if (!console::drawPicturePath(*c, argv[1], argv[1])) {
    std::fprintf(stderr, "screen_cells: %s cannot be read\n", argv[1]);
    return 1;
  }
  std::string out;
  for (int row = 1; row <= screen::screenRows; ++row) {
    out += '[';
    for (int column = 1; column <= screen::screenColumns; ++column) {
      const screen::Cell& cell = screen::cellAt(c->screen, row, column);
      if (column > 1) out += ',';
      out += "[" + common::jsonString(screen::glyphUtf8(cell.ch)) + "," + std::to_string(cell.colour & 0x0F) + "," +
             std::to_string((cell.colour >> 4) & 0x07) + "," + ((cell.colour & 0x80) != 0 ? "true" : "false") + "]";
    }
    out += "]\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
