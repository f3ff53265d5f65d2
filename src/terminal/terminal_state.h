// The terminal end's state: what the console holds for it (Console::terminal) without
// knowing its fields, so that the tools compile against none of the terminal's headers.
#pragma once

#include <cstdint>
#include <string>

#include "terminal/key_decoder.h"
#include "terminal/renderer.h"
#include "terminal/terminal_profile.h"
#include "terminal/windows_console.h"

namespace console {

struct TerminalState {
  int inFd = 0;                   // the tty read from
  int outFd = 1;                  // the tty written to
  bool active = false;            // the terminal is taken and must be given back
  bool door = false;              // a door connection: no tty modes, no size query, 80 x 25
  TerminalProfile profile;        // what the terminal understands, chosen at start-up
  RenderState render;             // shadow of the terminal's cells and its colour state
  KeyDecoder decoder;             // state of a key sequence not yet complete
  KeyInput input;                 // what the typed bytes are (from the profile)
  bool keyboardModeKnown = false; // the terminal answered the kitty keyboard query
  bool keyboardModePushed = false; // the kitty keyboard mode is on now and must be popped
  bool linuxShift = false;        // the Linux console's shift state can be asked
  int64_t idleLimitMs = 0;        // door: an idle connection ends after this long, 0 never
  int64_t lastActivityMs = 0;     // door: the last key typed or screen written
  bool bellChanged = false;       // the Linux console's bell pitch or length was changed
  std::string pendingBells;       // bell characters rung since the last flush, sent with it
  int64_t dirtySinceMs = -1;      // monotonic time of the first write since the last flush
  int64_t toneEndsMs = 0;         // when the tone now sounding ends
  bool tooSmall = false;          // the window is smaller than 80 x 25: a notice is shown
  bool noticeShown = false;       // the notice is on the terminal now
  int windowRows = 0;             // the window's size as last asked, 0 when unknown
  int windowColumns = 0;
  ConsoleInputState consoleInput; // Windows: what the console's input records told
  int keysGoneDown = 0;           // Windows: keys gone down so far, Shift alone included
};

}  // namespace console
