// libFuzzer target for what the commands make of outside bytes: the link-file check takes
// any linkscrl.dat without fault and says so in printable ASCII only; and any picture,
// drawn and written out as show's ANSI picture, draws back into exactly the same cells.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/finding.h"
#include "console/console.h"
#include "console/picture_drawing.h"
#include "screen/screen_text.h"
#include "shell/check_links.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  std::vector<common::Finding> findings;
  shell::checkLinkLines("linkscrl.dat", bytes, findings);
  for (const common::Finding& f : findings) {
    for (const char ch : common::findingLine(f)) {
      if ((ch < 0x20 && ch != '\n') || ch > 0x7E) std::abort();
    }
  }

  static console::Console drawn = console::headlessConsole();
  static console::Console again = console::headlessConsole();
  drawn.screen = screen::Screen{};
  again.screen = screen::Screen{};
  console::drawPictureBytes(drawn, bytes);
  console::drawPictureBytes(again, screen::screenAns(drawn.screen));
  if (!(again.screen.cells == drawn.screen.cells)) std::abort();
  drawn.toneLog.clear();
  again.toneLog.clear();
  return 0;
}
