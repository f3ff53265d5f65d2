// The terminal end's state: what the console holds for it (Console::terminal) without
// knowing its fields, so that the tools compile against none of the terminal's headers.
// What both ends keep for the shared policy (terminal.cpp) stands in TerminalState itself;
// what only one end keeps stands in that end's own part.
#pragma once

#include <cstdint>
#include <string>

#include "codec/key_decoder.h"
#include "codec/renderer.h"
#include "codec/telnet.h"
#include "codec/terminal_profile.h"
#include "codec/windows_console.h"
#include "terminal/frame_pacing.h"

namespace terminal {

// What the POSIX end keeps (terminal_posix.cpp): the tty or the door connection, the byte
// decoder, the kitty keyboard mode, the Linux console's shift state and bell.
struct PosixTerminal {
  int inFd = 0;                   // the tty read from
  int readFd = -1;                // inFd's terminal opened again to read without blocking
                                  // (tty::openReader); -1: inFd is read
  int outFd = 1;                  // the tty written to
  bool door = false;              // a door connection: no size query, 80 x 25 (or NAWS's)
  bool rawMode = false;           // the tty's mode was changed and must be given back
  codec::TelnetSession telnet;    // door: the telnet layer of the connection
  bool outputStalled = false;     // door: the caller stopped reading; no write waits again
  codec::KeyDecoder decoder;      // state of a key sequence not yet complete
  codec::KeyInput input;          // what the typed bytes are (from the profile)
  bool keyboardModeKnown = false; // the terminal answered the kitty keyboard query
  bool keyboardModePushed = false; // the kitty keyboard mode is on now and must be popped
  bool linuxShift = false;        // the Linux console's shift state can be asked
  bool linuxShiftWasDown = false; // Shift was down when it was last asked
  bool bellChanged = false;       // the Linux console's bell pitch or length was changed
  int64_t toneEndsMs = 0;         // when the tone now sounding ends
};

// What the Windows end keeps (terminal_win32.cpp): what the console's input records told.
struct WindowsTerminal {
  codec::ConsoleInputState consoleInput; // the window's size and whether it is too small
  int keysGoneDown = 0;           // keys gone down so far, Shift alone included
};

struct TerminalState {
  bool active = false;            // the terminal is taken and must be given back
  codec::TerminalProfile profile; // what the terminal understands, chosen at start-up
  codec::RenderState render;      // shadow of the terminal's cells and its colour state
  FramePacing pacing;             // whether the link has taken the last frame
  bool repeatProbe = false;       // REP waits for the start-up probe's answer (terminal/repeat_probe.h)
  int64_t idleLimitMs = 0;        // door: an idle connection ends after this long, 0 never
  int64_t lastActivityMs = 0;     // door: the last key typed or screen written
  std::string pendingBells;       // bell characters rung since the last flush, sent with it
  int64_t dirtySinceMs = -1;      // monotonic time of the first write since the last flush
  bool tooSmall = false;          // the window is smaller than 80 x 25: a notice is shown
  bool noticeShown = false;       // the notice is on the terminal now
  int windowRows = 0;             // the window's size as last asked, 0 when unknown
  int windowColumns = 0;
  screen::Screen shownScreen;     // soft blink: the screen as the last frame drew it, drawn
                                  // again as the terminal is given back (lastFrame)
#ifdef _WIN32
  WindowsTerminal windows;
#else
  PosixTerminal posix;
#endif
};

}  // namespace terminal
