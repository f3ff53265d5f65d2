// What the terminal ends share: a frame of the screen's changes (or the too-small notice)
// sent with the bells rung since the last one, the soft blink's phase chosen by the clock.
#include "console/terminal_frames.h"

#include <cstdlib>
#include <exception>

#include "console/console.h"
#include "console/renderer.h"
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
  t.render.blinkShown = blinkShownAt(monotonicMs());
  std::string frame = renderFrame(t.render, c.screen, showCursor);
  frame += t.pendingBells;
  t.pendingBells.clear();
  sendToTerminal(c, frame);
}

}  // namespace console
