// Frames paced to the link, on the script end with a model link (console/script_link.h): the
// drain rate and whether requests are answered are the test's, the clock is virtual, so
// nothing sleeps. The frames the link carried are replayed into a terminal model.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/scroll_compiler.h"
#include "console/script_link.h"
#include "shell/main_menu.h"
#include "support/screen_checks.h"
#include "support/terminal_model.h"
#include "terminal/frame_pacing.h"

namespace {

namespace fs = std::filesystem;
using console::LinkFrame;
using console::ScriptLink;
using testing_support::TerminalModel;

const std::string down = screen::extendedKey(screen::scan::down);
const std::string request = "\x1b[6n";

ScriptLink linkOf(double bitsPerSecond, bool queueVisible, bool answers = true) {
  ScriptLink link;
  link.bytesPerMs = bitsPerSecond / 10000.0;  // 8N1: ten bits a byte
  link.queueVisible = queueVisible;
  link.answers = answers;
  return link;
}

// What the first `count` frames leave on the terminal (all of them by default).
TerminalModel shownBy(const std::vector<LinkFrame>& frames, size_t count = SIZE_MAX) {
  TerminalModel model;
  for (size_t i = 0; i < frames.size() && i < count; ++i) testing_support::feed(model, frames[i].bytes);
  return model;
}

// The main screen with the bar after `downs` presses of Down, as the menu shows it.
screen::Screen mainMenuAfter(int downs) {
  shell::Context ctx = testing_support::scriptedContext();
  for (int i = 0; i < downs; ++i) console::typeKey(ctx.console, down);
  try {
    shell::runMainLoop(ctx);
  } catch (const console::ScriptExhausted&) {
  }
  return ctx.console.screen;
}

struct Gauge {
  const char* name;
  bool queueVisible;  // a socket's queue; else requests answered
};
constexpr Gauge gauges[] = {{"answers", false}, {"queue", true}};

class PacedFrames : public testing_support::InScratchDir {};

// The compile's rooms are drawn while the link is busy: the frames in between are skipped,
// the last one is the screen as the run left it, and the closing pause counts from when
// that screen has drained.
TEST_F(PacedFrames, ACompileSkipsFramesWhileTheLinkIsBusyAndItsPauseCountsFromTheLastFrame) {
  const fs::path sample = fs::path(VORLANE_SOURCE_DIR) / "examples" / "game";
  ASSERT_TRUE(fs::exists(sample / "000.ans"));
  for (const auto& entry : fs::directory_iterator(sample)) fs::copy_file(entry.path(), fs::path(dir_.path) / entry.path().filename());
  for (const double bits : {9600.0, 115200.0}) {
    for (const Gauge& gauge : gauges) {
      const std::string name = std::string(gauge.name) + " at " + std::to_string(static_cast<int>(bits));
      shell::Context ctx = testing_support::scriptedContext();
      console::attachScriptLink(ctx.console, linkOf(bits, gauge.queueVisible));
      console::typeText(ctx.console, "Y\r");
      RUN_SCRIPTED(ctx.console, compiler::runScrollCompiler(ctx.console));
      const std::vector<LinkFrame>& frames = ctx.console.script.link.frames;
      // The explanation screen, the answer's echo and its line end, the first room, the last.
      EXPECT_LE(frames.size(), 6u) << name << ": the rooms between the first and the last are skipped";
      const TerminalModel model = shownBy(frames);
      EXPECT_EQ(testing_support::screenDifference(model, ctx.console.screen, codec::TerminalProfile{}), "") << name;
      EXPECT_TRUE(testing_support::shows(model, "100.ans")) << name << ": the last room";
      const int64_t fromLastFrame = ctx.console.script.clockMs - frames.back().drainedMs;
      EXPECT_GE(fromLastFrame, 2000) << name << ": the pause counts from when its screen is there";
      EXPECT_LE(fromLastFrame, 2000 + terminal::queueLookMs) << name;
    }
  }
}

// Keys typed while the main screen still drains: the bar moves in memory, and the next frame
// is the bar where the keys left it, sent as soon as the link has taken the main screen.
TEST(PacedFramesKeys, AKeysFrameGoesAsTheNextFrameAheadOfTheStatesInBetween) {
  for (const Gauge& gauge : gauges) {
    shell::Context ctx = testing_support::scriptedContext();
    const ScriptLink link = linkOf(9600, gauge.queueVisible);
    console::attachScriptLink(ctx.console, link);
    console::typeKey(ctx.console, down, 100);
    console::typeKey(ctx.console, down, 100);
    try {
      shell::runMainLoop(ctx);
    } catch (const console::ScriptExhausted&) {
    }
    const std::vector<LinkFrame>& frames = ctx.console.script.link.frames;
    ASSERT_EQ(frames.size(), 2u) << gauge.name << ": the main screen, then the bar two items on";
    EXPECT_EQ(testing_support::screenDifference(shownBy(frames, 1), mainMenuAfter(0), codec::TerminalProfile{}), "")
        << gauge.name;
    EXPECT_EQ(testing_support::screenDifference(shownBy(frames), mainMenuAfter(2), codec::TerminalProfile{}), "")
        << gauge.name;
    ASSERT_GT(frames[0].drainedMs, 300) << gauge.name << ": both keys came while the main screen drained";
    if (gauge.queueVisible) {
      // At the first look that finds no more than the limit queued.
      const double queued = static_cast<double>(frames[0].drainedMs - frames[1].sentMs) * link.bytesPerMs;
      EXPECT_LE(queued, terminal::queueLimitBytes) << gauge.name;
      EXPECT_GT(queued + terminal::queueLookMs * link.bytesPerMs, terminal::queueLimitBytes) << gauge.name;
    } else {
      EXPECT_EQ(frames[1].sentMs, frames[0].drainedMs) << gauge.name << ": at once when the answer comes";
    }
  }
}

// A terminal that never answers: the pacing waits for the first answer no longer than a
// second beyond the frame's time, and from then on every frame goes as it is made.
TEST(PacedFramesKeys, ATerminalThatNeverAnswersGetsEveryFrame) {
  shell::Context ctx = testing_support::scriptedContext();
  const ScriptLink link = linkOf(9600, false, false);
  console::attachScriptLink(ctx.console, link);
  console::typeKey(ctx.console, down, 8000);
  for (int i = 0; i < 3; ++i) console::typeKey(ctx.console, down);
  try {
    shell::runMainLoop(ctx);
  } catch (const console::ScriptExhausted&) {
  }
  const std::vector<LinkFrame>& frames = ctx.console.script.link.frames;
  ASSERT_EQ(frames.size(), 5u) << "the main screen, then a frame for each key";
  EXPECT_NE(frames[0].bytes.find(request), std::string::npos) << "asked once";
  for (size_t i = 1; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].sentMs, 8000) << "frame " << i << " went as it was made";
    EXPECT_EQ(frames[i].bytes.find(request), std::string::npos) << "frame " << i << ": no more requests";
  }
  EXPECT_EQ(testing_support::screenDifference(shownBy(frames), mainMenuAfter(4), codec::TerminalProfile{}), "");
}

}  // namespace
