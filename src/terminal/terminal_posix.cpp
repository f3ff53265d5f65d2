// The terminal end of the console: start and end, flushing the screen through the
// renderer, reading keys without using CPU while nothing happens, signals, the window's
// size, soft blink's clock, Shift alone, a door's idle limit and the bell.
#include "terminal/terminal.h"
#include "terminal/terminal_frames.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "terminal/terminal_io_posix.h"
#include "terminal/terminal_state.h"

namespace console {

namespace {

constexpr int flushIntervalMs = 50;
constexpr int exitTerminalGone = 128 + 1;  // as for a hang-up
constexpr int doorEscapeDelayMs = 200;     // a network may split a key's sequence
constexpr int shiftPollMs = 20;            // the Linux console's shift state, asked this often

// The kitty keyboard protocol: the query, and the mode pushed when it is answered: report
// all keys as escape codes (8, which reports the modifier keys alone), with their releases
// (2, so a held Shift is known) and the text each key types (16, whatever the layout).
constexpr const char* keyboardQuery = "\x1b[?u";
constexpr const char* keyboardPush = "\x1b[>26u";
constexpr const char* keyboardPop = "\x1b[<u";

double msPerTick() { return 1000.0 / 18.2; }

// The bytes that give the terminal back: the keyboard mode popped, attributes plain, the
// cursor shown at column 1 of row 25, autowrap on, the Linux console's bell as it was; then
// one line end, so the shell's prompt starts below the screen.
std::string restoreBytes(const TerminalState& t) {
  std::string bytes = t.keyboardModePushed ? keyboardPop : "";
  bytes += "\x1b[25;1H\x1b[0m\x1b[?25h\x1b[?7h";
  if (t.bellChanged) bytes += "\x1b[10]\x1b[11]";
  bytes += "\r\n";
  return bytes;
}

}  // namespace

// Gives the terminal back (where it still exists); the program may go on or end.
void restoreTerminal(TerminalState& t) {
  if (!t.active) return;
  t.active = false;
  tty::writeAll(t.outFd, restoreBytes(t));
  t.keyboardModePushed = false;
  if (!t.door) tty::leaveRawMode(t.inFd);
}

namespace {

// The terminal is given back at once; the program ends at the top, after the callers on
// the way have let go of what they hold (a compile's temporary files).
[[noreturn]] void endProgram(TerminalEnd e, int status) {
  restoreTerminal(e.state);
  tty::removeSignalHandlers();
  unwatchTerminal();
  throw ProgramEnd{status};
}

// A door's connection closing is its normal end; a terminal that goes is not.
int statusWhenGone(const TerminalState& t) { return t.door ? 0 : exitTerminalGone; }


// Asks the window's size; a terminal that does not tell is taken as large enough, and a
// door connection is 80 x 25 by definition.
void checkWindow(TerminalEnd e) {
  TerminalState& t = e.state;
  int rows = 0, columns = 0;
  const bool known = !t.door && tty::windowSize(t.outFd, rows, columns);
  t.windowRows = rows;
  t.windowColumns = columns;
  t.tooSmall = known && (rows < screenRows || columns < screenColumns);
}

// Raw mode, autowrap off and the keyboard mode where the terminal has it; the screen will
// be drawn afresh.
bool takeTerminal(TerminalEnd e) {
  TerminalState& t = e.state;
  if (!t.door && !tty::enterRawMode(t.inFd)) return false;
  t.active = true;
  invalidateShadow(t.render);
  t.render.cursorShown = true;  // unknown: the first frame hides it
  t.noticeShown = false;
  checkWindow(e);
  sendToTerminal(e, t.keyboardModeKnown ? std::string("\x1b[?7l") + keyboardPush : "\x1b[?7l");
  t.keyboardModePushed = t.keyboardModeKnown;
  return true;
}

void suspend(TerminalEnd e) {
  restoreTerminal(e.state);
  tty::suspendSelf();
  // A terminal that cannot be taken back has gone; the program cannot go on without it.
  if (!takeTerminal(e)) endProgram(e, exitTerminalGone);
  flushTerminal(e, false);
}

// Acts on the signals noted since the last look.
void actOnSignals(TerminalEnd e) {
  const tty::Signals noted = tty::takeSignals();
  if (noted.ending != 0) endProgram(e, e.state.door && noted.ending == SIGHUP ? 0 : 128 + noted.ending);
  if (noted.suspend) suspend(e);
  if (noted.resize) {
    // A resized or continued terminal may show anything: everything is drawn again.
    checkWindow(e);
    invalidateShadow(e.state.render);
    e.state.noticeShown = false;
  }
}

// With the kitty keyboard mode on, Ctrl-C and Ctrl-Z come as key reports, not as signals:
// they act as the signals would.
void actOnControlKeys(TerminalEnd e, size_t from) {
  for (size_t i = from; i < e.keys.size();) {
    if (e.keys[i] == ordinaryKey(3)) endProgram(e, 128 + SIGINT);
    if (e.keys[i] == ordinaryKey(26)) {
      e.keys.erase(e.keys.begin() + static_cast<std::ptrdiff_t>(i));
      suspend(e);
    } else {
      ++i;
    }
  }
}

// The terminal answered the keyboard query: the mode goes on now.
void noteKeyboardAnswer(TerminalEnd e) {
  TerminalState& t = e.state;
  if (t.keyboardModeKnown || t.decoder.keyboardFlags < 0 || t.profile.shift != ShiftSource::KittyQuery) return;
  t.keyboardModeKnown = true;
  sendToTerminal(e, keyboardPush);
  t.keyboardModePushed = true;
}


// How long a wait may last before something falls due: a lone Esc, soft blink's next
// change, a door's idle limit. -1: nothing.
int waitLimitMs(TerminalEnd e, int timeoutMs, int64_t now) {
  TerminalState& t = e.state;
  int64_t limit = timeoutMs;
  const auto cap = [&limit](int64_t ms) { limit = limit < 0 ? ms : std::min(limit, ms); };
  const int decoderWait = decoderWaitMs(t.decoder, t.input, now);
  if (decoderWait >= 0) cap(decoderWait);
  if (t.profile.blink == BlinkForm::Soft && !t.tooSmall && hasBlinkingCharacters(e.screen)) {
    cap(blinkHalfPeriodMs - now % blinkHalfPeriodMs);
  }
  if (t.idleLimitMs > 0) cap(std::max<int64_t>(0, t.lastActivityMs + t.idleLimitMs - now));
  return static_cast<int>(std::min<int64_t>(limit, INT_MAX));
}

void endWhenIdle(TerminalEnd e, int64_t now) {
  const TerminalState& t = e.state;
  if (t.idleLimitMs > 0 && now - t.lastActivityMs >= t.idleLimitMs) endProgram(e, 0);
}

// Whether a Shift key has gone down since `pressesBefore` was counted, or is down now.
bool shiftIsDown(TerminalEnd e, int pressesBefore) {
  TerminalState& t = e.state;
  if (t.keyboardModePushed) return t.decoder.shiftPresses != pressesBefore || t.decoder.shiftHeld;
  if (!t.linuxShift) return false;
  bool known = false;
  const bool down = tty::linuxShiftDown(t.inFd, known);
  t.linuxShift = known;
  return down;
}

}  // namespace

// Sends bytes; a terminal that has gone ends the program.
void sendToTerminal(TerminalEnd e, const std::string& bytes) {
  if (bytes.empty()) return;
  if (!tty::writeAll(e.state.outFd, bytes)) endProgram(e, statusWhenGone(e.state));
}

// The one real clock: monotonic milliseconds. Every write asks it whether 50 ms have passed
// since the oldest change not yet shown, so it must cost next to nothing: the coarse clock,
// a few milliseconds behind at most, which neither the 50 ms flush, the Esc delay, soft
// blink's 267 ms nor a pause notices, and several times cheaper to read than the exact one.
int64_t monotonicMs() {
  timespec now{};
#ifdef CLOCK_MONOTONIC_COARSE
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
#else
  clock_gettime(CLOCK_MONOTONIC, &now);
#endif
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string openTerminal(TerminalEnd e, const TerminalSetup& setup) {
  TerminalState& t = e.state;
  if (!setup.door && (::isatty(setup.inFd) == 0 || ::isatty(setup.outFd) == 0)) {
    return "standard input and output must be a terminal (run it in a terminal window of at least 80 x 25)";
  }
  ProfileInputs inputs = profileInputsFromEnvironment();
  inputs.charsetOption = setup.charset;
  inputs.coloursOption = setup.colours;
  inputs.blinkOption = setup.blink;
  inputs.door = setup.door;
  const ProfileChoice choice = chooseProfile(inputs);
  if (!choice.refusal.empty()) return choice.refusal;

  t.inFd = setup.inFd;
  t.outFd = setup.outFd;
  t.door = setup.door;
  t.profile = choice.profile;
  t.render.profile = choice.profile;
  t.input = KeyInput{choice.profile.input, setup.door,
                     escapeDelayFrom(std::getenv("ESCDELAY"), setup.door ? doorEscapeDelayMs : 50)};
  t.idleLimitMs = setup.door ? static_cast<int64_t>(std::max(0, setup.idleMinutes)) * 60000 : 0;
  t.lastActivityMs = monotonicMs();
  bool known = false;
  if (choice.profile.shift == ShiftSource::LinuxConsole) tty::linuxShiftDown(t.inFd, known);
  t.linuxShift = known;
  tty::installSignalHandlers();
  if (!takeTerminal(e)) {
    tty::removeSignalHandlers();
    return "the terminal refused raw mode";
  }
  watchTerminal(e.state);
  // Answered only by terminals that have the kitty keyboard protocol; read with the keys.
  if (!t.door && choice.profile.shift == ShiftSource::KittyQuery) sendToTerminal(e, keyboardQuery);
  return "";
}

void closeTerminal(TerminalEnd e) {
  try {
    flushTerminal(e, false);
  } catch (const ProgramEnd&) {
    // The terminal went while the last frame was being sent: it is given back already.
  }
  restoreTerminal(e.state);
  tty::removeSignalHandlers();
  unwatchTerminal();
}


void flushIfDue(TerminalEnd e) {
  TerminalState& t = e.state;
  if (!t.active) return;
  if (tty::signalsNoted()) actOnSignals(e);
  const int64_t now = monotonicMs();
  t.lastActivityMs = now;
  if (t.dirtySinceMs < 0) {
    t.dirtySinceMs = now;
  } else if (now - t.dirtySinceMs >= flushIntervalMs) {
    flushTerminal(e, t.render.cursorShown);
    // Ctrl-C comes as a key report in the kitty keyboard mode: look for it during long output.
    if (t.keyboardModePushed) readTerminalKeys(e, 0, t.render.cursorShown);
  }
}

void readTerminalKeys(TerminalEnd e, int timeoutMs, bool showCursor) {
  TerminalState& t = e.state;
  if (!t.active) return;
  actOnSignals(e);
  if (timeoutMs != 0) flushTerminal(e, showCursor);

  const int64_t before = monotonicMs();
  endWhenIdle(e, before);
  struct pollfd fds[2] = {{t.inFd, POLLIN, 0}, {tty::wakeFd(), POLLIN, 0}};
  const int ready = ::poll(fds, tty::wakeFd() >= 0 ? 2 : 1, waitLimitMs(e, timeoutMs, before));
  actOnSignals(e);

  const size_t queuedBefore = e.keys.size();
  const int64_t now = monotonicMs();
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
    uint8_t bytes[256];
    const ssize_t got = ::read(t.inFd, bytes, sizeof bytes);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) endProgram(e, statusWhenGone(t));
    if (got > 0) {
      t.lastActivityMs = now;
      decodeBytes(t.decoder, t.input, bytes, static_cast<size_t>(got), now, e.keys);
    }
  }
  decodeTimeout(t.decoder, t.input, now, e.keys);
  noteKeyboardAnswer(e);
  if (t.keyboardModePushed) actOnControlKeys(e, queuedBefore);
  // While the notice hides the screen, keys would act on what the user cannot see.
  if (t.tooSmall) e.keys.resize(std::min(e.keys.size(), queuedBefore));
  endWhenIdle(e, now);
}

void terminalPause(TerminalEnd e, int64_t lengthMs) {
  // The screen as it stands, even when a held Shift ends the pause at once: the list
  // scrolls past fast, not unseen.
  flushTerminal(e, false);
  readTerminalKeys(e, 0, false);  // what was typed before the pause joins the queue first
  const size_t waiting = e.keys.size();
  const int presses = e.state.decoder.shiftPresses;
  const int64_t deadline = monotonicMs() + lengthMs;
  for (;;) {
    if (e.keys.size() > waiting || shiftIsDown(e, presses)) return;
    const int64_t left = deadline - monotonicMs();
    if (left <= 0) return;
    const int64_t wait = e.state.linuxShift ? std::min<int64_t>(left, shiftPollMs) : left;
    readTerminalKeys(e, static_cast<int>(std::min<int64_t>(wait, INT_MAX)), false);
  }
}

void terminalTone(TerminalEnd e, int hertz, int ticks) {
  TerminalState& t = e.state;
  if (!t.active) return;
  if (hertz == 0 && ticks == 0) {
    // The bell character: one bell each, sent behind the screen's next frame, so a run
    // that rings for every find still sends one frame per room.
    t.pendingBells += t.bellChanged ? "\x1b[10]\x1b[11]\a" : "\a";
    t.bellChanged = false;
    if (t.dirtySinceMs < 0) t.dirtySinceMs = monotonicMs();
    return;
  }
  flushTerminal(e, t.render.cursorShown);  // the screen first, as the program drew it
  const int64_t now = monotonicMs();
  const auto lengthMs = static_cast<int64_t>(std::max(0, ticks) * msPerTick() + 0.5);
  if (!t.profile.linuxConsole) {
    // One bell for tones that follow each other without a pause (ErrorBeep's three).
    if (now >= t.toneEndsMs) sendToTerminal(e, "\a");
    t.toneEndsMs = std::max(now, t.toneEndsMs) + lengthMs;
    return;
  }
  // The Linux console sounds each tone at its pitch; tones follow one another, so this one
  // waits for the one still sounding.
  if (t.toneEndsMs > now) ::poll(nullptr, 0, static_cast<int>(t.toneEndsMs - now));
  if (hertz > 0 && lengthMs > 0) {
    sendToTerminal(e, "\x1b[10;" + std::to_string(hertz) + "]\x1b[11;" + std::to_string(lengthMs) + "]\a");
    t.bellChanged = true;
  }
  t.toneEndsMs = monotonicMs() + lengthMs;
}

void noteEndingSignals() { tty::installEndingSignalHandlers(); }

int endingSignalStatus() {
  const int signal = tty::endingSignalNoted();
  return signal == 0 ? 0 : 128 + signal;
}

}  // namespace console
