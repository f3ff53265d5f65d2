// The screen reaches the terminal as differences against a shadow of what the terminal
// already shows: only changed cells are sent, with short cursor moves and colour changes
// only where the colour changes, the whole frame in one buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/screen.h"

namespace console {

struct RenderState {
  std::array<std::array<Cell, screenColumns>, screenRows> shadow{};  // what the terminal shows
  bool shadowValid = false;     // false: the terminal's content is unknown, draw everything
  int cursorRow = 0;            // where the terminal cursor stands, 0 when unknown
  int cursorColumn = 0;
  bool cursorShown = true;      // terminal cursor visibility as last set
  int sgrColour = -1;           // colour byte the terminal's attributes are set to, -1 unknown
  bool trueColour = false;      // 24-bit colours with the exact VGA palette
};

// The bytes that bring the terminal from the shadow to `screen`, and the cursor to the
// screen's cursor (shown) or hidden. Updates the shadow.
std::string renderFrame(RenderState& state, const Screen& screen, bool showCursor);

// Forgets what the terminal shows: the next frame clears it and draws every cell.
void invalidateShadow(RenderState& state);

}  // namespace console
