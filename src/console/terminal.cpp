// The terminal end of the console: start and end, flushing the screen through the
// renderer, reading keys without using CPU while nothing happens, signals, the window's
// size and the bell.
#include "console/terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "console/console.h"
#include "console/terminal_io.h"

namespace console {

namespace {

// Only for the exit and terminate hooks, which have no other way to reach it: the console
// whose terminal is taken now.
Console* activeConsole = nullptr;

constexpr int flushIntervalMs = 50;
constexpr int exitTerminalGone = 128 + 1;  // as for a hang-up

double msPerTick() { return 1000.0 / 18.2; }

// The bytes that give the terminal back: cursor at the program's cursor, shown, plain
// attributes, autowrap on, the Linux console's bell as it was.
std::string restoreBytes(const Console& c) {
  std::string bytes = "\x1b[" + std::to_string(c.screen.row) + ";" + std::to_string(c.screen.column) + "H";
  bytes += "\x1b[0m\x1b[?25h\x1b[?7h";
  if (c.terminal.bellChanged) bytes += "\x1b[10]\x1b[11]";
  return bytes;
}

// Gives the terminal back (where it still exists); the program may go on or end.
void restore(Console& c) {
  TerminalState& t = c.terminal;
  if (!t.active) return;
  t.active = false;
  tty::writeAll(t.outFd, restoreBytes(c));
  if (!t.door) tty::leaveRawMode(t.inFd);
}

// The terminal is given back at once; the program ends at the top, after the callers on
// the way have let go of what they hold (a compile's temporary files).
[[noreturn]] void endProgram(Console& c, int status) {
  restore(c);
  tty::removeSignalHandlers();
  activeConsole = nullptr;
  c.end = End::Headless;
  throw ProgramEnd{status};
}

// Sends bytes; a terminal that has gone ends the program.
void send(Console& c, const std::string& bytes) {
  if (bytes.empty()) return;
  if (!tty::writeAll(c.terminal.outFd, bytes)) endProgram(c, exitTerminalGone);
}

// Asks the window's size; a terminal that does not tell is taken as large enough, and a
// door connection is 80 x 25 by definition.
void checkWindow(Console& c) {
  TerminalState& t = c.terminal;
  int rows = 0, columns = 0;
  const bool known = !t.door && tty::windowSize(t.outFd, rows, columns);
  t.windowRows = rows;
  t.windowColumns = columns;
  t.tooSmall = known && (rows < screenRows || columns < screenColumns);
}

// Raw mode and autowrap off; the screen will be drawn afresh.
bool takeTerminal(Console& c) {
  TerminalState& t = c.terminal;
  if (!t.door && !tty::enterRawMode(t.inFd)) return false;
  t.active = true;
  invalidateShadow(t.render);
  t.render.cursorShown = true;  // unknown: the first frame hides it
  t.noticeShown = false;
  checkWindow(c);
  send(c, "\x1b[?7l");
  return true;
}

void suspend(Console& c) {
  restore(c);
  tty::suspendSelf();
  // A terminal that cannot be taken back has gone; the program cannot go on without it.
  if (!takeTerminal(c)) endProgram(c, exitTerminalGone);
  flushTerminal(c, false);
}

// Acts on the signals noted since the last look.
void actOnSignals(Console& c) {
  const tty::Signals noted = tty::takeSignals();
  if (noted.ending != 0) endProgram(c, 128 + noted.ending);
  if (noted.suspend) suspend(c);
  if (noted.resize) {
    // A resized or continued terminal may show anything: everything is drawn again.
    checkWindow(c);
    invalidateShadow(c.terminal.render);
    c.terminal.noticeShown = false;
  }
}

void showNotice(Console& c) {
  TerminalState& t = c.terminal;
  if (t.noticeShown) return;
  // Autowrap on for the notice, so a narrow window still shows all of it.
  send(c, "\x1b[0m\x1b[2J\x1b[H\x1b[?7h" + windowTooSmallNotice(t.windowRows, t.windowColumns) + "\x1b[?7l");
  t.noticeShown = true;
  t.render.cursorRow = 0;
  t.render.cursorColumn = 0;
  t.render.fg = t.render.bg = t.render.blink = -1;
  invalidateShadow(t.render);
}

void restoreAtExit() {
  if (activeConsole != nullptr) restore(*activeConsole);
}

std::terminate_handler previousTerminate = nullptr;

void restoreAndTerminate() {
  restoreAtExit();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

bool envIs(const char* name, const char* value) {
  const char* setting = std::getenv(name);
  return setting != nullptr && std::strcmp(setting, value) == 0;
}

}  // namespace

// The one real clock: monotonic milliseconds. Every write asks it whether 50 ms have passed
// since the oldest change not yet shown, so it must cost next to nothing (no system call).
int64_t monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string windowTooSmallNotice(int rows, int columns) {
  return "Please make this window at least 80 x 25 (it is " + std::to_string(columns) + " x " +
         std::to_string(rows) + " now).";
}

std::string startTerminal(Console& c, const TerminalSetup& setup) {
  TerminalState& t = c.terminal;
  t.inFd = setup.inFd;
  t.outFd = setup.outFd;
  t.door = setup.door;
  if (!t.door && (::isatty(t.inFd) == 0 || ::isatty(t.outFd) == 0)) {
    return "standard input and output must be a terminal (run it in a terminal window of at least 80 x 25)";
  }
  t.escapeDelayMs = escapeDelayFrom(std::getenv("ESCDELAY"));
  t.linuxConsole = envIs("TERM", "linux");
  t.render.trueColour = envIs("COLORTERM", "truecolor") || envIs("COLORTERM", "24bit");
  tty::installSignalHandlers();
  if (!takeTerminal(c)) {
    tty::removeSignalHandlers();
    return "the terminal refused raw mode";
  }
  c.end = End::Terminal;
  activeConsole = &c;
  static bool hooked = false;
  if (!hooked) {
    std::atexit(restoreAtExit);
    previousTerminate = std::set_terminate(restoreAndTerminate);
    hooked = true;
  }
  return "";
}

void stopTerminal(Console& c) {
  if (c.end != End::Terminal) return;
  try {
    flushTerminal(c, false);
  } catch (const ProgramEnd&) {
    // The terminal went while the last frame was being sent: it is given back already.
  }
  restore(c);
  tty::removeSignalHandlers();
  activeConsole = nullptr;
  c.end = End::Headless;
}

void flushTerminal(Console& c, bool showCursor) {
  TerminalState& t = c.terminal;
  if (!t.active) return;
  t.dirtySinceMs = -1;
  if (t.tooSmall) {
    showNotice(c);
    send(c, t.pendingBells);
    t.pendingBells.clear();
    return;
  }
  std::string frame = renderFrame(t.render, c.screen, showCursor);
  frame += t.pendingBells;
  t.pendingBells.clear();
  send(c, frame);
}

void flushIfDue(Console& c) {
  TerminalState& t = c.terminal;
  if (!t.active) return;
  if (tty::signalsNoted()) actOnSignals(c);
  const int64_t now = monotonicMs();
  if (t.dirtySinceMs < 0) {
    t.dirtySinceMs = now;
  } else if (now - t.dirtySinceMs >= flushIntervalMs) {
    flushTerminal(c, t.render.cursorShown);
  }
}

void readTerminalKeys(Console& c, int timeoutMs, bool showCursor) {
  TerminalState& t = c.terminal;
  if (!t.active) return;
  actOnSignals(c);
  if (timeoutMs != 0) flushTerminal(c, showCursor);

  int waitMs = timeoutMs;
  const int decoderWait = decoderWaitMs(t.decoder, monotonicMs(), t.escapeDelayMs);
  if (decoderWait >= 0 && (waitMs < 0 || decoderWait < waitMs)) waitMs = decoderWait;
  struct pollfd fds[2] = {{t.inFd, POLLIN, 0}, {tty::wakeFd(), POLLIN, 0}};
  const int ready = ::poll(fds, tty::wakeFd() >= 0 ? 2 : 1, waitMs);
  actOnSignals(c);

  const size_t queuedBefore = c.keys.size();
  const int64_t now = monotonicMs();
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
    uint8_t bytes[256];
    const ssize_t got = ::read(t.inFd, bytes, sizeof bytes);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) endProgram(c, exitTerminalGone);
    if (got > 0) decodeBytes(t.decoder, bytes, static_cast<size_t>(got), now, t.escapeDelayMs, c.keys);
  }
  decodeTimeout(t.decoder, now, t.escapeDelayMs, c.keys);
  // While the notice hides the screen, keys would act on what the user cannot see.
  if (t.tooSmall) c.keys.resize(queuedBefore);
}

void terminalTone(Console& c, int hertz, int ticks) {
  TerminalState& t = c.terminal;
  if (!t.active) return;
  if (hertz == 0 && ticks == 0) {
    // The bell character: one bell each, sent behind the screen's next frame, so a run
    // that rings for every find still sends one frame per room.
    t.pendingBells += t.bellChanged ? "\x1b[10]\x1b[11]\a" : "\a";
    t.bellChanged = false;
    if (t.dirtySinceMs < 0) t.dirtySinceMs = monotonicMs();
    return;
  }
  flushTerminal(c, t.render.cursorShown);  // the screen first, as the program drew it
  const int64_t now = monotonicMs();
  const auto lengthMs = static_cast<int64_t>(std::max(0, ticks) * msPerTick() + 0.5);
  if (!t.linuxConsole) {
    // One bell for tones that follow each other without a pause (ErrorBeep's three).
    if (now >= t.toneEndsMs) send(c, "\a");
    t.toneEndsMs = std::max(now, t.toneEndsMs) + lengthMs;
    return;
  }
  // The Linux console sounds each tone at its pitch; tones follow one another, so this one
  // waits for the one still sounding.
  if (t.toneEndsMs > now) ::poll(nullptr, 0, static_cast<int>(t.toneEndsMs - now));
  if (hertz > 0 && lengthMs > 0) {
    send(c, "\x1b[10;" + std::to_string(hertz) + "]\x1b[11;" + std::to_string(lengthMs) + "]\a");
    t.bellChanged = true;
  }
  t.toneEndsMs = monotonicMs() + lengthMs;
}

}  // namespace console
