// The pacing rule: when the next frame may go, and when the screen has reached the terminal.
#include "terminal/frame_pacing.h"

#include <algorithm>

namespace terminal {

namespace {

// A request's answer can come only once the frame before it has drained, so the wait for
// it allows the frame's time at the slowest link expected (9,600 bit/s, 960 bytes a
// second), or at the slowest the link has shown, twice over for a terminal known to answer;
// at most this much beyond silenceMs, so that an answer lost on the way (input flushed by
// the terminal's driver) holds the frames no longer.
constexpr double slowestMsPerByte = 1000.0 / 960;
constexpr double longestExtraWaitMs = 9000;

}  // namespace

bool awaitingAnswer(const FramePacing& p) { return p.frameRequest != 0 && p.answers < p.frameRequest; }

void noteAnswers(FramePacing& p, int64_t answers, int64_t nowMs) {
  if (answers <= p.answers) return;
  if (awaitingAnswer(p) && answers >= p.frameRequest && p.sentBytes > 0) {
    p.msPerByte = std::max(p.msPerByte, static_cast<double>(nowMs - p.sentMs) / static_cast<double>(p.sentBytes));
  }
  p.answers = answers;
  p.answering = true;
  p.silent = false;
}

void noteQueued(FramePacing& p, int64_t bytes) { p.queued = std::max<int64_t>(0, bytes); }

bool linkTakesFrame(FramePacing& p, int64_t nowMs) {
  if (awaitingAnswer(p) && nowMs >= p.releaseMs) {
    if (!p.answering) p.silent = true;
    p.frameRequest = 0;  // counted as taken; a late answer is still read as one
  }
  if (awaitingAnswer(p)) return false;
  return p.gauge != LinkGauge::Queue || p.queued <= queueLimitBytes;
}

bool requestAfterFrame(const FramePacing& p) { return p.gauge == LinkGauge::Answers && !p.silent; }

void noteFrameSent(FramePacing& p, int64_t bytes, int64_t nowMs, bool requested) {
  p.sentMs = nowMs;
  p.sentBytes = bytes;
  if (requested) {
    p.frameRequest = ++p.requests;
    const double frameMs = static_cast<double>(bytes) * std::max(p.msPerByte, slowestMsPerByte);
    const double extra = std::min(longestExtraWaitMs, (p.answering ? 2.0 : 1.0) * frameMs);
    p.releaseMs = nowMs + silenceMs + static_cast<int64_t>(extra);
  }
  if (p.gauge == LinkGauge::Queue) p.queued += bytes;  // until the queue is asked again
}

bool screenReached(FramePacing& p, int64_t nowMs) {
  if (p.held || !linkTakesFrame(p, nowMs)) return false;
  return p.gauge != LinkGauge::Queue || p.queued == 0;
}

int pacingWaitMs(const FramePacing& p, int64_t nowMs) {
  int64_t wait = -1;
  if (awaitingAnswer(p)) wait = std::max<int64_t>(0, p.releaseMs - nowMs);
  if (p.gauge == LinkGauge::Queue && (p.held || p.queued > 0)) wait = wait < 0 ? queueLookMs : std::min<int64_t>(wait, queueLookMs);
  return static_cast<int>(wait);
}

void forgetLink(FramePacing& p, int64_t answers) {
  p.requests = p.answers = answers;
  p.frameRequest = 0;
  p.queued = 0;
}

}  // namespace terminal
