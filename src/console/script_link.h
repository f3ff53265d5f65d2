// The script end's model link (console/script.h, ScriptLink): the frames a terminal end
// would send, paced by the same rule (terminal/frame_pacing.h) on the virtual clock, so that
// tests can set the drain rate and whether requests are answered, and look at every frame.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace console {

// Attaches `link` behind the script end's screen, as a terminal of the default profile
// would see it: from now on refreshes, waits and pauses send frames through it.
void attachScriptLink(Console& c, const ScriptLink& link);

// --- for the script end's dispatch (console/ends.cpp) --------------------------------------

bool scriptLinked(const Console& c);
// A frame, where the link takes one now.
void scriptFlush(Console& c, bool showCursor);
// The virtual clock runs to `untilMs`, frames going as the link takes them.
void runScriptClock(Console& c, int64_t untilMs, bool showCursor);
// The virtual clock runs until the screen has reached the terminal (as a pause waits).
void settleScriptLink(Console& c, bool showCursor);

}  // namespace console
