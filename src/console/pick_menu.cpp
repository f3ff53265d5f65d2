// PickMenu: a framed vertical list; the bar moves with Down and Up (and so with the
// capitals P and H, whose codes are those scan codes) and wraps at both ends.
#include "console/pick_menu.h"

#include <algorithm>

#include "console/frame.h"

namespace console {

namespace {

// The scan code of an extended key, else the code of the ordinary key.
uint8_t judgedCode(const std::string& key) { return static_cast<uint8_t>(key.back()); }

}  // namespace

int16_t PickMenu(Console& c, int top, int left, int itemFg, int frameFg, int bg, const std::vector<std::string>& items) {
  const int count = static_cast<int>(items.size());
  size_t longest = 0;
  for (const std::string& item : items) longest = std::max(longest, item.size());
  const int width = std::max(3, 3 + static_cast<int>(longest));
  const int right = left + width + 2;
  const int bottom = top + count + 1;
  drawFrame(c, top, left, bottom, right, frameFg, bg);

  std::vector<std::string> barTexts;
  for (const std::string& item : items) {
    std::string text = "  " + item;
    text.resize(static_cast<size_t>(width + 1), ' ');
    barTexts.push_back(text);
  }
  const uint8_t itemColour = screen::colourByte(itemFg, bg);

  int choice = 1;
  for (;;) {
    for (int i = 1; i <= count; ++i) {
      putText(c, barTexts[static_cast<size_t>(i - 1)], top + i, left + 1, i == choice ? barColour : itemColour);
    }
    for (;;) {
      const uint8_t code = judgedCode(waitForKey(c));
      if (code == screen::keyEnter) return static_cast<int16_t>(choice);
      if (code == screen::scan::down) {
        choice = choice == count ? 1 : choice + 1;
        break;
      }
      if (code == screen::scan::up) {
        choice = choice == 1 ? count : choice - 1;
        break;
      }
      ErrorBeep(c);
    }
  }
}

}  // namespace console
