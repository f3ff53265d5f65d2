// The frame that the pacing lets go (terminal/frame_pacing.h), for every end that shows the
// screen: the terminal ends (terminal.cpp's flush) and the script end's model link
// (console/script_link.h).
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen.h"

namespace terminal {

struct TerminalState;

struct PacedFrame {
  std::string bytes;     // "" when nothing changed, or when the frame is held
  bool request = false;  // a cursor position request ends it: the caller awaits the answer
};

// The next frame, when the link takes one: the screen's changes against what the terminal
// holds, the bells rung since the last frame, and a cursor position request behind them
// where the pacing measures the link by its answers (unless `mayRequest` is false). Held
// (nothing sent, `held` noted) while the link has not taken the last frame; it then goes
// at a later flush, as the difference to the screen as it stands by then. A start-up probe
// still unanswered when the first frame may go has had no answer in time: no REP.
PacedFrame takeFrame(TerminalState& t, const screen::Screen& screen, bool showCursor, int64_t nowMs, bool mayRequest = true);

// The start-up probe's answer has come: REP on only where it proves the repeat.
void settleRepeatProbe(TerminalState& t, bool proven);

}  // namespace terminal
