// What the terminal ends share: a frame of the screen's changes (or the too-small notice)
// sent with the bells rung since the last one, the soft blink's phase chosen by the clock.
#include "console/terminal_frames.h"

#include <cstdlib>
#include <exception>

#include "console/console.h"
#include "console/renderer.h"
#include "console/repeat_probe.h"
#include "console/terminal.h"

namespace console {

namespace {

// Only for the exit and terminate hooks, which have no other way to reach it: the console
// whose terminal is taken now.
Console* watchedConsole = nullptr;
std::terminate_handler previousTerminate = nullptr;

void restoreAtExit() {
  if (watchedConsole != nullptr) restoreTerminal(*watchedConsole);
}

void restoreAndTerminate() {
  restoreAtExit();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

}  // namespace

void watchTerminal(Console& c) {
  watchedConsole = &c;
  static bool hooked = false;
  if (!hooked) {
    std::atexit(restoreAtExit);
    previousTerminate = std::set_terminate(restoreAndTerminate);
    hooked = true;
  }
}

void unwatchTerminal() { watchedConsole = nullptr; }

void showNotice(Console& c) {
  TerminalState& t = c.terminal;
  if (t.noticeShown) return;
  std::string bytes = "\x1b[0m\x1b[2J";
  for (const NoticeLine& line : windowTooSmallNotice(t.windowRows, t.windowColumns)) {
    bytes += cursorMove(0, 0, line.row, line.column) + line.text;
  }
  sendToTerminal(c, bytes);
  t.noticeShown = true;
  t.render.cursorRow = 0;
  t.render.cursorColumn = 0;
  t.render.fg = t.render.bg = t.render.blink = t.render.bold = -1;
  invalidateShadow(t.render);
}

namespace {

// The probe's answer has come (the first answer of all, since the first frame waits for
// it), or its time has run out: REP on only where the answer proves the repeat.
void settleRepeatProbe(TerminalState& t) {
  if (!t.repeatProbe) return;
  t.repeatProbe = false;
  const bool proven = t.pacing.answers > 0 && repeatProven(t.decoder.reportRow, t.decoder.reportColumn);
  t.profile.repeatCharacter = proven;
  t.render.profile.repeatCharacter = proven;
}

}  // namespace

std::string takeFrame(TerminalState& t, const Screen& screen, bool showCursor, int64_t nowMs, bool request) {
  noteAnswers(t.pacing, t.decoder.cursorReports, nowMs);
  if (!linkTakesFrame(t.pacing, nowMs)) {
    t.pacing.held = true;
    return "";
  }
  t.pacing.held = false;
  settleRepeatProbe(t);
  t.render.blinkShown = (nowMs / blinkHalfPeriodMs) % 2 == 0;
  std::string frame = renderFrame(t.render, screen, showCursor);
  frame += t.pendingBells;
  t.pendingBells.clear();
  if (frame.empty()) return frame;
  const bool ask = request && requestAfterFrame(t.pacing);
  if (ask) {
    frame += cursorRequest;
    expectCursorReport(t.decoder);
  }
  noteFrameSent(t.pacing, static_cast<int64_t>(frame.size()), nowMs, ask);
  return frame;
}

void flushTerminal(Console& c, bool showCursor) {
  TerminalState& t = c.terminal;
  if (!t.active) return;
  t.dirtySinceMs = -1;
  if (t.tooSmall) {
    showNotice(c);
    sendToTerminal(c, t.pendingBells);
    t.pendingBells.clear();
    return;
  }
  lookAtLink(c);
  sendToTerminal(c, takeFrame(t, c.screen, showCursor, monotonicMs()));
}

}  // namespace console
