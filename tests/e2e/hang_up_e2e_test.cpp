// A door caller who hangs up at any moment: before the program has read or sent anything,
// at its first byte (on --telnet the negotiation), at its first whole screen, and by the
// clock 10, 100, 500 and 1,000 ms after the start, many times over, as a BBS and a telnet
// server see it. Every run ends as a hang-up does: exit status 0, nothing on standard error,
// the game's files as they were and nothing left beside them. And a telnet caller whose
// terminal is the Linux console (so every rejected key sounds three timed tones) who types
// 200 keys the menu rejects and hangs up: the program ends at once, not after the tones.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/pty_program.h"
#include "e2e/telnet_link.h"
#include "e2e/tmux_session.h"
#include "support/telnet_client.h"
#include "support/terminal_model.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string playerBytes = std::string(100, 'P') + std::string(100, 'Q');
const std::string clueBytes(160, 'c');
const std::string linkBytes = "Link Scrolls/room data file\r\nRRRrrcc###\r\nooooooo\r\nooowwll\r\nmmm----\r\n0010501001\r\n";

// When the caller hangs up: at an event of the connection, or by the clock.
enum class Moment { AtOnce, FirstByte, FirstScreen, Clock };

struct HangUp {
  const char* what;
  Moment moment;
  int afterMs;  // for Moment::Clock
  int runs;     // how many times, all at once
};

// A small game folder of its own for every run, so runs side by side share nothing.
fs::path makeGame(const std::string& tag) {
  char pattern[] = "/tmp/vorlane-hang-up-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return {};
  const fs::path dir = pattern;
  std::ofstream(dir / "player.dat", std::ios::binary) << playerBytes;
  std::ofstream(dir / "clue.dat", std::ios::binary) << clueBytes;
  std::ofstream(dir / "linkscrl.dat", std::ios::binary) << linkBytes;
  std::ofstream(dir / "tag", std::ios::binary) << tag;
  return dir;
}

std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// Waits for the first byte the program sends (left unread), or reads until its first
// whole screen, the main menu, answering a telnet negotiation as a client does; false when
// the connection ends first.
bool awaitMoment(const e2e::PtyProgram& p, Moment moment) {
  if (moment == Moment::FirstByte) {
    struct pollfd in {p.master, POLLIN, 0};
    return ::poll(&in, 1, 20000) == 1;
  }
  testing_support::TelnetClient client;
  testing_support::TerminalModel model;
  model.charset = codec::Charset::Cp437;
  return e2e::readThroughClient(p, client, model, "Quit and Exit", 20000);
}

class HangUpE2E : public ::testing::Test {
 protected:
  void SetUp() override { ::signal(SIGPIPE, SIG_IGN); }
  void TearDown() override {
    for (e2e::PtyProgram& p : programs) e2e::stop(p);
    for (const fs::path& dir : dirs) fs::remove_all(dir);
  }
  std::vector<e2e::PtyProgram> programs;
  std::vector<fs::path> dirs;
};

TEST_F(HangUpE2E, AHangUpAtAnyMomentEndsTheRunAsAHangUp) {
  const HangUp hangUps[] = {
      {"before anything is read or sent", Moment::AtOnce, 0, 10},
      {"at the first byte the program sends", Moment::FirstByte, 0, 6},
      {"at the first whole screen", Moment::FirstScreen, 0, 4},
      {"10 ms after the start", Moment::Clock, 10, 10},
      {"100 ms after the start", Moment::Clock, 100, 10},
      {"500 ms after the start", Moment::Clock, 500, 6},
      {"1 s after the start", Moment::Clock, 1000, 6},
  };
  for (const char* mode : {"--door", "--telnet"}) {
    for (const HangUp& hangUp : hangUps) {
      const std::string what = std::string(mode) + ", " + hangUp.what;
      programs.clear();
      const size_t firstDir = dirs.size();
      const auto start = Clock::now();
      for (int run = 0; run < hangUp.runs; ++run) {
        dirs.push_back(makeGame(what));
        ASSERT_FALSE(dirs.back().empty());
        programs.push_back(e2e::startOnSocket({mode}, dirs.back().string()));
        ASSERT_GT(programs.back().pid, 0) << what;
      }
      for (e2e::PtyProgram& p : programs) {
        switch (hangUp.moment) {
          case Moment::AtOnce: break;
          case Moment::FirstByte:
          case Moment::FirstScreen:
            EXPECT_TRUE(awaitMoment(p, hangUp.moment)) << what;
            break;
          case Moment::Clock:
            std::this_thread::sleep_until(start + std::chrono::milliseconds(hangUp.afterMs));
            break;
        }
        ::close(p.master);
        p.master = -1;
      }
      for (size_t run = 0; run < programs.size(); ++run) {
        const fs::path& dir = dirs[firstDir + run];
        EXPECT_EQ(e2e::waitForEnd(programs[run], 30000), 0) << what << ", run " << run + 1;
        EXPECT_EQ(e2e::readFileBytes((dir / "stderr.txt").string()), "") << what << ", run " << run + 1;
        EXPECT_EQ(e2e::readFileBytes((dir / "player.dat").string()), playerBytes) << what;
        EXPECT_EQ(e2e::readFileBytes((dir / "clue.dat").string()), clueBytes) << what;
        EXPECT_EQ(e2e::readFileBytes((dir / "linkscrl.dat").string()), linkBytes) << what;
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"clue.dat", "linkscrl.dat", "player.dat", "stderr.txt", "tag"}))
            << what;
      }
    }
  }
}

// Each key the main menu rejects sounds ErrorBeep's three tones, which the Linux console
// plays one after another at their pitch (about 165 ms). Keys typed ahead do not wait for
// them, and the hang-up behind them ends the run at once. The hang-up is the caller's side
// of a TCP connection closing: its end of input reaches the program behind the keys, while
// what the program sends is still taken (here read to the end).
TEST_F(HangUpE2E, ATelnetCallerOnTheLinuxConsoleWhoTypesRejectedKeysAndHangsUpEndsAtOnce) {
  dirs.push_back(e2e::copySampleGame("hang-up-tones"));
  ASSERT_FALSE(dirs.back().empty());
  programs.push_back(e2e::startOnSocket({"--telnet"}, dirs.back().string()));
  e2e::PtyProgram& p = programs.back();
  testing_support::TelnetClient client;
  client.terminalType = "LINUX";
  testing_support::TerminalModel model;
  model.charset = codec::Charset::Cp437;
  ASSERT_TRUE(e2e::readThroughClient(p, client, model, "Quit and Exit", 20000));
  ASSERT_TRUE(e2e::typeAtClient(p, client, std::string(200, 'x')));
  const auto hungUp = Clock::now();
  ASSERT_EQ(::shutdown(p.master, SHUT_WR), 0);
  const std::string rest = e2e::readQuiet(p, 60000, 60000);  // to the end of the connection
  EXPECT_EQ(e2e::waitForEnd(p, 60000), 0);
  const auto endedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - hungUp).count();
  std::printf("200 rejected keys on a LINUX telnet connection: the run ended %lld ms after the hang-up\n",
              static_cast<long long>(endedMs));
  RecordProperty("msAfterHangUp", static_cast<int>(endedMs));
  // Within a second, with room for a loaded machine (the tones alone would take 33 s).
  EXPECT_LT(endedMs, 3000);
  EXPECT_NE(rest.find('\a'), std::string::npos) << "the first rejected key's tone sounded";
  EXPECT_EQ(e2e::readFileBytes((dirs.back() / "stderr.txt").string()), "");
}

}  // namespace
