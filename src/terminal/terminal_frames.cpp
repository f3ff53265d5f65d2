// What the terminal ends share: a frame of the screen's changes (or the too-small notice)
// sent with the bells rung since the last one, the soft blink's phase chosen by the clock;
// the last frame before the terminal is given back, blinking characters shown.
#include "terminal/terminal_frames.h"

#include <cstdlib>
#include <exception>

#include "terminal/renderer.h"
#include "terminal/terminal_state.h"
#include "terminal/window_notice.h"

namespace console {

namespace {

// Only for the exit and terminate hooks, which have no other way to reach it: the terminal
// taken now, and the screen it shows.
TerminalState* watchedTerminal = nullptr;
const Screen* watchedScreen = nullptr;
std::terminate_handler previousTerminate = nullptr;

void restoreAtExit() {
  if (watchedTerminal != nullptr) restoreTerminal(*watchedTerminal, *watchedScreen);
}

void restoreAndTerminate() {
  restoreAtExit();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

}  // namespace

void watchTerminal(TerminalState& t, const Screen& screen) {
  watchedTerminal = &t;
  watchedScreen = &screen;
  static bool hooked = false;
  if (!hooked) {
    std::atexit(restoreAtExit);
    previousTerminate = std::set_terminate(restoreAndTerminate);
    hooked = true;
  }
}

void unwatchTerminal() {
  watchedTerminal = nullptr;
  watchedScreen = nullptr;
}

void showNotice(TerminalEnd e) {
  TerminalState& t = e.state;
  if (t.noticeShown) return;
  std::string bytes = "\x1b[0m\x1b[2J";
  for (const NoticeLine& line : windowTooSmallNotice(t.windowRows, t.windowColumns)) {
    bytes += cursorMove(0, 0, line.row, line.column) + line.text;
  }
  sendToTerminal(e, bytes);
  t.noticeShown = true;
  t.render.cursorRow = 0;
  t.render.cursorColumn = 0;
  t.render.fg = t.render.bg = t.render.blink = t.render.bold = -1;
  invalidateShadow(t.render);
}

std::string lastFrame(TerminalState& t, const Screen& screen) {
  if (!t.active || t.tooSmall) return "";
  t.render.blinkShown = true;
  return renderFrame(t.render, screen, false);
}

void flushTerminal(TerminalEnd e, bool showCursor) {
  TerminalState& t = e.state;
  if (!t.active) return;
  t.dirtySinceMs = -1;
  if (t.tooSmall) {
    showNotice(e);
    sendToTerminal(e, t.pendingBells);
    t.pendingBells.clear();
    return;
  }
  t.render.blinkShown = (monotonicMs() / blinkHalfPeriodMs) % 2 == 0;
  std::string frame = renderFrame(t.render, e.screen, showCursor);
  frame += t.pendingBells;
  t.pendingBells.clear();
  sendToTerminal(e, frame);
}

}  // namespace console
