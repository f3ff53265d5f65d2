// The editors in a real terminal beside a live board: a stand-in game node
// (tests/helpers/record_locker) holds a record or the end of a file, and the program waits,
// says so, writes nothing, and writes once the node lets go; two instances add at once;
// strace shows the locks on the bytes written. Every wait is for what a program shows or
// says, never for time: a lock is held until the editor has shown its message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/tmux_session.h"
#include "players/player_fixture.h"
#include "support/record_locker.h"

namespace {

namespace fs = std::filesystem;
using namespace player_fixture;

std::string readAll(const fs::path& path) { return e2e::readFileBytes(path.string()); }

std::string threePlayers() { return sampleRecord("Mara Stonewell") + sampleRecord("Oswin Bracken") + sampleRecord("Tally Fenwick"); }

// The program's wait for a node's lock, in seconds: short where the node holds the lock
// throughout, so that the test need not wait out the 5 s; long where two editors meet, so
// that one's write, however slow the machine, never outlasts the other's wait.
const std::string heldThroughout = "VORLANE_LOCK_SECONDS=1";
const std::string waitedFor = "VORLANE_LOCK_SECONDS=120";
// A message that comes after the program's wait is looked for this long.
constexpr int afterTheWaitMs = 60000;

class LiveBoardE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    dir = e2e::copySampleGame("live-board-e2e");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "player.dat", std::ios::binary | std::ios::trunc) << threePlayers();
  }
  void TearDown() override {
    testing_support::finishLocker(locker);
    e2e::killSession(session);
    e2e::killSession(second);
    e2e::removeScratchGame(dir.string());
  }
  void keys(const e2e::TmuxSession& s, const std::string& names) { e2e::sendKeys(s, names); }
  // At the letter prompt: a new gold for the player shown, and the record screen again.
  ::testing::AssertionResult typeGold(const e2e::TmuxSession& s, const std::string& gold) {
    text(s, "D");
    keys(s, "Enter");
    if (!e2e::waitForCells(s, 8, 16, "? ")) return ::testing::AssertionFailure() << e2e::capturePane(s);
    text(s, gold);
    keys(s, "Enter");
    return ::testing::AssertionSuccess();
  }
  void text(const e2e::TmuxSession& s, const std::string& typed) { e2e::sendKeys(s, typed, true); }
  // The stand-in node holding bytes of a file of the game folder.
  ::testing::AssertionResult hold(const std::string& file, long long offset, long long length) {
    locker = testing_support::startLocker({"hold", (dir / file).string(), std::to_string(offset), std::to_string(length)});
    if (!testing_support::waitForLine(locker, "locked")) return ::testing::AssertionFailure() << "the node took no lock";
    return ::testing::AssertionSuccess();
  }
  // A new session (under `prefix`, a command such as strace) at the Player Editor's list,
  // with `lockWait` as the program's wait for a lock.
  ::testing::AssertionResult openPlayerEditor(e2e::TmuxSession& s, const std::string& lockWait,
                                              const std::string& prefix = "") {
    // The leak check of a sanitized build cannot run under a tracer.
    s = e2e::startSession(prefix + VORLANE_BINARY, dir.string(), 80, 25,
                          {"COLORTERM=", "ASAN_OPTIONS=detect_leaks=0", lockWait});
    if (!e2e::waitForText(s, "Player Editor")) return ::testing::AssertionFailure() << "no main menu";
    keys(s, "Enter");
    if (!e2e::waitForText(s, "3-Tally Fenwick")) return ::testing::AssertionFailure() << e2e::capturePane(s);
    return ::testing::AssertionSuccess();
  }
  // From the list to player n's record screen, the letter prompt waiting.
  ::testing::AssertionResult editPlayer(const e2e::TmuxSession& s, int n) {
    keys(s, "Right Right Enter");  // Edit
    if (!e2e::waitForText(s, "EDIT which record #")) return ::testing::AssertionFailure() << e2e::capturePane(s);
    text(s, std::to_string(n));
    keys(s, "Enter");
    if (!e2e::waitForText(s, "Enter Letter to edit  <CR=end>?")) return ::testing::AssertionFailure() << e2e::capturePane(s);
    return ::testing::AssertionSuccess();
  }
  // From the record screen back to the shell, status 0.
  void leave(const e2e::TmuxSession& s) {
    keys(s, "Enter");
    ASSERT_TRUE(e2e::waitForText(s, "VORLANE vr 3.0 - Player Editor!")) << e2e::capturePane(s);
    keys(s, "Left Enter");
    ASSERT_TRUE(e2e::waitForText(s, "Registered User Utilities"));
    keys(s, "Up Enter");
    EXPECT_EQ(e2e::waitForExit(s), 0);
  }

  fs::path dir;
  e2e::TmuxSession session;
  e2e::TmuxSession second;
  testing_support::LockerProcess locker;
};

TEST_F(LiveBoardE2E, AnEditWaitsForANodesLockThenWritesNothingUntilItLetsGo) {
  const std::string before = readAll(dir / "player.dat");
  ASSERT_TRUE(openPlayerEditor(session, heldThroughout));
  ASSERT_TRUE(editPlayer(session, 2));
  ASSERT_TRUE(hold("player.dat", 100, 100));  // record 2, as a node writing it
  ASSERT_TRUE(typeGold(session, "4321"));
  ASSERT_TRUE(e2e::waitForText(session, "record 2 is in use; try again", afterTheWaitMs)) << e2e::capturePane(session);
  EXPECT_EQ(readAll(dir / "player.dat"), before) << "nothing written while the node holds the record";
  EXPECT_TRUE(e2e::waitForText(session, "D)        Gold:  4321 ")) << "the edit stays on the screen";

  ASSERT_EQ(testing_support::finishLocker(locker), 0);  // the node lets go
  keys(session, "Enter");  // the end of the edit writes it
  ASSERT_TRUE(e2e::waitForText(session, "VORLANE vr 3.0 - Player Editor!")) << e2e::capturePane(session);
  const std::string after = readAll(dir / "player.dat");
  EXPECT_EQ(singleAt(after, 178), 4321.0f);
  EXPECT_EQ(after.substr(0, 100), before.substr(0, 100));
}

TEST_F(LiveBoardE2E, TwoEditorsAddingAtOnceAddTwoPlayers) {
  ASSERT_TRUE(openPlayerEditor(session, waitedFor));
  ASSERT_TRUE(openPlayerEditor(second, waitedFor));
  keys(session, "Right Enter");  // Add, in both at once
  keys(second, "Right Enter");
  for (const e2e::TmuxSession* s : {&session, &second}) {
    ASSERT_TRUE(e2e::waitForText(*s, "ADDED PLAYER", afterTheWaitMs)) << e2e::capturePane(*s);
  }
  const bool firstIsFour = e2e::waitForText(session, "Record #: 4", 1000);
  const bool firstIsFive = e2e::waitForText(session, "Record #: 5", 1000);
  ASSERT_NE(firstIsFour, firstIsFive) << e2e::capturePane(session);
  EXPECT_TRUE(e2e::waitForText(second, firstIsFour ? "Record #: 5" : "Record #: 4")) << e2e::capturePane(second);
  leave(session);
  leave(second);
  const std::string after = readAll(dir / "player.dat");
  ASSERT_EQ(after.size(), 500u);
  EXPECT_EQ(after.substr(0, 300), threePlayers());
  EXPECT_EQ(after.substr(300, 12), "ADDED PLAYER");
  EXPECT_EQ(after.substr(400, 12), "ADDED PLAYER");
}

TEST_F(LiveBoardE2E, AClueAddWaitsForANodeAtTheEndThenAddsOnceItLetsGo) {
  const std::string before = readAll(dir / "clue.dat");
  ASSERT_TRUE(hold("clue.dat", static_cast<long long>(before.size()), 0));  // as a node adding a clue
  session = e2e::startSession(VORLANE_BINARY, dir.string(), 80, 25, {"COLORTERM=", heldThroughout});
  ASSERT_TRUE(e2e::waitForText(session, "Scroll Editor"));
  keys(session, "Down Enter");  // Scroll Editor
  ASSERT_TRUE(e2e::waitForText(session, "Clue Maintanence"));
  const auto addOneClue = [&](const std::string& first) {
    keys(session, "Right Enter");  // Add
    ASSERT_TRUE(e2e::waitForText(session, "Do you wish to continue (y/N)?"));
    text(session, "Y");
    keys(session, "Enter");
    for (const std::string& line : {first, std::string("by the well"), std::string("under the oak"), std::string("at noon")}) {
      ASSERT_TRUE(e2e::waitForText(session, "Line")) << e2e::capturePane(session);
      text(session, line);
      keys(session, "Enter");
    }
  };
  addOneClue("first try");
  ASSERT_TRUE(e2e::waitForText(session, "the end of clue.dat is in use; try again", afterTheWaitMs))
      << e2e::capturePane(session);
  EXPECT_EQ(readAll(dir / "clue.dat"), before) << "nothing written while the node holds the end";

  ASSERT_EQ(testing_support::finishLocker(locker), 0);
  ASSERT_TRUE(e2e::waitForText(session, "Clue Maintanence", afterTheWaitMs));
  addOneClue("second try");
  ASSERT_TRUE(e2e::waitForText(session, "Clue Maintanence", afterTheWaitMs)) << e2e::capturePane(session);
  const std::string after = readAll(dir / "clue.dat");
  ASSERT_EQ(after.size(), before.size() + 160);
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(after.substr(before.size(), 10), "second try");
}

// What the system sees: the Edit's write lock on exactly record 2's bytes (and the read
// lock of its read), the Add's lock from the end of the file onwards.
TEST_F(LiveBoardE2E, StraceShowsTheLocksOnTheBytesWritten) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace may not trace here";
  const fs::path trace = dir / "fcntl.trace";
  ASSERT_TRUE(openPlayerEditor(session, waitedFor, "strace -f -e trace=fcntl -o " + trace.string() + " "));
  ASSERT_TRUE(editPlayer(session, 2));
  ASSERT_TRUE(typeGold(session, "4321"));
  ASSERT_TRUE(e2e::waitForText(session, "D)        Gold:  4321 ")) << e2e::capturePane(session);
  keys(session, "Enter");
  ASSERT_TRUE(e2e::waitForText(session, "VORLANE vr 3.0 - Player Editor!"));
  keys(session, "Right Enter");  // Add
  ASSERT_TRUE(e2e::waitForText(session, "ADDED PLAYER")) << e2e::capturePane(session);
  leave(session);

  const std::string calls = readAll(trace);
  const auto shows = [&](const std::string& type, long long start, long long length) {
    const std::string call = "F_OFD_SETLK, {l_type=" + type + ", l_whence=SEEK_SET, l_start=" + std::to_string(start) +
                             ", l_len=" + std::to_string(length) + "}";
    return calls.find(call) != std::string::npos;
  };
  EXPECT_TRUE(shows("F_RDLCK", 100, 100)) << "the read of record 2\n" << calls;
  EXPECT_TRUE(shows("F_WRLCK", 100, 100)) << "the write of record 2\n" << calls;
  EXPECT_TRUE(shows("F_WRLCK", 300, 0)) << "the Add, from the end of the file on\n" << calls;
  EXPECT_TRUE(shows("F_UNLCK", 300, 0)) << calls;
}

// A node holds record 3 as the sysop opens it: the message said before the wait is on the
// screen during it (read while the node still holds the record), and once the node lets go
// the record comes up. The terminal's answers are read during the wait, so the frame that
// holds the message is not held behind an unanswered request.
TEST_F(LiveBoardE2E, TheWaitingMessageIsOnTheScreenWhileANodeHoldsTheRecord) {
  ASSERT_TRUE(openPlayerEditor(session, waitedFor));
  ASSERT_TRUE(hold("player.dat", 200, 100));  // record 3
  keys(session, "Right Right Enter");         // Edit
  ASSERT_TRUE(e2e::waitForText(session, "EDIT which record #")) << e2e::capturePane(session);
  text(session, "3");
  keys(session, "Enter");
  // Well inside the program's wait for the lock, on a loaded machine too.
  ASSERT_TRUE(e2e::waitForText(session, "record 3 is in use; waiting", 10000)) << e2e::capturePane(session);
  ASSERT_EQ(testing_support::finishLocker(locker), 0);  // the node lets go
  ASSERT_TRUE(e2e::waitForText(session, "Enter Letter to edit  <CR=end>?", afterTheWaitMs)) << e2e::capturePane(session);
  EXPECT_NE(e2e::capturePane(session).find("A)      Player:  Tally Fenwick"), std::string::npos) << "record 3";
}

// A node holds clue 2 while the Scroll Editor lists the clues: the listing has said
// "Record: 2" while it waits for the node (read on the screen while the node still holds
// it, the terminal serviced), and once the node lets go the clue follows.
TEST_F(LiveBoardE2E, TheListShowsTheRecordItWaitsForWhileANodeHoldsIt) {
  ASSERT_TRUE(hold("clue.dat", 160, 160));  // clue 2
  session = e2e::startSession(VORLANE_BINARY, dir.string(), 80, 25, {"COLORTERM=", waitedFor});
  ASSERT_TRUE(e2e::waitForText(session, "Scroll Editor"));
  keys(session, "Down Enter");  // Scroll Editor
  ASSERT_TRUE(e2e::waitForText(session, "Clue Maintanence"));
  keys(session, "Right Right Enter");  // List
  ASSERT_TRUE(e2e::waitForText(session, "Record: 2", afterTheWaitMs)) << e2e::capturePane(session);
  EXPECT_EQ(e2e::capturePane(session).find("The old miller"), std::string::npos) << "clue 2 shown while the node holds it";
  ASSERT_EQ(testing_support::finishLocker(locker), 0);  // the node lets go
  ASSERT_TRUE(e2e::waitForText(session, "The old miller buried his coins", afterTheWaitMs)) << e2e::capturePane(session);
}

}  // namespace
