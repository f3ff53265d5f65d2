// The screen reaches the terminal as differences against a shadow of what the terminal
// already shows: only changed cells are sent, with short cursor moves and colour changes
// only where the colour changes, the whole frame in one buffer.
//
// Every cell is drawn with explicit colours, never the terminal's defaults. The terminal
// profile (codec/terminal_profile.h) decides the form: foreground with SGR 30-37 / 90-97
// (brightness not through bold, which many terminals show as a heavier font instead), or
// 30-37 with SGR 1 as the PC's ANSI driver and the BBS terminals read it (attributes then
// cleared with SGR 0, which every such terminal knows), or each colour as its nearest of
// the 256 (SGR 38;5 / 48;5, out of reach of the user's 16-colour palette), or the exact VGA
// palette as 24-bit SGR; background 40-47; in the 16-colour forms brown as colour 130 of the
// 256 colours where they exist, since the palettes' colour 3 is a yellow; blinking as SGR 5 / 25, or drawn here (soft blink:
// the shadow then holds what the terminal shows, the character or its blank), or not at
// all. A full block is sent with its background in its own colour where the form can give
// it, which hides the seams some fonts leave around it. A blank shows only its background,
// so its foreground and blinking are never sent for it. Characters go as UTF-8 or as code
// page 437 bytes (screen/cp437.h). Where the terminal has REP (CSI n b), a glyph repeated
// in the same colours goes once with its count wherever that is shorter than its copies.
// Pure: bytes out, no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "codec/terminal_profile.h"

namespace codec {

struct RenderState {
  std::array<std::array<screen::Cell, screen::screenColumns>, screen::screenRows> shadow{}; // what the terminal shows
  bool shadowValid = false;     // false: the terminal's content is unknown, clear and draw all
  int cursorRow = 0;            // row the terminal cursor stands on, 0 when unknown
  int cursorColumn = 0;         // its column, 0 when unknown (the row may still be known)
  bool cursorShown = true;      // terminal cursor visibility as last set
  int fg = -1;                  // foreground 0-15 the terminal's attributes hold, -1 unknown
  int bg = -1;                  // background 0-7, -1 unknown
  int blink = -1;               // 1 blinking, 0 steady, -1 unknown
  int bold = -1;                // 1 bold, 0 not, -1 unknown (the SGR 1 form only)
  TerminalProfile profile;      // how cells become bytes, chosen once at start-up
  bool blinkShown = true;       // soft blink: blinking characters are shown now, else hidden
  std::vector<char> frameBytes; // room a frame's bytes are made in, kept from frame to frame
                                // so that a frame neither allocates nor clears it
};

// Half the PC's text blink period: characters shown, then hidden, each this long.
constexpr int blinkHalfPeriodMs = 267;

// Soft blink's phase at a time of the monotonic clock: blinking characters shown in the
// first half of each period, hidden in the second. Taken from the clock, not counted from
// frame to frame, so a late frame still shows the phase of its moment.
constexpr bool blinkShownAt(int64_t ms) { return (ms / blinkHalfPeriodMs) % 2 == 0; }

// How long from `ms` until that phase next turns: 1 to blinkHalfPeriodMs.
constexpr int64_t msUntilBlinkTurns(int64_t ms) { return blinkHalfPeriodMs - ms % blinkHalfPeriodMs; }

// Whether the screen holds a character that blinks (a blinking blank looks steady).
bool hasBlinkingCharacters(const screen::Screen& screen);

// The bytes that bring the terminal from the shadow to `screen`, and the cursor to the
// screen's cursor (shown) or hidden. Updates the shadow. Empty when nothing changed.
std::string renderFrame(RenderState& state, const screen::Screen& screen, bool showCursor);

// Forgets what the terminal shows: the next frame clears it and draws every cell.
void invalidateShadow(RenderState& state);

// Whether two cells look the same: blanks by their background alone.
bool looksSame(const screen::Cell& a, const screen::Cell& b);

// SGR 0, then the PC colours `fg` (0-15) on `bg` (0-7) in the profile's colour form, as a
// frame would set them.
std::string colourSgr(const TerminalProfile& profile, int fg, int bg);

// The shortest bytes that take the cursor from (fromRow, fromColumn) to (row, column);
// 0 for an unknown from-position. Never relies on the terminal wrapping or scrolling.
std::string cursorMove(int fromRow, int fromColumn, int row, int column);

}  // namespace codec
