// Soft blink's timing: the terminal ends take its phase from the clock (blinkShownAt) and
// wait for its next turn (msUntilBlinkTurns). Here the clock is the test's own: frames are
// made at given times as the ends make them, and the model terminal shows what they draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "codec/renderer.h"
#include "support/terminal_model.h"

namespace {

using codec::blinkHalfPeriodMs;
using codec::blinkShownAt;
using codec::msUntilBlinkTurns;

codec::RenderState softBlinkState() {
  codec::ProfileInputs in;
  in.term = "xterm";
  codec::RenderState state;
  state.profile = codec::chooseProfile(in).profile;
  state.profile.blink = codec::BlinkForm::Soft;
  return state;
}

TEST(SoftBlink, TheScrollTurnsAtEachHalfPeriodOfTheClockAndNothingElseIsSent) {
  console::Console c = console::scriptConsole();
  console::putText(c, "\xf7", 7, 9, 0xEE);  // the scroll: blinking yellow on brown
  console::putText(c, "steady", 1, 1, 0x1F);
  codec::RenderState state = softBlinkState();
  testing_support::TerminalModel model = testing_support::modelFor(state.profile);
  const int64_t start = 1'000'000'123;  // anywhere on the clock, within a half period
  state.blinkShown = blinkShownAt(start);
  testing_support::feed(model, codec::renderFrame(state, c.screen, false));

  // A frame every millisecond for four half periods: only those at a turn send anything.
  std::vector<int64_t> turns;
  for (int64_t now = start + 1; now <= start + 4 * blinkHalfPeriodMs; ++now) {
    state.blinkShown = blinkShownAt(now);
    const std::string frame = codec::renderFrame(state, c.screen, false);
    if (frame.empty()) continue;
    turns.push_back(now);
    testing_support::clearWritten(model);
    testing_support::feed(model, frame);
    EXPECT_TRUE(model.faults.empty()) << model.faults.front();
    EXPECT_EQ(model.written, (std::set<std::pair<int, int>>{{7, 9}})) << "at " << now << ": " << frame;
    EXPECT_EQ(model.cells[6][8].code, state.blinkShown ? 247 : ' ') << "at " << now;
    EXPECT_EQ(model.cells[6][8].bg, 6) << "hidden, its background stays";
  }
  ASSERT_EQ(turns.size(), 4u);
  for (size_t i = 0; i < turns.size(); ++i) {
    EXPECT_EQ(turns[i] % blinkHalfPeriodMs, 0) << "turn " << i << " at " << turns[i];
    if (i > 0) {
      EXPECT_EQ(turns[i] - turns[i - 1], blinkHalfPeriodMs) << "half period " << i;
    }
  }
  EXPECT_NE(blinkShownAt(turns[0]), blinkShownAt(turns[1]));
}

TEST(SoftBlink, TheWaitEndsExactlyAtTheNextTurn) {
  std::string wrong;
  for (int64_t now = 5'000'000; now < 5'000'000 + 2 * blinkHalfPeriodMs; ++now) {
    const int64_t wait = msUntilBlinkTurns(now);
    const bool ok = wait >= 1 && wait <= blinkHalfPeriodMs && blinkShownAt(now + wait - 1) == blinkShownAt(now) &&
                    blinkShownAt(now + wait) != blinkShownAt(now);
    if (!ok && wrong.size() < 200) wrong += " " + std::to_string(now) + " (waits " + std::to_string(wait) + ")";
  }
  EXPECT_EQ(wrong, "") << "times whose wait misses the turn";
}

}  // namespace
