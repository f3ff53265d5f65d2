#include "terminal/paced_frame.h"

#include "terminal/frame_pacing.h"
#include "codec/renderer.h"
#include "terminal/terminal_state.h"

namespace terminal {

namespace {

// The request from the cell that names it (terminal/frame_pacing.h), the cursor then put
// back where the frame left it when it is shown; a hidden one stays there, and the next
// frame moves it from there.
std::string taggedRequest(codec::RenderState& render, int column, bool showCursor) {
  std::string bytes = codec::cursorMove(render.cursorRow, render.cursorColumn, answerRow, column) + cursorRequest;
  if (showCursor && render.cursorRow != 0 && render.cursorColumn != 0) {
    bytes += codec::cursorMove(answerRow, column, render.cursorRow, render.cursorColumn);
  } else {
    render.cursorRow = answerRow;
    render.cursorColumn = column;
  }
  return bytes;
}

}  // namespace

void settleRepeatProbe(TerminalState& t, bool proven) {
  if (!t.repeatProbe) return;
  t.repeatProbe = false;
  t.profile.repeatCharacter = proven;
  t.render.profile.repeatCharacter = proven;
}

PacedFrame takeFrame(TerminalState& t, const screen::Screen& screen, bool showCursor, int64_t nowMs, bool mayRequest) {
  PacedFrame frame;
  if (!linkTakesFrame(t.pacing, nowMs)) {
    t.pacing.held = true;
    return frame;
  }
  t.pacing.held = false;
  settleRepeatProbe(t, false);  // the first frame may go, and the probe has had no answer
  t.render.blinkShown = codec::blinkShownAt(nowMs);
  frame.bytes = renderFrame(t.render, screen, showCursor);
  if (t.profile.blink == codec::BlinkForm::Soft) t.shownScreen = screen;
  frame.bytes += t.pendingBells;
  t.pendingBells.clear();
  if (frame.bytes.empty()) return frame;
  frame.request = mayRequest && requestAfterFrame(t.pacing);
  if (frame.request) frame.bytes += taggedRequest(t.render, requestColumn(t.pacing.requests + 1), showCursor);
  noteFrameSent(t.pacing, static_cast<int64_t>(frame.bytes.size()), nowMs, frame.request);
  return frame;
}

}  // namespace terminal
