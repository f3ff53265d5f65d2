// Frames paced to what the link carries. A frame goes to the terminal only once the link
// has taken the one before it; until then the screen goes on changing in memory, and the
// frame that goes next is the difference between the screen and what the terminal really
// holds (the renderer's shadow). States in between are skipped, nothing is lost, and the
// last frame is always the true screen. A key read meanwhile changes the screen like any
// write, so its effect goes with the next frame, ahead of the states it replaced.
//
// How the end learns that the link has taken a frame (LinkGauge):
//   Queue     a socket: the bytes still queued in it are asked (SIOCOUTQ, the end's part);
//             the next frame goes once no more than queueLimitBytes are left.
//   Answers   a terminal, where the queue cannot be seen (a pty, and any link beyond it,
//             such as SSH): a cursor position request (DSR, CSI 6 n, which every VT and PC
//             ANSI terminal answers) follows each frame, and the frame has been taken when
//             the answer comes. A terminal that has never answered and gives no answer
//             within silenceMs of the time the frame takes at 9,600 bit/s does not answer:
//             every frame goes, as without pacing, until an answer comes after all. One
//             that has answered before is waited for longer (by the time its frames have
//             taken) before the frame counts as taken all the same.
//   None      a pipe or a file: nobody's screen stands behind it; every frame goes at once.
// The start-up probe (terminal_posix.cpp) is a request of its own that the first frame waits
// for under any gauge.
//
// Pure: counts and times in, decisions out; both terminal ends and the script end's model
// link (console/script_link.h) decide by it.
#pragma once

#include <cstdint>

namespace terminal {

enum class LinkGauge : uint8_t {
  None,     // frames go at once
  Queue,    // the link's queue is asked
  Answers,  // a cursor position request after each frame
};

constexpr int64_t queueLimitBytes = 1024;  // Queue: a frame goes while no more than this is queued
constexpr int64_t silenceMs = 1000;        // Answers: no answer in this long, the terminal gives none
constexpr int queueLookMs = 10;            // Queue: how often it is asked while a frame waits
constexpr const char* cursorRequest = "\x1b[6n";  // DSR 6: report the cursor position

struct FramePacing {
  LinkGauge gauge = LinkGauge::None;
  int64_t requests = 0;      // cursor position requests sent, counted from the start
  int64_t answers = 0;       // answers heard (the key decoder's count)
  int64_t frameRequest = 0;  // the request the last frame waits for, 0 when none waits
  int64_t sentMs = 0;        // when the last frame went
  int64_t sentBytes = 0;     // its length
  int64_t releaseMs = 0;     // when it counts as taken, answered or not
  bool answering = false;    // the terminal has answered a request
  bool silent = false;       // it gave no answer in time: frames go unpaced
  double msPerByte = 0;      // the slowest the link has taken a frame so far
  int64_t queued = 0;        // Queue: bytes the link still holds, as last asked or sent since
  bool held = false;         // a frame was held back: the screen may have changes not sent
};

// The key decoder's count of answers: an answer counts the frame before it as taken, and
// shows that the terminal answers.
void noteAnswers(FramePacing& pacing, int64_t answers, int64_t nowMs);
// Queue: what the link holds now.
void noteQueued(FramePacing& pacing, int64_t bytes);
// Whether a frame may go now. A request unanswered past its release counts as answered;
// when the terminal has never answered, it is then taken to give no answers.
bool linkTakesFrame(FramePacing& pacing, int64_t nowMs);
// Whether the last frame (or the probe) waits for the answer to its request.
bool awaitingAnswer(const FramePacing& pacing);
// Whether a cursor position request is to follow the frame about to go.
bool requestAfterFrame(const FramePacing& pacing);
// A frame (or the probe) of `bytes` went at `nowMs`, with a request behind it or not.
void noteFrameSent(FramePacing& pacing, int64_t bytes, int64_t nowMs, bool requested);
// Whether the screen as drawn has reached the terminal: no frame held, the last one taken,
// and a queue empty.
bool screenReached(FramePacing& pacing, int64_t nowMs);
// Milliseconds until the decision may change without any input (a request's release, the
// next look at a queue); -1 when nothing waits.
int pacingWaitMs(const FramePacing& pacing, int64_t nowMs);
// The terminal was given back and taken again: what was on its way may be lost. Nothing
// waits any more; `answers` is the decoder's count now.
void forgetLink(FramePacing& pacing, int64_t answers);

}  // namespace terminal
