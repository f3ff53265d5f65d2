// The pacing rule's times: how long a frame waits for its answer, before and after the
// terminal has shown that it answers, and when a socket's queue lets the next frame go.
#include <gtest/gtest.h>

#include "terminal/frame_pacing.h"

namespace {

using terminal::FramePacing;
using terminal::LinkGauge;

FramePacing answersGauge() {
  FramePacing p;
  p.gauge = LinkGauge::Answers;
  return p;
}

TEST(FramePacing, SilenceIsASecondBeyondTheFramesTimeAndALateAnswerEndsIt) {
  FramePacing p = answersGauge();
  ASSERT_TRUE(terminal::requestAfterFrame(p));
  terminal::noteFrameSent(p, 960, 0, true); // a second's worth at 9,600 bit/s
  EXPECT_FALSE(terminal::linkTakesFrame(p, 1999));
  EXPECT_EQ(terminal::pacingWaitMs(p, 1500), 500) << "the wait wakes for the release";
  EXPECT_TRUE(terminal::linkTakesFrame(p, 2000)) << "no answer: the terminal gives none";
  EXPECT_TRUE(p.silent);
  EXPECT_FALSE(terminal::requestAfterFrame(p)) << "no more requests";
  terminal::noteAnswers(p, 1, 2500);
  EXPECT_FALSE(p.silent) << "it answers after all";
  EXPECT_TRUE(terminal::requestAfterFrame(p));
}

TEST(FramePacing, ATerminalKnownToAnswerIsWaitedForByTheTimeItsFramesTake) {
  FramePacing p = answersGauge();
  terminal::noteFrameSent(p, 100, 0, true);
  terminal::noteAnswers(p, 1, 500); // 5 ms a byte: a slow link
  EXPECT_TRUE(terminal::linkTakesFrame(p, 500));
  terminal::noteFrameSent(p, 1000, 1000, true);
  EXPECT_FALSE(terminal::linkTakesFrame(p, 1000 + 1000 + 5000)) << "twice its time before it counts as taken";
  EXPECT_FALSE(p.silent);
  EXPECT_TRUE(terminal::linkTakesFrame(p, 1000 + 1000 + 9000)) << "never longer than ten seconds";
  EXPECT_FALSE(p.silent) << "a lost answer does not make it silent";
}

TEST(FramePacing, AQueueTakesTheNextFrameBelowItsLimitAndTheScreenHasReachedItWhenEmpty) {
  FramePacing p;
  p.gauge = LinkGauge::Queue;
  EXPECT_FALSE(terminal::requestAfterFrame(p));
  terminal::noteFrameSent(p, 3000, 0, false);
  EXPECT_FALSE(terminal::linkTakesFrame(p, 0));
  EXPECT_EQ(terminal::pacingWaitMs(p, 0), terminal::queueLookMs);
  terminal::noteQueued(p, terminal::queueLimitBytes);
  EXPECT_TRUE(terminal::linkTakesFrame(p, 0));
  EXPECT_FALSE(terminal::screenReached(p, 0)) << "still on its way";
  terminal::noteQueued(p, 0);
  EXPECT_TRUE(terminal::screenReached(p, 0));
  EXPECT_EQ(terminal::pacingWaitMs(p, 0), -1) << "nothing to look at";
  p.held = true;
  EXPECT_FALSE(terminal::screenReached(p, 0)) << "a frame held back is not there";
}

}  // namespace
