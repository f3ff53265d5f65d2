// The real terminal: raw mode, the renderer's shadow of what the terminal shows, reading
// and decoding the tty's bytes, resizes, signals and the bell. The only place in the
// program that touches the operating system's terminal.
#pragma once

#include <cstdint>
#include <string>

#include "console/key_decoder.h"
#include "console/renderer.h"

namespace console {

struct Console;

struct TerminalState {
  int inFd = 0;                   // the tty read from
  int outFd = 1;                  // the tty written to
  bool active = false;            // raw mode is on and the terminal must be restored
  RenderState render;             // shadow of the terminal's cells and its colour state
  KeyDecoder decoder;             // bytes of a key sequence not yet complete
  int escapeDelayMs = 50;         // how long a lone Esc waits for the rest of a sequence
  bool linuxConsole = false;      // TERM=linux: tones get their real pitch and length
  int64_t lastFlushMs = 0;        // monotonic time of the last flush
  int64_t toneEndsMs = 0;         // when the tone now sounding ends
  bool tooSmall = false;          // the window is smaller than 80 x 25: a notice is shown
};

// Puts the terminal in raw mode, installs the signal handlers and clears the terminal.
// Returns an error text when standard input or output is not a terminal.
std::string startTerminal(Console& c);
// Restores the terminal at a normal end: cursor where the program's cursor stands, shown,
// attributes reset, autowrap on, the mode as it was. The screen is left as it is.
void stopTerminal(Console& c);
// Sends the screen's changes; the terminal cursor is shown at the program's cursor when
// `showCursor` is set, else hidden.
void flushTerminal(Console& c, bool showCursor);
// Called after writes: flushes when the last flush is 50 ms old or more.
void flushIfDue(Console& c);
// Waits up to `timeoutMs` (-1: no limit) for the tty's bytes and queues the keys they
// make. Handles resizes, resumes and hang-ups on the way.
void readTerminalKeys(Console& c, int timeoutMs, bool showCursor);
// The bell, or on the Linux console a tone of that pitch and length.
void terminalTone(Console& c, int hertz, int ticks);
int64_t monotonicMs();

// For the fatal path: restores the terminal if it is active, wherever the program is.
bool restoreTerminalForExit();

}  // namespace console
