// The operating system's side of the terminal end, for terminal_posix.cpp: raw mode, whole
// writes, the window size, and the signal handlers that note a signal and wake the wait.
#pragma once

#include <cstdint>
#include <string>

#include "terminal/frame_pacing.h"

namespace terminal::tty {

// Raw mode on `fd`: no echo, no line editing, bytes as typed (no CR to LF), no output
// processing; ISIG kept for Ctrl-C and Ctrl-Z, Ctrl-\ switched off. For a door's line
// (`door`) Ctrl-Z is a key too: a door has no shell to resume it. The mode before is kept
// (the first call) for leaveRawMode. False when the mode cannot be set.
bool enterRawMode(int fd, bool door = false);
// The mode as it was before enterRawMode; harmless when the terminal is gone.
void leaveRawMode(int fd);

// A descriptor of its own for reading the terminal behind `fd`, which never blocks (its
// file's flags are this program's alone, unlike the one shared with the shell): when the
// kernel flushes typed input at a Ctrl-C between the poll that saw it and the read, the
// read then finds nothing instead of waiting for the next key while the signal waits
// behind it. -1 where `fd` is no terminal or its device cannot be opened again (reads then
// go to `fd`, as a socket's may: nothing flushes a socket).
int openReader(int fd);

// How a write ended.
enum class Written {
  All,      // every byte taken
  Gone,     // the terminal or connection has gone (EIO, EPIPE, hang-up)
  Stalled,  // it took nothing for the whole stall limit: the other end has stopped reading
  Ending,   // a terminating signal came while the write waited for room
};

// All the bytes, in as few writes as the terminal takes. On a descriptor that does not
// block (see holdOutputNonBlocking) a full connection is waited for, up to `stallLimitMs`
// without a byte taken (-1: no limit), and a terminating signal stops the wait.
Written writeAll(int fd, const std::string& bytes, int64_t stallLimitMs = -1);

// Whether `fd` takes bytes again within `limitMs` (-1: no limit; 0: only looks): false when
// its output has not drained in that time, or a terminating signal came (see
// endingSignalNoted). The check behind a stalled connection, for anyone who needs to know
// whether the other end still reads.
bool awaitDrain(int fd, int64_t limitMs);

// Writes to `fd` return at once when the connection is full, so that a caller who stops
// reading cannot hold the program in a write; releaseOutputNonBlocking puts the flags back
// as they were (the descriptor is shared with whoever started the program).
void holdOutputNonBlocking(int fd);
void releaseOutputNonBlocking(int fd);

// How the link behind `fd` shows that it has taken a frame (terminal/frame_pacing.h): a
// socket by its queue (where the system tells it), a terminal by its answers, anything else
// (a pipe, a file) not at all.
LinkGauge linkGauge(int fd);
// The bytes a socket still holds, not yet taken by the other end; 0 when it does not tell.
int64_t queuedBytes(int fd);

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
// Whether a terminating signal has been noted (it is not taken).
bool endingSignalNoted();
// The ending signal noted, 0 for none; it stays noted.
int endingSignalNumber();
// Stops the program as Ctrl-Z would without a handler; returns when it is continued.
void suspendSelf();

}  // namespace terminal::tty
