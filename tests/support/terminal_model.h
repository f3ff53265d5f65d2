// A small model of the terminal at the other end, for tests that look at the program's
// bytes: 80 x 25 cells, autowrap off (as the program sets it), the cursor moves and SGR
// forms the renderer may use, the bell, REP (CSI n b: the character just drawn, n times more),
// characters read as UTF-8 or as code page 437. It notes as a fault anything a renderer
// must never send: a control byte the terminal would obey (other than ESC, BEL, CR and LF), a
// line feed that would scroll, bold where the form has no bold, colours outside the PC's
// sixteen, sequences it does not know, a parameter that is not a plain number, the cursor
// off the screen, REP where the profile has none, REP that does not follow a character
// directly (terminals differ on what a sequence in between leaves to repeat) or that would
// repeat past the last column. Bytes may come in any pieces: an incomplete tail waits for
// the next. Nothing it is sent makes it throw: every fault lands in `faults`. Cursor
// position requests (DSR 6) are counted, and answered where the model answers them; what
// REP does can be set to what real terminals do: repeat any character, only ASCII ones, or
// nothing.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen/screen.h"
#include "codec/terminal_profile.h"

namespace testing_support {

struct ModelCell {
  uint8_t code = ' ';   // the code page 437 code shown
  int fg = -1;          // PC colour 0-15 as the terminal shows it; -1 its default
  int bg = -1;          // PC colour 0-15; -1 its default
  bool blink = false;   // SGR 5
};

enum class Repeats : uint8_t {
  All,        // REP repeats the character just drawn, whatever it is
  AsciiOnly,  // only an ASCII character (tmux 3.3a and others): after any other, nothing
  Nothing,    // REP is ignored
};

struct TerminalModel {
  codec::Charset charset = codec::Charset::Utf8;  // how bytes 128-255 are read
  bool boldAllowed = false;                           // SGR 1 is a fault unless allowed
  bool repeatAllowed = false;                         // REP is a fault unless allowed
  Repeats repeats = Repeats::All;                     // what REP does here
  bool answersCursorRequests = false;                 // DSR 6 is answered (into `answers`)
  int cursorRequests = 0;                             // DSR 6 seen
  int bells = 0;                                      // BEL rung
  std::string answers;                                // what the terminal says back, not yet sent
  std::vector<std::vector<ModelCell>> cells =
      std::vector<std::vector<ModelCell>>(screen::screenRows, std::vector<ModelCell>(screen::screenColumns));
  int row = 1, column = 1;
  int fg = -1;              // colour as set: PC 0-15 (-1 default); brightened by bold when basic
  bool fgBasic = false;     // set by SGR 30-37, so bold brightens it
  int bg = -1;
  bool bold = false, blink = false;
  bool cursorShown = true;
  int lastCode = -1;        // the character drawn by the last bytes, -1 after anything else
  bool pastLastColumn = false;  // a character was drawn in the last column: the cursor is
                                // stuck there, and what follows overwrites it
  std::set<std::pair<int, int>> written;  // cells written since the last clearWritten
  std::vector<std::string> controls;      // private-mode and keyboard sequences, as "?25l", ">26u"
  std::vector<std::string> faults;        // what a renderer must never send
  std::set<int> paletteColours;           // colours sent in the forms the user's 16-colour
                                          // palette decides: SGR 30-37, 40-47, 90-97, and
                                          // 38;5;n / 48;5;n below 16 (as 38005, 48012)
  std::string pending;                    // an incomplete sequence or character
};

// A model for the profile's bytes: its character set, bold allowed in the SGR 1 form.
TerminalModel modelFor(const codec::TerminalProfile& profile);

void feed(TerminalModel& m, const std::string& bytes);

// "" when the model shows the screen as a terminal of `profile` must show it and was sent
// no fault, else the first difference (with the screen) or the first fault:
// every glyph (a control code on a code page 437 terminal as any printable look-alike),
// every background (a full block's in its own colour where the form can give it), and the
// foreground and blinking of every cell that is not a blank; with soft blink, a blinking
// character as itself or a blank by the phase (`blinkShown`).
std::string screenDifference(const TerminalModel& m, const screen::Screen& screen,
                             const codec::TerminalProfile& profile, bool blinkShown = true);
void clearWritten(TerminalModel& m);

// The codes of a row as a byte string, and whether any row holds `text`.
std::string rowCodes(const TerminalModel& m, int row);
bool shows(const TerminalModel& m, const std::string& text);

}  // namespace testing_support
