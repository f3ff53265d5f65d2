#include "console/read_line.h"

#include <vector>

#include "common/text/text.h"

namespace console {

const char* const readLineComplaint = "Type one value only; put text that holds a comma in double quotes.";

bool isSingleItem(const std::string& line) {
  std::string rest;
  common::takeItem(line, rest);
  return rest.find_first_not_of(' ') == std::string::npos;
}

namespace {

// Where each echoed character stood, so Backspace can take it back even after the echo
// wrapped to the next row or scrolled the screen.
struct EchoPosition {
  int row;
  int column;
  uint64_t scrolls;  // the screen's scroll count when it was written
};

std::string typeLine(Console& c) {
  std::string line;
  std::vector<EchoPosition> echoed;
  for (;;) {
    awaitKey(c, true);
    const std::string key = pollKey(c);
    if (key.empty() || key[0] == '\0') continue;  // extended keys have no meaning here
    const auto code = static_cast<uint8_t>(key[0]);
    if (code == screen::keyEnter) return line;
    if (code == screen::keyBackspace) {
      if (line.empty()) continue;
      const EchoPosition at = echoed.back();
      echoed.pop_back();
      line.pop_back();
      const auto shift = static_cast<int>(c.screen.scrolls - at.scrolls);
      const int row = at.row - shift;
      if (row >= 1) {
        putText(c, " ", row, at.column, currentColour(c.screen));
        moveCursor(c, row, at.column);
      }
      continue;
    }
    const bool printable = (code >= 32 && code <= 126) || code >= 128;
    if (!printable || line.size() >= readLineLimit) continue;
    if (c.screen.pendingWrap) lineEnd(c.screen);
    echoed.push_back(EchoPosition{c.screen.row, c.screen.column, c.screen.scrolls});
    line += static_cast<char>(code);
    writeText(c, key.substr(0, 1));
  }
}

}  // namespace

std::string readLine(Console& c, const std::string& prompt, bool mark) {
  for (;;) {
    writeText(c, prompt);
    if (mark) writeText(c, "? ");
    const std::string line = typeLine(c);
    writeLine(c, "");
    refresh(c);
    std::string rest;
    std::string item = common::takeItem(line, rest);
    if (rest.find_first_not_of(' ') == std::string::npos) return item;
    writeLine(c, readLineComplaint);
  }
}

}  // namespace console
