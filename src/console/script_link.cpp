// The script end's model link: bytes drain at the link's rate, an answer to a request comes
// back the moment the request has drained (or as a trouble of the test's makes it), a
// socket's queue holds what has not drained.
#include "console/script_link.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "terminal/frame_pacing.h"
#include "terminal/paced_frame.h"
#include "terminal/script_terminal.h"
#include "terminal/terminal_state.h"

namespace console {

namespace {

// Longer than any pause the tools make: a settle that would wait beyond it never ends.
constexpr int64_t longestSettleMs = 60000;

// What the link has done by now: answers arrived (through the decoder, as a terminal end
// reads them; whatever key they made goes to the queue, and is counted), the queue drained.
void takeArrivals(Console& c) {
  ScriptLink& link = c.script.link;
  terminal::TerminalState& t = *c.terminal;
  const int64_t now = c.script.clockMs;
  terminal::ScriptDecoder& decoder = *c.script.decoder;
  const size_t keysBefore = c.keys.size();
  size_t arrived = 0;
  for (; arrived < link.answerBytes.size() && link.answerBytes[arrived].atMs <= now; ++arrived) {
    terminal::decodeScriptBytes(decoder, link.answerBytes[arrived].bytes, now, c.keys);
  }
  link.answerBytes.erase(link.answerBytes.begin(), link.answerBytes.begin() + static_cast<std::ptrdiff_t>(arrived));
  terminal::scriptDecoderTimeout(decoder, now, c.keys);
  link.keysFromAnswers += c.keys.size() - keysBefore;
  terminal::noteScriptAnswers(decoder, t, now);
  if (link.queueVisible) {
    const double left = static_cast<double>(std::max<int64_t>(0, link.drainedAtMs - now)) * link.bytesPerMs;
    noteQueued(t.pacing, static_cast<int64_t>(std::ceil(left)));
  }
}

void answerArrives(ScriptLink& link, int64_t atMs, std::string bytes) {
  auto at = link.answerBytes.begin();
  while (at != link.answerBytes.end() && at->atMs <= atMs) ++at;
  link.answerBytes.insert(at, ScriptBytes{atMs, std::move(bytes)});
}

// The answer to the frame's request, from the position the request was made at, sent back
// the moment the request has drained, unless a trouble of the test's meets it on the way.
// Returns when the whole answer has arrived, -1 never.
int64_t sendAnswer(ScriptLink& link, const terminal::FramePacing& pacing) {
  const std::string answer = "\x1b[" + std::to_string(pacing.awaitRow) + ";" + std::to_string(pacing.awaitColumn) + "R";
  const int64_t due = link.drainedAtMs;
  ++link.requests;
  for (const AnswerTrouble& trouble : link.troubles) {
    if (trouble.request != link.requests) continue;
    switch (trouble.fault) {
      case AnswerFault::Drop: return -1;
      case AnswerFault::Split:
        answerArrives(link, due, answer.substr(0, answer.size() / 2));
        answerArrives(link, due + trouble.ms, answer.substr(answer.size() / 2));
        return due + trouble.ms;
      case AnswerFault::Delay: answerArrives(link, due + trouble.ms, answer); return due + trouble.ms;
      case AnswerFault::Duplicate:
        answerArrives(link, due, answer);
        answerArrives(link, due + trouble.ms, answer);
        return due;
    }
  }
  answerArrives(link, due, answer);
  return due;
}

// When something next happens on the link that may let a frame go: an answer's bytes
// arriving, the decoder's time limit for an incomplete one, a request's release, a look at
// the queue; -1 when nothing will.
int64_t nextLinkEvent(const Console& c) {
  const int64_t now = c.script.clockMs;
  int64_t next = -1;
  const auto soonest = [&next](int64_t at) { next = next < 0 ? at : std::min(next, at); };
  if (!c.script.link.answerBytes.empty()) soonest(c.script.link.answerBytes.front().atMs);
  const int decoding = terminal::scriptDecoderWaitMs(*c.script.decoder, now);
  if (decoding >= 0) soonest(now + std::max(decoding, 1));
  const int wait = pacingWaitMs(c.terminal->pacing, now);
  if (wait >= 0) soonest(now + std::max(wait, 1));
  return next;
}

}  // namespace

void attachScriptLink(Console& c, const ScriptLink& link) {
  c.terminal = terminal::modelLinkTerminal(link.queueVisible);
  if (c.script.decoder == nullptr) c.script.decoder = std::make_unique<terminal::ScriptDecoder>();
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
  int64_t answeredMs = -1;
  if (frame.request) {
    terminal::expectScriptAnswer(*c.script.decoder, c.terminal->pacing.releaseMs);
    if (link.answers) answeredMs = sendAnswer(link, c.terminal->pacing);
  }
  link.frames.push_back(LinkFrame{now, link.drainedAtMs, frame.bytes, answeredMs});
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
