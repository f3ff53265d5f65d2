// MenuBar: a framed single row of words; the bar moves with Right and Left (and so with
// the capitals M and K) and wraps at both ends. It redraws its row through the cursor.
#include "console/menu_bar.h"

#include "console/frame.h"

namespace console {

// Cuts the text at its blanks into padded items, sizes a frame to them, then redraws the row after
// each move of the bar until Enter returns the choice, counted from 1.
std::vector<std::string> splitMenuBarItems(const std::string& itemText) {
  std::vector<std::string> items;
  std::string rest = itemText;
  while (rest.size() >= 2) {
    const size_t blank = rest.find(' ');
    if (blank == std::string::npos) {
      items.push_back(std::string(1, ' ').append(rest).append(1, ' '));
      break;
    }
    // The blank found is copied too, as the item's trailing one.
    items.push_back(std::string(1, ' ').append(rest, 0, blank + 1));
    rest = rest.substr(blank + 1);
  }
  return items;
}

int16_t MenuBar(Console& c, int top, int left, int itemFg, int frameFg, int bg, const std::string& itemText) {
  const std::vector<std::string> items = splitMenuBarItems(itemText);
  const int count = static_cast<int>(items.size());
  int total = 0;
  for (const std::string& item : items) total += static_cast<int>(item.size());
  // Two blanks part neighbours: "Yes No" gives items of 5 and 4, width 12 and right = left + 14,
  // one blank column inside each side.
  const int width = total + 2 * count - 1;
  const int right = left + width + 2;

  int choice = 1;
  drawFrame(c, top, left, top + 2, right, frameFg, bg);
  for (;;) {
    moveCursor(c, top + 1, left + 2);
    for (int i = 1; i <= count; ++i) {
      const std::string& item = items[static_cast<size_t>(i - 1)];
      if (i < count) {
        if (i == choice) setColour(c, 0, 7); else setColour(c, itemFg, bg);
        writeText(c, item);
        // Back to the plain colours, so that the bar does not spread over the gap.
        setColour(c, itemFg, bg);
        writeText(c, "  ");
      } else {
        // Needs no else: the item before left the plain colours set, and a sole item is always the
        // choice.
        if (i == choice) setColour(c, 0, 7);
        writeLine(c, item);
      }
    }
    for (;;) {
      const auto code = static_cast<uint8_t>(waitForKey(c).back());
      if (code == screen::keyEnter) return static_cast<int16_t>(choice);
      // Without items the arrows only beep, and choice stays 1.
      if (count > 0 && code == screen::scan::right) {
        choice = choice == count ? 1 : choice + 1;
        break;
      }
      if (count > 0 && code == screen::scan::left) {
        choice = choice == 1 ? count : choice - 1;
        break;
      }
      // No break here: the row is unchanged, so only another key is awaited.
      ErrorBeep(c);
    }
  }
}

}  // namespace console
