// The screen reaches the terminal as differences against a shadow of what the terminal
// already shows: only changed cells are sent, with short cursor moves and colour changes
// only where the colour changes, the whole frame in one buffer.
//
// Every cell is drawn with explicit colours, never the terminal's defaults: foreground
// with SGR 30-37 / 90-97 (brightness never through bold, which many terminals show as a
// heavier font instead), background 40-47, blinking 5 / 25; or, with trueColour, the
// exact VGA palette as 24-bit SGR. A blank shows only its background, so its foreground
// and blinking are never sent for it. Pure: bytes out, no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/screen.h"

namespace console {

struct RenderState {
  std::array<std::array<Cell, screenColumns>, screenRows> shadow{};  // what the terminal shows
  bool shadowValid = false;     // false: the terminal's content is unknown, clear and draw all
  int cursorRow = 0;            // row the terminal cursor stands on, 0 when unknown
  int cursorColumn = 0;         // its column, 0 when unknown (the row may still be known)
  bool cursorShown = true;      // terminal cursor visibility as last set
  int fg = -1;                  // foreground 0-15 the terminal's attributes hold, -1 unknown
  int bg = -1;                  // background 0-7, -1 unknown
  int blink = -1;               // 1 blinking, 0 steady, -1 unknown
  bool trueColour = false;      // 24-bit colours with the exact VGA palette
};

// The bytes that bring the terminal from the shadow to `screen`, and the cursor to the
// screen's cursor (shown) or hidden. Updates the shadow. Empty when nothing changed.
std::string renderFrame(RenderState& state, const Screen& screen, bool showCursor);

// Forgets what the terminal shows: the next frame clears it and draws every cell.
void invalidateShadow(RenderState& state);

// Whether two cells look the same: blanks by their background alone.
bool looksSame(const Cell& a, const Cell& b);

// The shortest bytes that take the cursor from (fromRow, fromColumn) to (row, column);
// 0 for an unknown from-position. Never relies on the terminal wrapping or scrolling.
std::string cursorMove(int fromRow, int fromColumn, int row, int column);

}  // namespace console
