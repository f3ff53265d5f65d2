#include "terminal/repeat_probe.h"

#include "codec/renderer.h"
#include "terminal/frame_pacing.h"

namespace terminal {

std::string repeatProbeBytes(const codec::TerminalProfile& profile) {
  // Cursor hidden, row 1 column 1, black on black, the full block (U+2588), REP 2.
  return "\x1b[?25l\x1b[H" + colourSgr(profile, 0, 0) + "\xe2\x96\x88\x1b[2b" + cursorRequest;
}

bool repeatProven(int row, int column) { return row == 1 && column == 4; }

}  // namespace terminal
