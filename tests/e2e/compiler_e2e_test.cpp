// The Scroll Compiler in a real terminal on a scratch copy of the sample game: choose it,
// answer Y, watch the rooms pass back to the main menu, and compare the two files it
// leaves with the ones the sample game ships with.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/replacement_leftovers.h"
#include "e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) { return e2e::readFileBytes(path.string()); }

class CompilerE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    dir = e2e::copySampleGame("compiler-e2e");
    ASSERT_FALSE(dir.empty());
    // Files of an earlier run, to be replaced whole.
    std::ofstream(dir / "linkscrl.dat", std::ios::binary) << "stale\r\n";
    std::ofstream(dir / "report.lst", std::ios::binary) << "stale\r\n";
  }
  void TearDown() override {
    e2e::killSession(session);
    e2e::removeScratchGame(dir.string());
  }

  // Every room the same picture of 3 MB (hard links to one file), with a scroll at the top
  // left: a run of seconds, to be cut off a few milliseconds after its start.
  void makeRoomsLarge() {
    std::string picture = "\x1b[1;1H\x1b[1;33;43m\xf7\x1b[0m";
    const std::string filler = "\x1b[2;1H\x1b[0;37;44m" + std::string(64, 'x');
    while (picture.size() < 3 * 1024 * 1024) picture += filler;
    std::ofstream(dir / "picture.bin", std::ios::binary) << picture;
    for (int room = 0; room <= 100; ++room) {
      char name[8];
      std::snprintf(name, sizeof name, "%03d.ans", room);
      fs::remove(dir / name);
      fs::create_hard_link(dir / "picture.bin", dir / name);
    }
  }

  fs::path dir;
  e2e::TmuxSession session;
};

TEST_F(CompilerE2E, CompilesTheSampleGame) {
  session = e2e::startSession(VORLANE_BINARY, dir.string(), 80, 25, {"COLORTERM="});
  ASSERT_EQ(e2e::runCompilerFromTheMenu(session), "");

  const fs::path expected = fs::path(VORLANE_SOURCE_DIR) / "examples" / "game";  // the sample ships compiled
  EXPECT_EQ(readAll(dir / "linkscrl.dat"), readAll(expected / "linkscrl.dat"));
  EXPECT_EQ(readAll(dir / "report.lst"), readAll(expected / "report.lst"));
  EXPECT_EQ(testing_support::replacementLeftovers(dir.string()), std::vector<std::string>{});

  e2e::sendKeys(session, "Up Enter");  // Quit and Exit
  EXPECT_EQ(e2e::waitForExit(session), 0);
}

TEST_F(CompilerE2E, AnswerNLeavesTheFilesAlone) {
  session = e2e::startSession(VORLANE_BINARY, dir.string(), 80, 25, {"COLORTERM="});
  ASSERT_TRUE(e2e::waitForText(session, "Scroll Compiler")) << e2e::capturePane(session);
  e2e::sendKeys(session, "Down Down Enter");
  ASSERT_TRUE(e2e::waitForText(session, "Do you wish to Continue")) << e2e::capturePane(session);
  e2e::sendKeys(session, "n", true);
  e2e::sendKeys(session, "Enter");
  ASSERT_TRUE(e2e::waitForText(session, "Registered User Utilities")) << e2e::capturePane(session);
  EXPECT_EQ(readAll(dir / "linkscrl.dat"), "stale\r\n");
  EXPECT_EQ(readAll(dir / "report.lst"), "stale\r\n");
}

// A call of the run made slow, as a network folder or a busy disk makes it (held back by
// strace for a few seconds at its first use): the flush of the new files, and the read of a
// room's picture on the read-ahead's thread. The screen drawn before it is on the terminal
// while it lasts, so the frame was not held behind an unread answer; Ctrl-C during it ends
// the run with 130 once the call is over (what it works on is waited for), the old files
// both whole and no temporary file left.
TEST_F(CompilerE2E, TheScreenBeforeASlowCallIsShownDuringItAndCtrlCThenKeepsTheOldFiles) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace may not trace here";
  const struct {
    const char* call;
    std::string only;   // strace's -P: the call only where it reaches this file
    const char* shown;  // on the screen during the call
  } cases[] = {{"fsync", "", "100.ans"}, {"read", (dir / "050.ans").string(), "049.ans"}};
  for (const auto& k : cases) {
    const fs::path trace = dir / (std::string(k.call) + ".trace");
    // Long beside the moment the screen needs, short enough to be waited out.
    const std::string held = "strace -f -o " + trace.string() + (k.only.empty() ? "" : " -P " + k.only) +
                             " -e trace=" + k.call + " -e inject=" + k.call + ":delay_enter=6s:when=1 ";
    // The leak check of a sanitized build cannot run under a tracer.
    session = e2e::startSession(held + VORLANE_BINARY, dir.string(), 80, 25, {"COLORTERM=", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_TRUE(e2e::waitForText(session, "Scroll Compiler")) << e2e::capturePane(session);
    e2e::sendKeys(session, "Down Down Enter");
    ASSERT_TRUE(e2e::waitForText(session, "Do you wish to Continue  (y/N)? ")) << e2e::capturePane(session);
    e2e::sendKeys(session, "Y", true);
    e2e::sendKeys(session, "Enter");
    // strace writes the call as it enters it, and its end only once the delay is over.
    bool entered = false;
    for (int waited = 0; waited < testing_support::patientMs && !entered; waited += 10) {
      entered = readAll(trace).find(std::string(k.call) + "(") != std::string::npos;
      if (!entered) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(entered) << k.call << ": not begun\n" << e2e::capturePane(session);
    ASSERT_TRUE(e2e::waitForText(session, k.shown, 5000)) << k.call << "\n" << e2e::capturePane(session);
    EXPECT_EQ(readAll(trace).find("DELAYED"), std::string::npos) << k.call << ": the screen came only after it";
    e2e::sendKeys(session, "C-c");
    EXPECT_EQ(e2e::waitForExit(session), 130) << k.call << "\n" << e2e::capturePane(session);
    EXPECT_NE(readAll(trace).find("DELAYED"), std::string::npos) << k.call << ": the run ended before it was over";
    EXPECT_EQ(readAll(dir / "linkscrl.dat"), "stale\r\n") << k.call;
    EXPECT_EQ(readAll(dir / "report.lst"), "stale\r\n") << k.call;
    EXPECT_EQ(testing_support::replacementLeftovers(dir.string()), std::vector<std::string>{}) << k.call;
    e2e::killSession(session);
  }
}

// A run ended by a signal while it scans, its temporary files open: they are gone when
// the program has ended, and the files of the earlier run are whole.
TEST_F(CompilerE2E, ASignalDuringARunLeavesNoTemporaryFile) {
  makeRoomsLarge();
  const struct {
    const char* name;
    int number;
  } signals[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
  for (const auto& sig : signals) {
    const fs::path pidFile = dir / ".pid";
    fs::remove(pidFile);
    session = e2e::startSession("sh -c 'echo $$ > .pid; exec " + std::string(VORLANE_BINARY) + "'", dir.string(), 80,
                                25, {"COLORTERM="});
    ASSERT_TRUE(e2e::waitForText(session, "Scroll Compiler")) << e2e::capturePane(session);
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);
    e2e::sendKeys(session, "Down Down Enter");
    ASSERT_TRUE(e2e::waitForText(session, "Do you wish to Continue  (y/N)? ")) << e2e::capturePane(session);
    e2e::sendKeys(session, "Y", true);
    e2e::sendKeys(session, "Enter");
    // The run has begun once its temporary files are there.
    bool begun = false;
    for (int waited = 0; waited < 20000 && !begun; waited += 10) {
      begun = !testing_support::replacementLeftovers(dir.string()).empty();
      if (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(begun) << sig.name << ": no temporary file appeared\n" << e2e::capturePane(session);
    ASSERT_EQ(::kill(pid, sig.number), 0);
    EXPECT_EQ(e2e::waitForExit(session), 128 + sig.number) << sig.name;
    EXPECT_EQ(testing_support::replacementLeftovers(dir.string()), std::vector<std::string>{}) << sig.name;
    EXPECT_EQ(readAll(dir / "linkscrl.dat"), "stale\r\n") << sig.name;
    EXPECT_EQ(readAll(dir / "report.lst"), "stale\r\n") << sig.name;
    e2e::killSession(session);
  }
}

// The compile command, without a terminal, ended by a signal while its temporary files are
// open: they are gone when it has ended, with the status a signal gives, and the files of
// the earlier run are whole.
TEST_F(CompilerE2E, ASignalDuringTheCompileCommandLeavesNoTemporaryFile) {
  makeRoomsLarge();
  const struct {
    const char* name;
    int number;
  } signals[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
  for (const auto& sig : signals) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      ::execl(VORLANE_BINARY, VORLANE_BINARY, "compile", "-q", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // The run has begun once its temporary files are there.
    bool begun = false;
    for (int waited = 0; waited < 20000 && !begun; waited += 1) {
      begun = !testing_support::replacementLeftovers(dir.string()).empty();
      if (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(begun) << sig.name << ": no temporary file appeared";
    ASSERT_EQ(::kill(pid, sig.number), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << sig.name << ": ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig.number) << sig.name;
    EXPECT_EQ(testing_support::replacementLeftovers(dir.string()), std::vector<std::string>{}) << sig.name;
    EXPECT_EQ(readAll(dir / "linkscrl.dat"), "stale\r\n") << sig.name;
    EXPECT_EQ(readAll(dir / "report.lst"), "stale\r\n") << sig.name;
  }
}

}  // namespace
