#include "terminal/repeat_probe.h"

#include "terminal/frame_pacing.h"

namespace console {

std::string repeatProbeBytes() {
  // Cursor hidden, row 1 column 1, black on black, the full block (U+2588), REP 2.
  return std::string("\x1b[?25l\x1b[H\x1b[0;30;40m\xe2\x96\x88\x1b[2b") + cursorRequest;
}

bool repeatProven(int row, int column) { return row == 1 && column == 4; }

}  // namespace console
