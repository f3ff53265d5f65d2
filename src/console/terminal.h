// The real terminal: raw mode, the renderer's shadow of what the terminal shows, reading
// and decoding the tty's bytes, resizes, signals and the bell. The only place in the
// program that touches the operating system's terminal. On Windows the same operations
// stand over the console API instead (terminal_win32.cpp: virtual-terminal output, keys
// from input records by console/windows_console.h's rules, a control handler for Ctrl-C
// and the window's closing); what is said below of signals, Ctrl-Z, door mode and the
// kitty keyboard mode is POSIX's.
//
// Signals: raw mode keeps ISIG, so Ctrl-C and Ctrl-Z reach the program as SIGINT and
// SIGTSTP even while it is busy, and the kernel's own handling of them (flushing typed
// input) stays. Ctrl-\ is switched off as a signal key, so it cannot end the program with
// the terminal left raw. The handlers only note the signal and wake the wait; the
// program acts on it at its next wait or flush: Ctrl-C, SIGTERM, SIGHUP and SIGQUIT end
// it with the terminal restored (exit status 128 + the signal's number, so 130 for
// Ctrl-C), Ctrl-Z suspends it with the terminal restored and redraws on resume, a resize
// redraws. File writes hold these signals (common/signal_hold.h), so the program never
// ends in the middle of one. Ending means throwing ProgramEnd with the terminal restored.
// At every end (and at a suspend) the cursor goes to column 1 of row 25 and one line end
// follows, so what the shell prints next stands below the screen, which stays as it was.
//
// Door mode: standard input and output are a connection a BBS hands over (a socket, a
// pipe pair, a pty whose other settings are the BBS's). A terminal line is put in raw mode,
// as the terminal end's, and given back at every end; nothing else about the connection is
// changed or asked, and the window is 80 x 25. The bytes come through a telnet layer
// (console/telnet.h) that drops telnet's commands, and a cell of code 255 goes as a blank.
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
// whenever the terminal is given back. On the Linux console a pause asks the console's
// shift state instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/renderer.h"
#include "console/telnet.h"
#include "console/terminal_profile.h"
#include "console/windows_console.h"

namespace console {

struct Console;

struct TerminalState {
  int inFd = 0;                   // the tty read from
  int outFd = 1;                  // the tty written to
  bool active = false;            // the terminal is taken and must be given back
  bool door = false;              // a door connection: no size query, 80 x 25 (or NAWS's)
  bool rawMode = false;           // the tty's mode was changed and must be given back
  TelnetSession telnet;           // door: the telnet layer of the connection
  TerminalProfile profile;        // what the terminal understands, chosen at start-up
  RenderState render;             // shadow of the terminal's cells and its colour state
  KeyDecoder decoder;             // state of a key sequence not yet complete
  KeyInput input;                 // what the typed bytes are (from the profile)
  bool keyboardModeKnown = false; // the terminal answered the kitty keyboard query
  bool keyboardModePushed = false; // the kitty keyboard mode is on now and must be popped
  bool linuxShift = false;        // the Linux console's shift state can be asked
  int64_t idleLimitMs = 0;        // door: an idle connection ends after this long, 0 never
  int64_t lastActivityMs = 0;     // door: the last key typed or screen written
  bool outputStalled = false;     // door: the caller stopped reading; no write waits again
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

// Puts the console on the terminal end: for --telnet the negotiation first, the profile
// chosen (console/terminal_profile.h), raw mode (a door's only on a terminal line), signal
// handlers, autowrap off, the kitty keyboard query where
// the profile asks it; the first flush clears the terminal and draws the screen. Returns
// a one-line refusal when standard input or output is not a terminal (and it is no door),
// when the terminal type cannot place the cursor, or when a VORLANE_ variable holds no
// valid value; it then touches nothing.
std::string startTerminal(Console& c, const TerminalSetup& setup);
// Gives the terminal back at any end, normal or not: the screen brought up to date, cursor
// where the program's cursor stands, shown, attributes reset, autowrap on, the mode (and a
// door's blocking writes) as it was. The screen is left as it is; the console goes on headless. Harmless when the console
// is not on the terminal end.
void stopTerminal(Console& c);
// Sends the screen's changes; the terminal cursor is shown at the program's cursor when
// `showCursor` is set, else hidden.
void flushTerminal(Console& c, bool showCursor);
// Called after writes: flushes when the oldest change not yet sent is 50 ms old or more.
void flushIfDue(Console& c);
// Waits up to `timeoutMs` (-1: no limit, 0: only looks) for the tty's bytes and queues
// the keys they make; a wait that may block flushes first. Handles resizes, resumes and
// hang-ups on the way, soft blink's changes, and a door's idle limit.
void readTerminalKeys(Console& c, int timeoutMs, bool showCursor);
// The terminal end's pause: up to `lengthMs`, over early when a key typed during it is
// queued or a Shift key is down (where the terminal tells).
void terminalPause(Console& c, int64_t lengthMs);
// The bell, or on the Linux console a tone of that pitch and length; (0, 0) is the bell
// character.
void terminalTone(Console& c, int hertz, int ticks);
int64_t monotonicMs();

// The notice shown instead of the screen while the window is smaller than 80 x 25: its
// lines, wrapped at word boundaries to the window's width and centred in the window.
struct NoticeLine {
  int row = 1;       // where the line starts
  int column = 1;
  std::string text;  // the words of this line
};
std::vector<NoticeLine> windowTooSmallNotice(int rows, int columns);

}  // namespace console
