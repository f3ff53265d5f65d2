/*
 * Reads a line key by key, keeping the caller's string and the screen cells in step.
 */
#include "console/edit_field.h"

#include "common/text/text.h"

namespace console {

int readKeyCode(Console& c) {
  const std::string key = pollKey(c);
  // Unsigned, so a byte above 127 does not turn negative.
  return key.empty() ? 0 : static_cast<uint8_t>(key[0]);
}

std::string editField(Console& c, std::string& text) {
  const size_t width = text.size();
  // Old text beyond `typed` stays: X typed over "ABC", then Enter, gives "XBC".
  size_t typed = 0;
  for (;;) {
    int code = 0;
    while (code == 0) {
      awaitKey(c);
      code = readKeyCode(c);
    }
    if (code == screen::keyEnter) break;
    if (code == screen::keyBackspace) {
      if (typed > 0) {
        const int column = cursorColumn(c);
        moveCursor(c, cursorRow(c), column - 1);
        writeText(c, " ");
        moveCursor(c, cursorRow(c), column - 1);
        --typed;
        text[typed] = ' ';
      }
      continue;
    }
    if (code >= 32 && code <= 126 && typed < width) {
      text[typed] = static_cast<char>(code);
      writeText(c, std::string(1, static_cast<char>(code)));
      ++typed;
    }
  }
  // Shortens the caller's string too; unless padded again, it gives the next call a narrower
  // field.
  text = common::trimTrailingBlanks(text);
  return text;
}

}  // namespace console
