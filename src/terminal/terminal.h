// The terminal end of the console, as the console's dispatch (console/ends.cpp) calls it:
// raw mode, the renderer's shadow of what the terminal shows, reading and decoding the
// tty's bytes, resizes, signals and the bell. The only place in the program that touches
// the operating system's terminal. One policy for every system (terminal.cpp: frames due,
// the wait limit, the pause, the idle limit, the stop) over each system's end
// (terminal/terminal_platform.h): POSIX's (terminal_posix.cpp) and the Windows console's
// (terminal_win32.cpp: virtual-terminal output, keys from input records by
// codec/windows_console.h's rules, a control handler for Ctrl-C and the window's
// closing); what is said below of signals, Ctrl-Z, door mode and the kitty keyboard mode
// is POSIX's. The end's state is terminal/terminal_state.h; the console holds it without
// knowing its fields.
//
// Signals: raw mode keeps ISIG, so Ctrl-C and Ctrl-Z reach the program as SIGINT and
// SIGTSTP even while it is busy, and the kernel's own handling of them (flushing typed
// input) stays. Ctrl-\ is switched off as a signal key, so it cannot end the program with
// the terminal left raw. The handlers only note the signal and wake the wait; the
// program acts on it at its next wait or flush: Ctrl-C, SIGTERM, SIGHUP and SIGQUIT end
// it with the terminal restored (exit status 128 + the signal's number, so 130 for
// Ctrl-C), Ctrl-Z suspends it with the terminal restored and redraws on resume, a resize
// redraws. File writes hold these signals (common/files/signal_hold.h), so the program never
// ends in the middle of one. Ending means throwing ProgramEnd with the terminal restored.
// At every end (and at a suspend) the cursor goes to column 1 of row 25 and one line end
// follows, so what the shell prints next stands below the screen, which stays as it was.
//
// Door mode: standard input and output are a connection a BBS hands over (a socket, a
// pipe pair, a pty whose other settings are the BBS's). A terminal line is put in raw mode,
// as the terminal end's, and given back at every end; nothing else about the connection is
// changed or asked, and the window is 80 x 25. The bytes come through a telnet layer
// (codec/telnet.h) that drops telnet's commands, and a cell of code 255 goes as a blank.
// With --telnet the connection is one nobody has negotiated (inetd, a socket unit, socat):
// this side then negotiates as a telnet server at the start, waits up to a second for the
// client's terminal type (which chooses the profile as TERM would) and window size (which
// stands for the window's, resizes included), and sends code 255 as IAC IAC. The connection
// closing (end of input, a refused write, a hang-up) ends the program at once with status
// 0, as does an idle connection after the given minutes, and a connection whose output
// has not drained for as long (the caller stopped reading); a file write under way
// completes first (the signal hold), and a compile under way leaves the old link files.
//
// Shift alone: where the terminal answers the kitty keyboard protocol's query, its mode
// "report all keys as escape codes" (with key releases and the keys' text) is pushed, the
// reports are read as the same PC keys as the plain bytes (Ctrl-C and Ctrl-Z, which then
// come as reports instead of signals, act as the signals do), and the mode is popped
// whenever the terminal is given back; each press or repeat report of Shift ends one pause
// (shiftEndsPause). On the Linux console a pause asks the console's shift state instead.
#pragma once

#include <cstdint>
#include <string>

#include "screen/keys.h"
#include "screen/screen.h"

namespace terminal {

struct TerminalState;

// Thrown by the terminal end when the program must end now (Ctrl-C, SIGTERM, a hang-up, a
// terminal that has gone): the terminal is already given back; the top of the program ends
// with `status` once the callers on the way have let go of what they hold.
struct ProgramEnd {
  int status = 0;
};

// Where the terminal end reads and writes, and what stands there.
struct TerminalSetup {
  int inFd = 0;          // keys come from here
  int outFd = 1;         // the screen goes here
  bool door = false;     // a connection a BBS hands over (its settings are the BBS's own):
                         // raw mode only on a terminal line, the window taken as 80 x 25
  std::string charset{}; // --charset: "utf-8", "cp437", "" to let the profile choose
  std::string colours{}; // --colours: "16", "bold", "24bit", ""
  std::string blink{};   // --blink: "terminal", "soft", "off", ""
  int idleMinutes = 0;   // door: end after this many minutes without a key, 0 never
  bool telnet = false;   // door on a connection nobody negotiated: negotiate as a telnet server
};

// What the terminal end works on: its own state, the console's screen it shows and the
// console's queue that the typed keys go into.
struct TerminalEnd {
  TerminalState& state;
  const screen::Screen& screen;
  screen::KeyQueue& keys;
};

// Takes the terminal: for --telnet the negotiation first, the profile chosen
// (codec/terminal_profile.h), raw mode (a door's only on a terminal line), signal
// handlers, autowrap off, the kitty keyboard query where the profile asks
// it; the first flush clears the terminal and draws the screen. Returns a one-line refusal
// when standard input or output is not a terminal (and it is no door), when the terminal
// type cannot place the cursor, or when a VORLANE_ variable holds no valid value; it then
// touches nothing.
std::string openTerminal(TerminalEnd e, const TerminalSetup& setup);
// Gives the terminal back at any end, normal or not: the screen brought up to date, cursor
// where the program's cursor stands, shown, attributes reset, autowrap on, the mode (and a
// door's blocking writes) as it was. The screen is left as it is. Harmless when the terminal is given back already.
void closeTerminal(TerminalEnd e);
// Sends the screen's changes; the terminal cursor is shown at the program's cursor when
// `showCursor` is set, else hidden.
void flushTerminal(TerminalEnd e, bool showCursor);
// Called after writes: flushes when the oldest change not yet sent is 50 ms old or more.
void flushIfDue(TerminalEnd e);
// Waits up to `timeoutMs` (-1: no limit, 0: only looks) for the tty's bytes and queues
// the keys they make; a wait that may block flushes first. Handles resizes, resumes and
// hang-ups on the way, soft blink's changes, and a door's idle limit.
void readTerminalKeys(TerminalEnd e, int timeoutMs, bool showCursor);
// The terminal end's pause: up to `lengthMs`, over early when a key typed during it is
// queued or Shift alone ends it (where the terminal tells: kitty's reports by
// shiftEndsPause, the Linux console's state while it is down).
void terminalPause(TerminalEnd e, int64_t lengthMs);
// The bell, or on the Linux console a tone of that pitch and length; (0, 0) is the bell
// character.
void terminalTone(TerminalEnd e, int hertz, int ticks);
int64_t monotonicMs();

// For a command without a terminal that must not be cut off halfway (compile, which holds
// temporary files): from here on Ctrl-C, SIGTERM and SIGHUP (on Windows Ctrl-C, Ctrl-Break
// and the console's closing) only end the program where it looks for them, the console's
// next refresh on the headless end (console/console.h), after the callers on the way have
// let go of what they hold.
void noteEndingSignals();
// The exit status that a noted ending signal asks for (128 + the signal's number), 0 when
// none came.
int endingSignalStatus();

}  // namespace terminal
