// The terminal end's one policy, the same on every system: a frame of the screen's changes
// (or the too-small notice) sent with the bells rung since the last one, at every wait and
// at least every 50 ms of long output; soft blink's phase chosen by the clock; how long a
// wait may last before something falls due; the pause; a door's idle limit; and how the end
// stops. Frames go no faster than the link takes them (terminal/frame_pacing.h). What differs by system (reading with a time limit, the events, restoring the
// terminal, the tones) each system's end gives (terminal/terminal_platform.h).
#include "terminal/terminal.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>

#include "codec/renderer.h"
#include "terminal/frame_pacing.h"
#include "terminal/paced_frame.h"
#include "terminal/terminal_platform.h"
#include "terminal/terminal_state.h"
#include "codec/window_notice.h"

namespace terminal {

namespace {

// The environment's part of the profile's inputs (the options are the caller's): read here,
// so that the codec stays pure.
codec::ProfileInputs profileInputsFromEnvironment() {
  codec::ProfileInputs in;
  in.term = std::getenv("TERM");
  in.colorTerm = std::getenv("COLORTERM");
  in.termProgram = std::getenv("TERM_PROGRAM");
  in.charsetVariable = std::getenv("VORLANE_CHARSET");
  in.coloursVariable = std::getenv("VORLANE_COLOURS");
  in.blinkVariable = std::getenv("VORLANE_BLINK");
  in.repeatVariable = std::getenv("VORLANE_REP");
  in.pacingVariable = std::getenv("VORLANE_PACING");
  return in;
}

constexpr int flushIntervalMs = 50;

double msPerTick() { return 1000.0 / 18.2; }

// Only for the exit and terminate hooks, which have no other way to reach it: the terminal
// taken now.
TerminalState* watchedTerminal = nullptr;
std::terminate_handler previousTerminate = nullptr;

void restoreAtExit() {
  if (watchedTerminal != nullptr) restoreTerminal(*watchedTerminal);
}

void restoreAndTerminate() {
  restoreAtExit();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

void unwatchTerminal() { watchedTerminal = nullptr; }

// The too-small notice in place of the screen, sent once until the screen is drawn again.
void showNotice(TerminalState& t) {
  if (t.noticeShown) return;
  std::string bytes = "\x1b[0m\x1b[2J";
  for (const codec::NoticeLine& line : codec::windowTooSmallNotice(t.windowRows, t.windowColumns)) {
    bytes += codec::cursorMove(0, 0, line.row, line.column) + line.text;
  }
  sendToTerminal(t, bytes);
  t.noticeShown = true;
  t.render.cursorRow = 0;
  t.render.cursorColumn = 0;
  t.render.fg = t.render.bg = t.render.blink = t.render.bold = -1;
  invalidateShadow(t.render);
}

// How long a wait may last before something falls due: the end's own input (a lone Esc),
// soft blink's next change, a door's idle limit, the link's next look or a request's
// release (frame pacing). -1: nothing.
int waitLimitMs(TerminalEnd e, int timeoutMs, int64_t now) {
  const TerminalState& t = e.state;
  int64_t limit = timeoutMs;
  const auto cap = [&limit](int64_t ms) { limit = limit < 0 ? ms : std::min(limit, ms); };
  const int inputWait = inputDueMs(t, now);
  if (inputWait >= 0) cap(inputWait);
  if (t.profile.blink == codec::BlinkForm::Soft && !t.tooSmall && codec::hasBlinkingCharacters(e.screen)) {
    cap(codec::msUntilBlinkTurns(now));
  }
  if (t.idleLimitMs > 0) cap(std::max<int64_t>(0, t.lastActivityMs + t.idleLimitMs - now));
  const int pacing = pacingWaitMs(t.pacing, now);
  if (pacing >= 0) cap(pacing);
  return static_cast<int>(std::min<int64_t>(limit, INT_MAX));
}

void endWhenIdle(TerminalState& t, int64_t now) {
  if (t.idleLimitMs > 0 && now - t.lastActivityMs >= t.idleLimitMs) endProgram(t, 0);
}

// The last frame goes whatever happens: once the link has taken the one before, as any
// frame, and with no request behind it, so no answer is left on its way to whatever reads
// the terminal next.
void sendLastFrame(TerminalEnd e) {
  TerminalState& t = e.state;
  while (t.active && !t.tooSmall && !linkTakesFrame(t.pacing, monotonicMs())) readTerminalKeys(e, 100, false);
  if (!t.active || t.tooSmall) {
    flushTerminal(e, false);
    return;
  }
  t.dirtySinceMs = -1;
  lookAtLink(e);
  sendToTerminal(t, takeFrame(t, e.screen, false, monotonicMs(), false).bytes);
}

// Whether a pause's screen stands before the operator: it has reached the terminal, or the
// notice stands in its place.
bool pauseScreenShown(TerminalState& t) { return t.tooSmall || screenReached(t.pacing, monotonicMs()); }

}  // namespace

// --- for the ends ----------------------------------------------------------------------------

void endProgram(TerminalState& t, int status) {
  restoreTerminal(t);
  releaseEvents();
  unwatchTerminal();
  throw ProgramEnd{status};
}

void sendToTerminal(TerminalState& t, const std::string& bytes) {
  if (bytes.empty()) return;
  if (!writeToTerminal(t, bytes)) endProgram(t, statusWhenGone(t));
}

codec::ProfileChoice chooseTerminalProfile(const TerminalSetup& setup, const char* termWhenUnset,
                                    const char* colorTermWhenUnset, const std::string& callerType) {
  codec::ProfileInputs inputs = profileInputsFromEnvironment();
  const auto unset = [](const char* value) { return value == nullptr || *value == '\0'; };
  if (termWhenUnset != nullptr && unset(inputs.term)) inputs.term = termWhenUnset;
  if (colorTermWhenUnset != nullptr && unset(inputs.colorTerm)) inputs.colorTerm = colorTermWhenUnset;
  inputs.charsetOption = setup.charset;
  inputs.coloursOption = setup.colours;
  inputs.blinkOption = setup.blink;
  inputs.door = setup.door || setup.telnet;
  inputs.telnet = setup.telnet;
  inputs.callerType = callerType;
  return chooseProfile(inputs);
}

std::string lastFrame(TerminalState& t) {
  if (!t.active || t.tooSmall || !t.render.shadowValid || t.profile.blink != codec::BlinkForm::Soft) return "";
  t.render.blinkShown = true;
  return renderFrame(t.render, t.shownScreen, false);
}

void takeFrames(TerminalState& t) {
  t.active = true;
  invalidateShadow(t.render);
  t.render.cursorShown = true;  // unknown: the first frame hides it
  t.noticeShown = false;
}

void watchTerminal(TerminalState& t) {
  watchedTerminal = &t;
  static bool hooked = false;
  if (!hooked) {
    std::atexit(restoreAtExit);
    previousTerminate = std::set_terminate(restoreAndTerminate);
    hooked = true;
  }
}

// --- for the console -------------------------------------------------------------------------

void closeTerminal(TerminalEnd e) {
  try {
    sendLastFrame(e);
  } catch (const ProgramEnd&) {
    // The terminal went while the last frame was being sent: it is given back already.
  }
  restoreTerminal(e.state);
  releaseEvents();
  unwatchTerminal();
}

void flushTerminal(TerminalEnd e, bool showCursor) {
  TerminalState& t = e.state;
  if (!t.active) return;
  t.dirtySinceMs = -1;
  if (t.tooSmall) {
    showNotice(t);
    sendToTerminal(t, t.pendingBells);
    t.pendingBells.clear();
    return;
  }
  lookAtLink(e);
  const PacedFrame frame = takeFrame(t, e.screen, showCursor, monotonicMs());
  if (frame.request) expectAnswer(t);
  sendToTerminal(t, frame.bytes);
}

void flushIfDue(TerminalEnd e) {
  TerminalState& t = e.state;
  if (!t.active) return;
  if (eventsNoted()) actOnEvents(e);
  const int64_t now = monotonicMs();
  t.lastActivityMs = now;
  if (t.dirtySinceMs < 0) {
    t.dirtySinceMs = now;
  } else if (now - t.dirtySinceMs >= flushIntervalMs) {
    flushTerminal(e, t.render.cursorShown);
    // Where Ctrl-C comes as a key, it is looked for during long output.
    if (keysDuringOutput(t)) readTerminalKeys(e, 0, t.render.cursorShown);
  }
}

void readTerminalKeys(TerminalEnd e, int timeoutMs, bool showCursor) {
  TerminalState& t = e.state;
  if (!t.active) return;
  actOnEvents(e);
  if (timeoutMs != 0) {
    const size_t waiting = e.keys.size();
    flushTerminal(e, showCursor);
    // Looking for an answer, the flush may have read keys: then there is nothing to wait for.
    if (e.keys.size() > waiting) timeoutMs = 0;
  }
  const int64_t before = monotonicMs();
  endWhenIdle(t, before);
  const InputWait wait = waitForInput(e, waitLimitMs(e, timeoutMs, before));
  actOnEvents(e);
  const int64_t now = monotonicMs();
  takeInput(e, wait, now);
  endWhenIdle(t, now);
}

void terminalPause(TerminalEnd e, int64_t lengthMs) {
  // The screen as it stands, even when a held Shift ends the pause at once: the list
  // scrolls past fast, not unseen.
  flushTerminal(e, false);
  readTerminalKeys(e, 0, false);  // what was typed before the pause joins the queue first
  const size_t waiting = e.keys.size();
  const int downs = keyDownCount(e.state);
  // The pause shows the operator its screen: it counts from when that screen has reached
  // the terminal, not from when it was queued.
  while (!pauseScreenShown(e.state)) {
    if (e.keys.size() > waiting || keyWentDown(e.state, downs)) return;
    readTerminalKeys(e, static_cast<int>(pauseStepMs(e.state, 100)), false);
  }
  const int64_t deadline = monotonicMs() + lengthMs;
  for (;;) {
    if (e.keys.size() > waiting || keyWentDown(e.state, downs)) return;
    const int64_t left = deadline - monotonicMs();
    if (left <= 0) return;
    readTerminalKeys(e, static_cast<int>(std::min<int64_t>(pauseStepMs(e.state, left), INT_MAX)), false);
  }
}

void terminalTone(TerminalEnd e, int hertz, int ticks) {
  TerminalState& t = e.state;
  if (!t.active) return;
  if (hertz == 0 && ticks == 0) {
    // The bell character: one bell each, sent behind the screen's next frame, so a run
    // that rings for every find still sends one frame per room.
    t.pendingBells += bellBytes(t);
    if (t.dirtySinceMs < 0) t.dirtySinceMs = monotonicMs();
    return;
  }
  flushTerminal(e, t.render.cursorShown);  // the screen first, as the program drew it
  soundTone(e, hertz, static_cast<int64_t>(std::max(0, ticks) * msPerTick() + 0.5));
}

}  // namespace terminal
