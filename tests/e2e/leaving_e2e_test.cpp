// Links that recover and endings that do not wait, on a real pty with a stand-in terminal
// (the test's terminal model, answering cursor position requests as a terminal does, or
// not): after one lost answer the key-to-frame latency is back within two frames; Ctrl-C,
// Quit and SIGTERM end the program within one round trip plus a short bound, on a
// terminal that answers and on one that never does, and on a door. The times measured
// are printed; the bounds asserted leave room for a loaded machine.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "e2e/pty_program.h"
#include "e2e/tmux_session.h"
#include "support/patience.h"
#include "support/terminal_model.h"

namespace {

using testing_support::TerminalModel;

const std::string down = "\x1b[B", up = "\x1b[A";

int64_t msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// The main menu's bar (black on light grey) on the item at `row` (10 to 13).
bool barOn(const TerminalModel& m, int row) {
  return m.cells[static_cast<size_t>(row - 1)][32].bg == 7 && testing_support::shows(m, "Quit and Exit");
}

class LeavingE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = e2e::copySampleGame("leaving");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    e2e::stop(program);
    e2e::removeScratchGame(dir);
  }
  std::string dir;
  e2e::PtyProgram program;
};

// The terminal loses the answer to the third request (the probe's is the first, the main
// screen's the second): the frame of the key after it waits at most one release, and from
// the next key on every frame goes at once again.
TEST_F(LeavingE2E, AfterALostAnswerTheKeysFramesAreBackAtOnceWithinTwoFrames) {
  program = e2e::startProgram({}, {}, dir);  // TERM=xterm-256color
  program.terminal->losesAnswer = 3;
  ASSERT_TRUE(e2e::readUntilShown(program, [](const TerminalModel& m) { return barOn(m, 10); }, testing_support::patientMs));
  int64_t latency[5] = {};
  for (int key = 0; key < 5; ++key) {
    const int row = 10 + (key + 1) % 4;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(e2e::type(program, down));
    ASSERT_TRUE(e2e::readUntilShown(program, [row](const TerminalModel& m) { return barOn(m, row); }, testing_support::patientMs))
        << "key " << key;
    latency[key] = msSince(start);
  }
  std::printf("key-to-frame latency after a lost answer (ms): %lld %lld %lld %lld %lld\n",
              static_cast<long long>(latency[0]), static_cast<long long>(latency[1]), static_cast<long long>(latency[2]),
              static_cast<long long>(latency[3]), static_cast<long long>(latency[4]));
  EXPECT_LE(latency[1], 2500) << "the frame after the lost answer waits at most one release";
  // At once is a few milliseconds; the bound only has to stay below a release (over 1 s), which
  // a frame that waited for one would take.
  for (int key = 2; key < 5; ++key) EXPECT_LT(latency[key], 1000) << "key " << key << ": at once again";
  EXPECT_EQ(program.terminal->cursorRequests >= 5, true);
}

// How the run is ended, and the status it ends with.
struct Ending {
  const char* name;
  int status;
};
constexpr Ending endings[] = {{"Ctrl-C", 130}, {"Quit", 0}, {"SIGTERM", 128 + SIGTERM}};

// Sends the ending: Ctrl-C and Quit as typed (Quit from the bar on its second item), SIGTERM
// as the signal.
bool sendEnding(const e2e::PtyProgram& p, const Ending& ending) {
  if (std::string(ending.name) == "SIGTERM") return ::kill(p.pid, SIGTERM) == 0;
  if (std::string(ending.name) == "Ctrl-C") return e2e::type(p, "\x03");
  return e2e::type(p, up + up + "\r");
}

// The leak check a sanitizer build runs at exit takes seconds on a loaded machine; it is the
// test build's, not the program's, so the exit times are measured without it.
const std::string noLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

TEST_F(LeavingE2E, EveryEndingTakesAtMostOneRoundTripPlusAShortBound) {
  struct Setup {
    const char* name;
    const char* term;  // nullptr: a door on a socket pair
    bool answers;
  };
  const Setup setups[] = {{"xterm-256color, answering", "xterm-256color", true},
                          {"xterm-256color, silent", "xterm-256color", false},
                          {"kitty, answering", "xterm-kitty", true},
                          {"kitty, silent", "xterm-kitty", false},
                          {"door", nullptr, true}};
  for (const Setup& setup : setups) {
    for (const Ending& ending : endings) {
      SCOPED_TRACE(std::string(setup.name) + ", " + ending.name);
      if (setup.term != nullptr) {
        program = e2e::startProgram({std::string("TERM=") + setup.term, noLeakCheck}, {}, dir);
        program.terminal->answersCursorRequests = setup.answers;
      } else {
        program = e2e::startOnSocket({"--door"}, dir, {{noLeakCheck}});
        program.terminal = std::make_shared<TerminalModel>();
        program.terminal->charset = codec::Charset::Cp437;
        program.terminal->boldAllowed = true;
      }
      ASSERT_TRUE(e2e::readUntilShown(program, [](const TerminalModel& m) { return barOn(m, 10); }, testing_support::patientMs));
      ASSERT_TRUE(e2e::type(program, down));  // a frame (and its request) on the way
      ASSERT_TRUE(e2e::readUntilShown(program, [](const TerminalModel& m) { return barOn(m, 11); }, testing_support::patientMs));
      const auto start = std::chrono::steady_clock::now();
      ASSERT_TRUE(sendEnding(program, ending));
      EXPECT_EQ(e2e::readUntilEnd(program, testing_support::patientMs), ending.status);
      const int64_t took = msSince(start);
      std::printf("exit time: %-26s %-8s %5lld ms\n", setup.name, ending.name, static_cast<long long>(took));
      // The goals are 300 ms answering and 1.5 s silent; the bounds are ten times those, for a
      // loaded machine with the sanitizers on. Both lie below what an ending that waited for
      // an answer it will never get would take.
      EXPECT_LE(took, setup.answers ? 3000 : 15000);
      e2e::stop(program);
    }
  }
}

}  // namespace
