// libFuzzer target for the room picture display: any bytes, drawn from any starting
// cursor, must leave the cursor on the screen, ring a bounded number of bells and never
// crash, leak or read out of bounds (the sanitizers watch the rest).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/console.h"
#include "console/picture_drawing.h"

namespace {

bool onScreen(const console::Console& c) {
  return console::cursorRow(c) >= 1 && console::cursorRow(c) <= screen::screenRows &&
         console::cursorColumn(c) >= 1 && console::cursorColumn(c) <= screen::screenColumns;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static console::Console c = console::scriptConsole();
  c.screen = screen::Screen{};
  c.toneLog.clear();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first two bytes choose where the picture starts; a high bit leaves a character
  // waiting in column 80 as the console's own writing can.
  if (bytes.size() >= 2) {
    console::moveCursor(c, 1 + data[0] % screen::screenRows, 1 + data[1] % screen::screenColumns);
    if ((data[0] & 0x80) != 0) {
      console::moveCursor(c, console::cursorRow(c), screen::screenColumns);
      console::writeText(c, "#");
    }
    bytes.remove_prefix(2);
  }
  const screen::Screen start = c.screen;
  console::drawPictureBytes(c, bytes);
  if (!onScreen(c) || c.screen.pendingWrap || c.toneLog.size() > 16) std::abort();
  // Fed a byte at a time, the same picture must draw the same screen.
  static console::Console pieces = console::scriptConsole();
  pieces.screen = screen::Screen{};
  pieces.toneLog.clear();
  pieces.screen.row = start.row;
  pieces.screen.column = start.column;
  pieces.screen.pendingWrap = start.pendingWrap;
  pieces.screen.cells = start.cells;
  screen::PictureState picture = screen::beginPicture(pieces.screen);
  for (size_t at = 0; at < bytes.size(); ++at) screen::feedPictureBytes(pieces.screen, picture, bytes.substr(at, 1));
  screen::endPicture(pieces.screen, picture);
  console::ringPictureBells(pieces, picture);
  if (!(pieces.screen.cells == c.screen.cells) || pieces.screen.row != c.screen.row ||
      pieces.screen.column != c.screen.column) {
    std::abort();
  }
  // A second picture on top starts from the first one's cursor.
  console::drawPictureBytes(c, bytes.substr(bytes.size() / 2));
  if (!onScreen(c)) std::abort();
  return 0;
}
