// The start-up probe of REP, with the real program in a pseudo-terminal at TERM=xterm-256color
// and model terminals at our end (e2e/pty_program.h) that do what real ones do with REP:
// repeat anything, repeat only ASCII, ignore it; or that answer no cursor position request
// at all. REP goes only to the terminal that has shown the repeat, and every other one gets
// every cell right.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "compiler/scroll_compiler.h"
#include "console/console.h"
#include "e2e/pty_program.h"
#include "e2e/tmux_session.h"
#include "shell/context.h"
#include "shell/main_menu.h"
#include "support/terminal_model.h"
#include "codec/terminal_profile.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtyProgram;
using testing_support::Repeats;
using testing_support::TerminalModel;

const std::string down = "\x1b[B", up = "\x1b[A", enter = "\r";
const std::string request = "\x1b[6n";

// The main screen as the program draws it, with the bar on the first item.
screen::Screen mainScreen() {
  shell::Context ctx;
  ctx.console = console::scriptConsole();
  shell::startUp(ctx);
  try {
    shell::runMainLoop(ctx);
  } catch (const console::ScriptExhausted&) {
  }
  return ctx.console.screen;
}

// The screen a compile of the game in `dir` leaves for its closing pause.
screen::Screen compiledScreen(const std::string& dir) {
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  console::Console c = console::scriptConsole();
  compiler::compileRooms(c);
  fs::current_path(before);
  return c.screen;
}

codec::TerminalProfile xtermProfile() {
  codec::ProfileInputs in;
  in.term = "xterm-256color";
  codec::TerminalProfile profile = codec::chooseProfile(in).profile;
  profile.repeatCharacter = false;  // as the probe leaves it where the repeat is not shown
  return profile;
}

// The bytes after the probe's request: what the program sends once it knows.
std::string afterTheProbe(const std::string& bytes) {
  const size_t at = bytes.find(request);
  return at == std::string::npos ? "" : bytes.substr(at + request.size());
}

// Whether the bytes hold a REP: CSI, digits, b.
bool sendsRepeat(const std::string& bytes) {
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
    if (end < bytes.size() && bytes[end] == 'b') return true;
  }
  return false;
}

class RepeatProbeE2E : public ::testing::Test {
 protected:
  void TearDown() override {
    e2e::stop(program);
    e2e::removeScratchGame(dir);
  }
  PtyProgram program;
  std::string dir;
};

TEST_F(RepeatProbeE2E, TerminalsThatDoNotRepeatABlockGetNoRepAndEveryCellRight) {
  struct TerminalCase {
    const char* name;
    Repeats repeats;
  };
  for (const TerminalCase& test : {TerminalCase{"ignores REP", Repeats::Nothing},
                                   TerminalCase{"repeats only ASCII", Repeats::AsciiOnly}}) {
    dir = e2e::copySampleGame("repeat-probe");
    const screen::Screen compiled = compiledScreen(dir);
    program = e2e::startProgram({}, {}, dir);
    program.terminal->repeats = test.repeats;
    const codec::TerminalProfile profile = xtermProfile();
    const screen::Screen menu = mainScreen();
    std::string bytes;
    EXPECT_TRUE(e2e::readUntilShown(program, [&](const TerminalModel& m) {
      return testing_support::screenDifference(m, menu, profile).empty();
    }, testing_support::patientMs, &bytes)) << test.name << "\n" << testing_support::screenDifference(*program.terminal, menu, profile);
    ASSERT_TRUE(e2e::type(program, down + down + enter));  // Scroll Compiler
    ASSERT_TRUE(e2e::readUntilShown(program, [](const TerminalModel& m) {
      return testing_support::shows(m, "Do you wish to Continue");
    }, testing_support::patientMs, &bytes)) << test.name;
    ASSERT_TRUE(e2e::type(program, "Y" + enter));
    EXPECT_TRUE(e2e::readUntilShown(program, [&](const TerminalModel& m) {
      return testing_support::screenDifference(m, compiled, profile).empty();
    }, 10000, &bytes)) << test.name << ": the compile's last screen\n"
                       << testing_support::screenDifference(*program.terminal, compiled, profile);
    EXPECT_NE(bytes.find(request), std::string::npos) << test.name << ": probed";
    EXPECT_FALSE(sendsRepeat(afterTheProbe(bytes))) << test.name << ": REP after the probe";
    e2e::stop(program);
    e2e::removeScratchGame(dir);
    dir.clear();
  }
}

// The first frame with REP: with the palette's sixteen colours (--colours=16) as short as
// before the probe, and with the 256-colour entries (longer SGRs) still well short of the
// 2,869 bytes a curses program sends for the same screen.
TEST_F(RepeatProbeE2E, ATerminalThatRepeatsEverythingGetsRepInItsFirstFrame) {
  struct FrameCase {
    std::vector<std::string> arguments;
    size_t most;
  };
  for (const FrameCase& test : {FrameCase{{"--colours=16"}, 1800}, FrameCase{{}, 2300}}) {
    const std::string name = test.arguments.empty() ? "the 256-colour entries" : test.arguments[0];
    program = e2e::startProgram({}, test.arguments);
    codec::TerminalProfile profile = xtermProfile();
    profile.repeatCharacter = true;
    const screen::Screen menu = mainScreen();
    std::string bytes;
    ASSERT_TRUE(e2e::readUntilShown(program, [&](const TerminalModel& m) {
      return testing_support::screenDifference(m, menu, profile).empty();
    }, testing_support::patientMs, &bytes)) << name << "\n" << testing_support::screenDifference(*program.terminal, menu, profile);
    const std::string frame = afterTheProbe(bytes);
    EXPECT_TRUE(sendsRepeat(frame)) << name;
    EXPECT_LE(frame.size(), test.most) << name << ": the first frame, with REP";
    ASSERT_TRUE(e2e::type(program, up + enter));
    EXPECT_EQ(e2e::waitForEnd(program), 0) << name;
    e2e::stop(program);
  }
}

TEST_F(RepeatProbeE2E, ATerminalThatAnswersNothingGetsNoRep) {
  program = e2e::startProgram({});
  program.terminal->answersCursorRequests = false;
  const codec::TerminalProfile profile = xtermProfile();
  const screen::Screen menu = mainScreen();
  std::string bytes;
  ASSERT_TRUE(e2e::readUntilShown(program, [&](const TerminalModel& m) {
    return testing_support::screenDifference(m, menu, profile).empty();
  }, testing_support::patientMs, &bytes)) << testing_support::screenDifference(*program.terminal, menu, profile);
  EXPECT_FALSE(sendsRepeat(afterTheProbe(bytes)));
  ASSERT_TRUE(e2e::type(program, up + enter));
  EXPECT_EQ(e2e::waitForEnd(program), 0);
}

}  // namespace
