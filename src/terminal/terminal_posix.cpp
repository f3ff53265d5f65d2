// The POSIX end of the terminal: taking the tty (or a door connection) and giving it back,
// reading its bytes with a time limit through the key decoder (a door's through its telnet
// layer first), the signals, the window's size, Shift alone (the kitty keyboard mode or the
// Linux console's shift state), a door whose caller stopped reading, and the bell. The policy around it is the shared one (terminal.cpp).
#include "terminal/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "terminal/door_connection_posix.h"
#include "terminal/frame_pacing.h"
#include "terminal/paced_frame.h"
#include "terminal/repeat_probe.h"
#include "terminal/terminal_io_posix.h"
#include "terminal/terminal_platform.h"
#include "terminal/terminal_state.h"

namespace terminal {

namespace {

constexpr int exitTerminalGone = 128 + 1;  // as for a hang-up
constexpr int doorEscapeDelayMs = 200;     // a network may split a key's sequence
constexpr int shiftPollMs = 10;            // the Linux console's shift state, asked this often:
                                           // often enough that a short tap is seen
constexpr int doorRestoreWaitMs = 1000;    // how long the last bytes wait for a full connection

// The kitty keyboard protocol: the query, and the mode pushed when it is answered: report
// all keys as escape codes (8, which reports the modifier keys alone), with their releases
// (2, so a held Shift is known) and the text each key types (16, whatever the layout).
constexpr const char* keyboardQuery = "\x1b[?u";
constexpr const char* keyboardPush = "\x1b[>26u";
constexpr const char* keyboardPop = "\x1b[<u";
constexpr const char* versionQuery = "\x1b[>q";  // XTVERSION: the terminal's name and version

// Where the terminal's bytes are read: a descriptor that never blocks where there is one.
int readerOf(const PosixTerminal& p) { return p.readFd >= 0 ? p.readFd : p.inFd; }

// The bytes that give the terminal back after the last frame (lastFrame): the keyboard
// mode popped, attributes plain, the cursor shown at column 1 of row 25, autowrap on, the
// Linux console's bell as it was; then one line end, so the shell's prompt starts below the
// screen.
std::string restoreBytes(const PosixTerminal& p) {
  std::string bytes = p.keyboardModePushed ? keyboardPop : "";
  bytes += "\x1b[25;1H\x1b[0m\x1b[?25h\x1b[?7h";
  if (p.bellChanged) bytes += "\x1b[10]\x1b[11]";
  bytes += "\r\n";
  return bytes;
}

// Asks the window's size; a terminal that does not tell is taken as large enough, and a
// door connection is 80 x 25 by definition, unless a telnet client has reported its window.
void checkWindow(TerminalState& t) {
  const PosixTerminal& p = t.posix;
  int rows = p.telnet.windowRows, columns = p.telnet.windowColumns;
  const bool known = p.door ? rows > 0 && columns > 0 : tty::windowSize(p.outFd, rows, columns);
  t.windowRows = rows;
  t.windowColumns = columns;
  t.tooSmall = known && (rows < screen::screenRows || columns < screen::screenColumns);
}

// Raw mode, autowrap off and the keyboard mode where the terminal has it; the screen will
// be drawn afresh.
bool takeTerminal(TerminalState& t) {
  PosixTerminal& p = t.posix;
  // A door behind a pty (socat's pty, ssh -tt) needs raw mode as much as a terminal does.
  if (!p.door || ::isatty(p.inFd) != 0) {
    if (!tty::enterRawMode(p.inFd, p.door)) return false;
    p.rawMode = true;
  }
  if (p.door) tty::holdOutputNonBlocking(p.outFd);
  takeFrames(t);
  // Taken back after a suspend: answers on their way may have gone with the typed input.
  forgetLink(t.pacing, p.decoder.cursorReports);
  forgetCursorReports(p.decoder, monotonicMs() + silenceMs);
  checkWindow(t);
  sendToTerminal(t, p.keyboardModeKnown ? std::string("\x1b[?7l") + keyboardPush : "\x1b[?7l");
  p.keyboardModePushed = p.keyboardModeKnown;
  return true;
}

void suspend(TerminalEnd e) {
  restoreTerminal(e.state);
  tty::suspendSelf();
  // A terminal that cannot be taken back has gone; the program cannot go on without it.
  if (!takeTerminal(e.state)) endProgram(e.state, exitTerminalGone);
  flushTerminal(e, false);
}

// With the kitty keyboard mode on, Ctrl-C and Ctrl-Z come as key reports, not as signals,
// and from a door's caller Ctrl-C comes as its byte (or telnet's Interrupt Process): they
// act as the signals would. A door's caller has no shell to be suspended to: Ctrl-Z stays
// a key there.
void actOnControlKeys(TerminalEnd e, size_t from) {
  const bool suspends = e.state.posix.keyboardModePushed;
  for (size_t i = from; i < e.keys.size();) {
    if (e.keys[i] == screen::ordinaryKey(3)) endProgram(e.state, 128 + SIGINT);
    if (e.keys[i] == screen::ordinaryKey(26) && suspends) {
      e.keys.erase(e.keys.begin() + static_cast<std::ptrdiff_t>(i));
      suspend(e);
    } else {
      ++i;
    }
  }
}

// A resized or continued terminal may show anything: everything is drawn again.
void redrawAll(TerminalState& t) {
  checkWindow(t);
  invalidateShadow(t.render);
  t.noticeShown = false;
}

// A terminating signal ends the program (on a door a hang-up is its normal end).
[[noreturn]] void endBySignal(TerminalState& t, int signal) {
  // The keys that send these signals flush the typed input, answers on their way with it:
  // none is waited for.
  if (signal == SIGINT || signal == SIGQUIT) stopWaitingForLink(t.pacing);
  endProgram(t, t.posix.door && signal == SIGHUP ? 0 : 128 + signal);
}

void noteCursorReports(TerminalState& t, int64_t now);

// The answer to the last request still on its way is read before the terminal is given
// back, so that none arrives at whatever reads the terminal next (the shell's prompt): one
// round trip on a terminal that answers, and never past the request's release (an answer
// lost on the way is not waited for longer than a frame would be). A terminal that has not
// been answering is not waited for, nor one that has gone.
void takeAnswersOnTheirWay(TerminalState& t) {
  constexpr int longestWaitMs = 1000;
  PosixTerminal& p = t.posix;
  const int64_t until = std::min(monotonicMs() + longestWaitMs, t.pacing.releaseMs);
  screen::KeyQueue ignored;
  while (awaitingAnswer(t.pacing) && t.pacing.answering && !t.pacing.silent && !p.outputStalled) {
    const int64_t left = until - monotonicMs();
    struct pollfd in {p.inFd, POLLIN, 0};
    if (left <= 0 || ::poll(&in, 1, static_cast<int>(left)) <= 0) return;
    uint8_t bytes[256];
    const ssize_t got = ::read(readerOf(p), bytes, sizeof bytes);
    if (got <= 0) return;
    const size_t data = p.door ? doorData(t, bytes, static_cast<size_t>(got)) : static_cast<size_t>(got);
    decodeBytes(p.decoder, p.input, bytes, data, monotonicMs(), ignored);
    noteCursorReports(t, monotonicMs());
  }
}

// The answers read so far, for the pacing; the first of all is the start-up probe's.
void noteCursorReports(TerminalState& t, int64_t now) {
  const codec::KeyDecoder& d = t.posix.decoder;
  if (t.repeatProbe && d.cursorReports > t.pacing.answers && d.reportRow == repeatProbeRow) {
    settleRepeatProbe(t, repeatProven(d.reportRow, d.reportColumn));
  }
  noteAnswers(t.pacing, d.cursorReports, d.reportRow, d.reportColumn, now);
}

// The start-up's questions, in one write: the kitty keyboard query (answered only by the
// terminals that have the protocol; read with the keys; a BBS's door is never asked, a
// telnet client's terminal type is asked as TERM is), and where the type gives REP the
// probe (terminal/repeat_probe.h), whose answer the first frame waits for. Terminals
// answer in order, so the keyboard answer comes before the position's: one round trip.
std::string startQueries(TerminalState& t, const codec::ProfileChoice& choice) {
  PosixTerminal& p = t.posix;
  std::string queries = choice.profile.shift == codec::ShiftSource::KittyQuery ? keyboardQuery : "";
  // Who the terminal is, where its type cannot tell what it does with SGR 5 (xterm.js calls
  // itself xterm-256color); asked before the probe, so its answer comes before the probe's.
  if (choice.profile.shift == codec::ShiftSource::KittyQuery && !choice.blinkGiven) {
    queries += versionQuery;
    codec::expectVersionReport(p.decoder);
  }
  t.repeatProbe = choice.probeRepeat;
  if (t.repeatProbe) {
    t.profile.repeatCharacter = t.render.profile.repeatCharacter = false;
    const std::string probe = repeatProbeBytes(t.profile);
    noteProbeSent(t.pacing, static_cast<int64_t>(probe.size()), monotonicMs(), repeatProbeRow);
    expectCursorReport(p.decoder, t.pacing.releaseMs);
    queries += probe;
  }
  return queries;
}

// The terminal named itself: one known to ignore SGR 5 gets the program's blink.
void noteVersionAnswer(TerminalState& t) {
  PosixTerminal& p = t.posix;
  if (p.decoder.terminalName.empty() || t.profile.blink != codec::BlinkForm::Terminal) return;
  if (codec::ignoresBlinkByName(p.decoder.terminalName)) t.profile.blink = t.render.profile.blink = codec::BlinkForm::Soft;
}

// The terminal answered the keyboard query: the mode goes on now.
void noteKeyboardAnswer(TerminalState& t) {
  PosixTerminal& p = t.posix;
  if (p.keyboardModeKnown || p.decoder.keyboardFlags < 0 || t.profile.shift != codec::ShiftSource::KittyQuery) return;
  p.keyboardModeKnown = true;
  sendToTerminal(t, keyboardPush);
  p.keyboardModePushed = true;
}

// Waits for the tone still sounding to end, in the terminal's own wait: a hang-up, an
// ending signal or the idle limit end the program there as in any wait. A key waiting in
// the queue, or typed meanwhile, drops the tone instead (false): keys typed ahead never wait
// for tones, so a flood of keys that a menu rejects costs one tone at a time.
bool toneAfterTone(TerminalEnd e, int64_t endsMs) {
  const size_t queued = e.keys.size();
  if (queued > 0) return false;
  for (int64_t now = monotonicMs(); now < endsMs && e.state.active; now = monotonicMs()) {
    readTerminalKeys(e, static_cast<int>(endsMs - now), e.state.render.cursorShown);
    if (e.keys.size() > queued) return false;
  }
  return true;
}

}  // namespace

// --- what the shared policy asks of this end ----------------------------------------------

// On a door a write waits for a full connection up to the idle limit: a caller whose
// output has not drained for that long has stopped reading, which is a hang-up.
bool writeToTerminal(TerminalState& t, const std::string& bytes) {
  PosixTerminal& p = t.posix;
  switch (tty::writeAll(p.outFd, bytes, p.door && t.idleLimitMs > 0 ? t.idleLimitMs : -1)) {
    case tty::Written::All: return true;
    case tty::Written::Ending: endBySignal(t, tty::takeSignals().ending);
    case tty::Written::Stalled: p.outputStalled = true; return false;
    case tty::Written::Gone: return false;
  }
  return false;
}

// A door's connection closing is its normal end; a terminal that goes is not.
int statusWhenGone(const TerminalState& t) { return t.posix.door ? 0 : exitTerminalGone; }

// Gives the terminal back (where it still exists); the program may go on or end.
void restoreTerminal(TerminalState& t) {
  PosixTerminal& p = t.posix;
  if (!t.active) return;
  takeAnswersOnTheirWay(t);
  const std::string bytes = lastFrame(t) + restoreBytes(p);
  t.active = false;
  // A door's caller who stopped reading is not waited for again.
  tty::writeAll(p.outFd, bytes, !p.door ? -1 : p.outputStalled ? 0 : doorRestoreWaitMs);
  p.keyboardModePushed = false;
  if (p.rawMode) tty::leaveRawMode(p.inFd);
  p.rawMode = false;
  if (p.door) tty::releaseOutputNonBlocking(p.outFd);
}

bool eventsNoted() { return tty::signalsNoted(); }

void actOnEvents(TerminalEnd e) {
  const tty::Signals noted = tty::takeSignals();
  if (noted.ending != 0) endBySignal(e.state, noted.ending);
  if (noted.suspend) suspend(e);
  if (noted.resize) redrawAll(e.state);
}

void releaseEvents() { tty::removeSignalHandlers(); }

InputWait waitForInput(TerminalEnd e, int limitMs) {
  struct pollfd fds[2] = {{e.state.posix.inFd, POLLIN, 0}, {tty::wakeFd(), POLLIN, 0}};
  const int ready = ::poll(fds, tty::wakeFd() >= 0 ? 2 : 1, limitMs);
  const bool input = ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
  return input ? InputWait::Ready : InputWait::Nothing;
}

void takeInput(TerminalEnd e, InputWait wait, int64_t now) {
  TerminalState& t = e.state;
  PosixTerminal& p = t.posix;
  const size_t queuedBefore = e.keys.size();
  if (wait == InputWait::Ready) {
    uint8_t bytes[256];
    const ssize_t got = ::read(readerOf(p), bytes, sizeof bytes);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) endProgram(t, statusWhenGone(t));
    if (got > 0) {
      t.lastActivityMs = now;
      const size_t data = p.door ? doorData(t, bytes, static_cast<size_t>(got)) : static_cast<size_t>(got);
      decodeBytes(p.decoder, p.input, bytes, data, now, e.keys);
    }
  }
  if (p.telnet.windowChanged) {
    p.telnet.windowChanged = false;  // a telnet client's window changed: as a resize
    redrawAll(t);
  }
  decodeTimeout(p.decoder, p.input, now, e.keys);
  noteCursorReports(t, now);
  noteVersionAnswer(t);
  noteKeyboardAnswer(t);
  if (keysDuringOutput(t)) actOnControlKeys(e, queuedBefore);
  // While the notice hides the screen, keys would act on what the user cannot see.
  if (t.tooSmall) e.keys.resize(std::min(e.keys.size(), queuedBefore));
}

void lookAtLink(TerminalEnd e) {
  TerminalState& t = e.state;
  if (t.pacing.gauge == LinkGauge::Queue) {
    noteQueued(t.pacing, tty::queuedBytes(t.posix.outFd));
  } else if (awaitingAnswer(t.pacing)) {
    takeInput(e, waitForInput(e, 0), monotonicMs());  // the answer, if it is there, with any keys
  }
}

void expectAnswer(TerminalState& t) { expectCursorReport(t.posix.decoder, t.pacing.releaseMs); }

int inputDueMs(const TerminalState& t, int64_t now) { return decoderWaitMs(t.posix.decoder, t.posix.input, now); }

// Ctrl-C comes as a key report in the kitty keyboard mode, and as a byte from a door's caller.
bool keysDuringOutput(const TerminalState& t) { return t.posix.keyboardModePushed || t.posix.door; }

// Only a Shift key counts here: the other keys end a pause by being queued.
int keyDownCount(const TerminalState& t) { return t.posix.decoder.shiftReports; }

// Shift alone: kitty's reports by shiftEndsPause, the Linux console's state by its presses.
bool keyWentDown(TerminalState& t, int reportsBefore) {
  PosixTerminal& p = t.posix;
  if (p.keyboardModePushed) return shiftEndsPause(p.decoder, reportsBefore);
  if (!p.linuxShift) return false;
  // By its press, as a PC key: a Shift that goes down ends one pause; held, it ends no more.
  bool known = false;
  const bool down = tty::linuxShiftDown(p.inFd, known);
  p.linuxShift = known;
  return codec::shiftWentDown(p.linuxShiftWasDown, down);
}

// The Linux console tells of Shift only when asked: the pause asks every 10 ms.
int64_t pauseStepMs(const TerminalState& t, int64_t left) {
  return t.posix.linuxShift ? std::min<int64_t>(left, shiftPollMs) : left;
}

std::string bellBytes(TerminalState& t) {
  const bool changed = t.posix.bellChanged;
  t.posix.bellChanged = false;
  return changed ? "\x1b[10]\x1b[11]\a" : "\a";
}

void soundTone(TerminalEnd e, int hertz, int64_t lengthMs) {
  TerminalState& t = e.state;
  PosixTerminal& p = t.posix;
  const int64_t now = monotonicMs();
  if (!t.profile.linuxConsole) {
    // One bell for tones that follow each other without a pause (ErrorBeep's three).
    if (now >= p.toneEndsMs) sendToTerminal(t, "\a");
    p.toneEndsMs = std::max(now, p.toneEndsMs) + lengthMs;
    return;
  }
  // The Linux console sounds each tone at its pitch; tones follow one another, so this one
  // waits for the one still sounding, or is dropped for the keys (toneAfterTone).
  if (p.toneEndsMs > now && !toneAfterTone(e, p.toneEndsMs)) return;
  if (hertz > 0 && lengthMs > 0) {
    sendToTerminal(t, "\x1b[10;" + std::to_string(hertz) + "]\x1b[11;" + std::to_string(lengthMs) + "]\a");
    p.bellChanged = true;
  }
  p.toneEndsMs = monotonicMs() + lengthMs;
}

// --- what the console calls ---------------------------------------------------------------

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
  PosixTerminal& p = t.posix;
  const bool door = setup.door || setup.telnet;
  if (!door && (::isatty(setup.inFd) == 0 || ::isatty(setup.outFd) == 0)) {
    return "standard input and output must be a terminal (run it in a terminal window of at least 80 x 25)";
  }
  codec::ProfileChoice choice = chooseTerminalProfile(setup, nullptr, nullptr, "");
  if (!choice.refusal.empty()) return choice.refusal;

  p.inFd = setup.inFd;
  if (p.readFd >= 0) ::close(p.readFd);
  p.readFd = tty::openReader(p.inFd);
  p.outFd = setup.outFd;
  p.door = door;
  p.telnet = codec::TelnetSession{};
  p.outputStalled = false;
  t.idleLimitMs = door ? doorIdleLimitMs(setup.idleMinutes, std::getenv("VORLANE_IDLE_SECONDS")) : 0;
  tty::installSignalHandlers();  // SIGPIPE too, before the first byte goes to a connection
  std::string early;             // keys typed while the telnet client answered
  if (setup.telnet) {
    tty::holdOutputNonBlocking(p.outFd);
    negotiateTelnet(t, telnetAnswerWaitMs, early);
    p.telnet.windowChanged = false;  // taken as the window's size from the start
    choice = chooseTerminalProfile(setup, nullptr, nullptr, p.telnet.terminalType);
  }
  t.profile = choice.profile;
  t.render.profile = choice.profile;
  p.input = codec::KeyInput{choice.profile.input, door, codec::escapeDelayFrom(std::getenv("ESCDELAY"), door ? doorEscapeDelayMs : 50)};
  t.pacing = FramePacing{};
  t.pacing.gauge = choice.profile.pacedFrames ? tty::linkGauge(setup.outFd) : LinkGauge::None;
  t.lastActivityMs = monotonicMs();
  bool known = false;
  if (choice.profile.shift == codec::ShiftSource::LinuxConsole) tty::linuxShiftDown(p.inFd, known);
  p.linuxShift = known;
  if (!takeTerminal(t)) {
    tty::removeSignalHandlers();
    if (door) tty::releaseOutputNonBlocking(p.outFd);
    return "the terminal refused raw mode";
  }
  watchTerminal(t);
  sendToTerminal(t, startQueries(t, choice));
  const auto* earlyBytes = reinterpret_cast<const uint8_t*>(early.data());
  decodeBytes(p.decoder, p.input, earlyBytes, early.size(), t.lastActivityMs, e.keys);
  return "";
}

void noteEndingSignals() { tty::installEndingSignalHandlers(); }

int endingSignalStatus() {
  const int signal = tty::endingSignalNumber();
  return signal == 0 ? 0 : 128 + signal;
}
}  // namespace terminal
