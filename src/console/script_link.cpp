// The script end's model link: bytes drain at the link's rate, an answer to a request comes
// back the moment the request has drained, a socket's queue holds what has not drained.
#include "console/script_link.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "terminal/frame_pacing.h"
#include "terminal/paced_frame.h"
#include "terminal/script_terminal.h"
#include "terminal/terminal_state.h"

namespace console {

namespace {

// Longer than any pause the tools make: a settle that would wait beyond it never ends.
constexpr int64_t longestSettleMs = 60000;

// What the link has done by now: answers arrived, the queue drained so far.
void takeArrivals(Console& c) {
  ScriptLink& link = c.script.link;
  terminal::TerminalState& t = *c.terminal;
  const int64_t now = c.script.clockMs;
  while (!link.answersDueMs.empty() && link.answersDueMs.front() <= now) {
    link.answersDueMs.erase(link.answersDueMs.begin());
    ++link.answered;
  }
  noteAnswers(t.pacing, link.answered, now);
  if (link.queueVisible) {
    const double left = static_cast<double>(std::max<int64_t>(0, link.drainedAtMs - now)) * link.bytesPerMs;
    noteQueued(t.pacing, static_cast<int64_t>(std::ceil(left)));
  }
}

// When something next happens on the link that may let a frame go: an answer arriving, a
// request's release, a look at the queue; -1 when nothing will.
int64_t nextLinkEvent(const Console& c) {
  const int64_t now = c.script.clockMs;
  int64_t next = -1;
  if (!c.script.link.answersDueMs.empty()) next = c.script.link.answersDueMs.front();
  const int wait = pacingWaitMs(c.terminal->pacing, now);
  if (wait >= 0) next = next < 0 ? now + std::max(wait, 1) : std::min(next, now + std::max(wait, 1));
  return next;
}

}  // namespace

void attachScriptLink(Console& c, const ScriptLink& link) {
  c.terminal = terminal::modelLinkTerminal(link.queueVisible);
  c.script.link = link;
  c.script.link.attached = true;
}

bool scriptLinked(const Console& c) { return c.script.link.attached && c.terminal != nullptr; }

void scriptFlush(Console& c, bool showCursor) {
  takeArrivals(c);
  ScriptLink& link = c.script.link;
  const int64_t now = c.script.clockMs;
  const terminal::PacedFrame frame = takeFrame(*c.terminal, c.screen, showCursor, now);
  if (frame.bytes.empty()) return;
  const auto drainMs = static_cast<int64_t>(std::ceil(static_cast<double>(frame.bytes.size()) / link.bytesPerMs));
  link.drainedAtMs = std::max(now, link.drainedAtMs) + drainMs;
  link.frames.push_back(LinkFrame{now, link.drainedAtMs, frame.bytes});
  if (frame.request && link.answers) link.answersDueMs.push_back(link.drainedAtMs);
  takeArrivals(c);  // a socket's queue holds the frame now
}

void runScriptClock(Console& c, int64_t untilMs, bool showCursor) {
  for (;;) {
    scriptFlush(c, showCursor);
    if (c.script.clockMs >= untilMs) return;
    const int64_t next = nextLinkEvent(c);
    c.script.clockMs = next < 0 ? untilMs : std::min(next, untilMs);
  }
}

void settleScriptLink(Console& c, bool showCursor) {
  const int64_t limit = c.script.clockMs + longestSettleMs;
  for (;;) {
    scriptFlush(c, showCursor);
    if (screenReached(c.terminal->pacing, c.script.clockMs)) return;
    const int64_t next = nextLinkEvent(c);
    if (next < 0 || next > limit) return;
    c.script.clockMs = next;
  }
}

}  // namespace console
