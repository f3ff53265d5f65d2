/*
 * Asks the pacing whether a frame may go and, if so, joins its bytes in order: screen changes,
 * bells, cursor request.
 */
#include "terminal/paced_frame.h"

#include "terminal/frame_pacing.h"
#include "codec/renderer.h"
#include "terminal/terminal_state.h"

namespace terminal {

void settleRepeatProbe(TerminalState& t, bool proven) {
  // Only the first call settles the probe; a proof that comes later changes nothing.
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
  // Kept for lastFrame, which renders this screen again with the blink shown.
  if (t.profile.blink == codec::BlinkForm::Soft) t.shownScreen = screen;
  frame.bytes += t.pendingBells;
  t.pendingBells.clear();
  if (frame.bytes.empty()) return frame;
  frame.request = mayRequest && requestAfterFrame(t.pacing);
  if (frame.request) frame.bytes += cursorRequest;
  // Noted after the request is added, since the release time follows from the full length.
  noteFrameSent(t.pacing, static_cast<int64_t>(frame.bytes.size()), nowMs, frame.request);
  return frame;
}

}  // namespace terminal
