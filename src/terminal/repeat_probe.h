// The start-up probe of REP (CSI n b). Many terminals call themselves xterm without doing
// what REP asks, or repeat only ASCII characters, which cuts the screen's shades and blocks
// short. So where the profile would use REP, the terminal is asked to show that it repeats
// a block glyph: the glyph, REP 2, then a cursor position request; the answer's column
// proves the repeat (column 4) or not (column 2, or no answer at all). The probe stands
// in row 1, black on black, and the first frame clears the terminal over it, so the user
// never sees it. It goes in the same write as the kitty keyboard query, whose answer comes
// before the position's: one round trip for both, which the first frame waits for (a
// request of the frame pacing, terminal/frame_pacing.h).
#pragma once

#include <string>

#include "codec/terminal_profile.h"

namespace terminal {

// The probe's bytes for a terminal of `profile` (UTF-8: REP is never used in code page
// 437), black on black in the profile's colour form, the request included.
std::string repeatProbeBytes(const codec::TerminalProfile& profile);
// Whether a cursor position report in answer to the probe proves the repeat.
bool repeatProven(int row, int column);

}  // namespace terminal
