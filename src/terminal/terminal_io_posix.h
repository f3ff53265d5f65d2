// The operating system's side of the terminal end, for terminal.cpp: raw mode, whole
// writes, the window size, and the signal handlers that note a signal and wake the wait.
#pragma once

#include <string>

namespace console::tty {

// Raw mode on `fd`: no echo, no line editing, bytes as typed (no CR to LF), no output
// processing; ISIG kept for Ctrl-C and Ctrl-Z, Ctrl-\ switched off. The mode before is
// kept (the first call) for leaveRawMode. False when the mode cannot be set.
bool enterRawMode(int fd);
// The mode as it was before enterRawMode; harmless when the terminal is gone.
void leaveRawMode(int fd);

// All the bytes, in as few writes as the terminal takes. False when the terminal is gone
// (EIO, EPIPE, hang-up).
bool writeAll(int fd, const std::string& bytes);

// The window's size; false when the terminal does not tell (then any size is taken).
bool windowSize(int fd, int& rows, int& columns);

// Whether a Shift key is down on the Linux console (its shift state); false where `fd` is
// no virtual console, which `known` then tells.
bool linuxShiftDown(int fd, bool& known);

// Signals noted since the last takeSignals.
struct Signals {
  int ending = 0;        // SIGINT, SIGTERM, SIGHUP or SIGQUIT: the first that came, else 0
  bool suspend = false;  // Ctrl-Z
  bool resize = false;   // the window changed size, or the program was continued
};

void installSignalHandlers();
// Only the ending signals, for a command without a terminal.
void installEndingSignalHandlers();
void removeSignalHandlers();
// Becomes readable when a signal has been noted, so a poll on it wakes the wait.
int wakeFd();
Signals takeSignals();
// Whether a signal has been noted, without a system call (for the checks after writes).
bool signalsNoted();
// The ending signal noted, 0 for none; it stays noted.
int endingSignalNoted();
// Stops the program as Ctrl-Z would without a handler; returns when it is continued.
void suspendSelf();

}  // namespace console::tty
