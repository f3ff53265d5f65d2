// The real program in a pseudo-terminal, looking at the bytes it sends: the bell, the
// Linux console's tones, 24-bit colours, what start and end leave in the terminal, and the
// end when the terminal goes away or SIGTERM comes.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/pty_program.h"

namespace {

using e2e::PtyProgram;
using e2e::readToEnd;
using e2e::startProgram;
using e2e::stop;
using e2e::waitForEnd;

// ASSERT_TRUE returns only from this function, so after a failed write the test is marked failed
// but its caller goes on.
void typeKeys(const PtyProgram& p, const std::string& keys) { ASSERT_TRUE(e2e::type(p, keys)); }

// The main menu's first frame, read until the terminal shows all of it.
std::string readMainMenu(const PtyProgram& p) {
  std::string bytes;
  EXPECT_TRUE(e2e::readUntilShown(p, e2e::showsWholeMainMenu, testing_support::patientMs, &bytes))
      << "the main menu never came whole";
  return bytes;
}

// What the program sends until the bytes hold `count` bells; the cursor requests left out.
std::string readBells(const PtyProgram& p, size_t count) {
  std::string bytes;
  e2e::readUntilShown(p, [&bytes, count](const testing_support::TerminalModel&) {
    return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\a')) >= count;
  }, testing_support::patientMs, &bytes);
  return e2e::withoutCursorRequests(bytes);
}

const std::string up = "\x1b[A", enter = "\r";

TEST(TerminalBytes, StartDrawsWithoutControlBytesAndQuitGivesTheTerminalBack) {
  PtyProgram p = startProgram({});
  ASSERT_GT(p.pid, 0);
  const std::string frame = readMainMenu(p);
  EXPECT_EQ(frame.rfind("\x1b[?7l", 0), 0u) << "autowrap off before anything is drawn";
  EXPECT_NE(frame.find("\x1b[0;48;5;16m\x1b[2J"), std::string::npos) << "cleared on the 256 colours' black";
  for (const char ch : frame) {
    const auto b = static_cast<unsigned char>(ch);
    EXPECT_FALSE(b < 0x20 && b != 0x1b && b != '\r' && b != '\n') << "control byte " << static_cast<int>(b);
  }
  EXPECT_EQ(frame.find("\x1b[1m"), std::string::npos) << "no bold";
  EXPECT_EQ(frame.find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
  typeKeys(p, up + enter);  // wraps to "Quit and Exit"
  const std::string end = readToEnd(p);
  EXPECT_EQ(waitForEnd(p), 0);
  EXPECT_NE(end.find("\x1b[25;1H\x1b[0m\x1b[?25h\x1b[?7h\r\n"), std::string::npos)
      << "cursor to row 25, attributes reset, cursor shown, autowrap on, then one line end";
  EXPECT_EQ(end.find("\x1b[2J"), std::string::npos) << "nothing cleared at the end";
  stop(p);
}

TEST(TerminalBytes, ErrorBeepRingsTheBellOnceAfterTheEscapeDelay) {
  PtyProgram p = startProgram({});
  readMainMenu(p);
  typeKeys(p, "\x1b");  // Esc alone: beeps on the main menu
  const std::string afterEsc = readBells(p, 1);
  EXPECT_EQ(afterEsc, "\a") << "one bell for the three tones, and no redraw";
  // A beep while the last one's tones still sound (3 x 55 ms from its bell) adds to them
  // without a bell of its own: the next key is typed once they are over. Later is as good,
  // so a slow machine cannot upset it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  typeKeys(p, "x");
  EXPECT_EQ(readBells(p, 1), "\a");
  stop(p);
}

TEST(TerminalBytes, EscapeDelayFromTheEnvironment) {
  PtyProgram p = startProgram({"ESCDELAY=600"});
  readMainMenu(p);
  typeKeys(p, "\x1b");
  // Nothing within a third of the delay, however slow the machine: it can only come later.
  EXPECT_EQ(e2e::withoutCursorRequests(e2e::readQuiet(p, 100, 200)), "") << "still waiting for the rest of a sequence";
  EXPECT_EQ(readBells(p, 1), "\a");
  stop(p);
}

TEST(TerminalBytes, LinuxConsoleTonesHaveTheirPitchAndLength) {
  PtyProgram p = startProgram({"TERM=linux"});
  readMainMenu(p);
  typeKeys(p, "x");
  const std::string tones = readBells(p, 3);
  EXPECT_EQ(tones, "\x1b[10;1000]\x1b[11;55]\a\x1b[10;1500]\x1b[11;55]\a\x1b[10;600]\x1b[11;55]\a");
  typeKeys(p, up + enter);
  const std::string end = readToEnd(p);
  EXPECT_NE(end.find("\x1b[10]\x1b[11]"), std::string::npos) << "the bell's defaults back at the end";
  EXPECT_EQ(waitForEnd(p), 0);
  stop(p);
}

TEST(TerminalBytes, TrueColourDrawsTheVgaPalette) {
  PtyProgram p = startProgram({"COLORTERM=truecolor"});
  const std::string frame = readMainMenu(p);
  EXPECT_NE(frame.find("38;2;85;85;255"), std::string::npos) << "light blue backdrop text";
  EXPECT_NE(frame.find("48;2;0;0;170"), std::string::npos) << "blue backdrop";
  EXPECT_EQ(frame.find("\x1b[94m"), std::string::npos);
  stop(p);
}

TEST(TerminalBytes, SigtermEndsWithTheTerminalRestored) {
  PtyProgram p = startProgram({});
  readMainMenu(p);
  ::kill(p.pid, SIGTERM);
  const std::string end = readToEnd(p);
  EXPECT_EQ(waitForEnd(p), 128 + SIGTERM);
  EXPECT_NE(end.find("\x1b[25;1H\x1b[0m\x1b[?25h\x1b[?7h\r\n"), std::string::npos) << "the message goes below the screen";
  stop(p);
}

TEST(TerminalBytes, ATerminalThatGoesAwayEndsTheProgram) {
  PtyProgram p = startProgram({});
  readMainMenu(p);
  ::close(p.master);
  p.master = -1;
  const int status = waitForEnd(p);
  EXPECT_NE(status, -1) << "still running after its terminal went away";
  EXPECT_NE(status, 0);
  stop(p);
}

}  // namespace
