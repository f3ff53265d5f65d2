// The Player Editor in a real terminal: the typical road of editing a player's gold, on a
// fixture file, and what the file holds afterwards.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "e2e/slow_call.h"
#include "e2e/tmux_session.h"
#include "players/player_fixture.h"
#include "support/record_locker.h"

namespace {

namespace fs = std::filesystem;
using namespace player_fixture;

std::string readAll(const fs::path& path) { return e2e::readFileBytes(path.string()); }

// Today's date as the program writes it: the console's own, on the system's clock.
std::string todayText() { return console::todayDate(console::headlessConsole()); }

// Three players, every field within its cap, so a write changes only what it must.
std::string fixtureFile() {
  std::string all;
  for (const char* name : {"Mara Stonewell", "Oswin Bracken", "Tally Fenwick"}) {
    std::string record = sampleRecord(name);
    putInt16(record, 88, 3);  // level within its cap
    all += record;
  }
  return all;
}

class PlayerEditorE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    char pattern[] = "/tmp/vorlane-players-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    std::ofstream(dir / "player.dat", std::ios::binary) << fixtureFile();
  }
  void TearDown() override {
    e2e::killSession(session);
    if (!dir.empty()) fs::remove_all(dir);
  }
  void keys(const std::string& names) { e2e::sendKeys(session, names); }
  void text(const std::string& typed) { e2e::sendKeys(session, typed, true); }
  bool waitForCells(int row, int column, const std::string& expected, int timeoutMs = testing_support::patientMs) {
    return e2e::waitForCells(session, row, column, expected, timeoutMs);
  }

  // From a new session to the record screen of player 2, the letter prompt waiting; the
  // program started behind `prefix` (a tracer).
  ::testing::AssertionResult openPlayer2ForEditing(const std::string& prefix = "") {
    // The leak check of a sanitized build cannot run under a tracer.
    session = e2e::startSession(prefix + VORLANE_BINARY, dir.string(), 80, 25, {"COLORTERM=", "ASAN_OPTIONS=detect_leaks=0"});
    if (!e2e::waitForText(session, "Player Editor")) return ::testing::AssertionFailure() << "no main menu";
    keys("Enter");  // Player Editor
    if (!e2e::waitForText(session, "VORLANE vr 3.0 - Player Editor!")) return ::testing::AssertionFailure() << "no title";
    if (!waitForCells(5, 1, "  2-Oswin Bracken")) return ::testing::AssertionFailure() << e2e::capturePane(session);
    keys("Right Right Enter");  // Edit
    if (!e2e::waitForText(session, "EDIT which record # <1-3>")) return ::testing::AssertionFailure() << "no prompt";
    text("2");
    keys("Enter");
    if (!e2e::waitForText(session, "Enter Letter to edit  <CR=end>?")) {
      return ::testing::AssertionFailure() << e2e::capturePane(session);
    }
    return ::testing::AssertionSuccess();
  }

  fs::path dir;
  e2e::TmuxSession session;
};

TEST_F(PlayerEditorE2E, EditingAPlayersGoldStoresTheCappedSingleAndTodaysDate) {
  const std::string before = readAll(dir / "player.dat");
  const std::string dayBefore = todayText();
  ASSERT_TRUE(openPlayer2ForEditing());
  ASSERT_TRUE(waitForCells(5, 1, "A)      Player:  Oswin Bracken"));
  ASSERT_TRUE(waitForCells(8, 1, "D)        Gold:  12345"));
  text("D");
  keys("Enter");
  ASSERT_TRUE(waitForCells(8, 16, "? ")) << e2e::capturePane(session);
  text("99999999");
  keys("Enter");
  ASSERT_TRUE(waitForCells(8, 1, "D)        Gold:  10000000 ")) << e2e::capturePane(session);
  const std::vector<std::string> goldColours = e2e::rowAttributes(session, 8);
  ASSERT_GE(goldColours.size(), 25u);
  // Each as its nearest of the 256 colours (tmux-256color inside tmux); black may reach the
  // terminal as its default background.
  const auto foreground = [](const std::string& cell) { return cell.substr(0, cell.find('/')); };
  EXPECT_EQ(foreground(goldColours[17]), "38;5;37") << "the value in cyan: " << goldColours[17];
  EXPECT_EQ(foreground(goldColours[10]), "38;5;19") << "the label in blue: " << goldColours[10];
  EXPECT_EQ(foreground(goldColours[0]), "38;5;83") << "the letter in light green: " << goldColours[0];

  keys("Enter");  // an empty letter: written once more, back to the list
  ASSERT_TRUE(e2e::waitForText(session, "VORLANE vr 3.0 - Player Editor!"));
  keys("Left Enter");  // Quit
  ASSERT_TRUE(e2e::waitForText(session, "Registered User Utilities"));
  keys("Up Enter");  // Quit and Exit
  ASSERT_EQ(e2e::waitForExit(session), 0);

  const std::string after = readAll(dir / "player.dat");
  const std::string dayAfter = todayText();
  ASSERT_EQ(after.size(), before.size());
  const std::string stored = after.substr(160, 10);
  EXPECT_TRUE(stored == dayBefore || stored == dayAfter) << "date stored: " << stored;
  EXPECT_EQ(singleAt(after, 178), 10000000.0f);
  std::string expected = before;
  expected.replace(160, 10, stored);
  putSingle(expected, 178, 10000000.0f);
  EXPECT_EQ(after, expected) << "only the gold and the date of record 2 may change";
}

TEST_F(PlayerEditorE2E, EscapeAndAQuickEnterAtAFieldLeaveTheFieldAsItWas) {
  // Esc then Enter at once at the name's prompt: both keys count, so the empty answer keeps
  // the name and the next letter typed is a letter again, not a new name.
  const std::string before = readAll(dir / "player.dat");
  ASSERT_TRUE(openPlayer2ForEditing());
  text("A");
  keys("Enter");
  ASSERT_TRUE(waitForCells(5, 16, "? ")) << e2e::capturePane(session);
  keys("Escape Enter");
  ASSERT_TRUE(waitForCells(23, 1, "Enter Letter to edit  <CR=end>? ")) << e2e::capturePane(session);
  text("D");
  keys("Enter");
  ASSERT_TRUE(waitForCells(8, 16, "? ")) << "D chose the gold, it did not rename\n" << e2e::capturePane(session);
  keys("Enter");  // the gold kept
  ASSERT_TRUE(waitForCells(23, 1, "Enter Letter to edit  <CR=end>? ")) << e2e::capturePane(session);
  keys("Enter");  // back to the list
  ASSERT_TRUE(e2e::waitForText(session, "VORLANE vr 3.0 - Player Editor!"));
  keys("Left Enter");
  ASSERT_TRUE(e2e::waitForText(session, "Registered User Utilities"));
  keys("Up Enter");
  ASSERT_EQ(e2e::waitForExit(session), 0);

  const std::string after = readAll(dir / "player.dat");
  ASSERT_EQ(after.size(), before.size());
  std::string expected = before;
  expected.replace(160, 10, after.substr(160, 10));  // the record is written with today's date
  EXPECT_EQ(after, expected) << "the name and every other field as they were";
}

// The record's flush made slow, as a network folder or a busy disk makes it: while it
// lasts, the value typed just before the write is on the terminal and a key typed is read;
// Ctrl-C during it ends the program with 130 once the record is written whole.
TEST_F(PlayerEditorE2E, DuringASlowWriteTheTerminalIsServicedAndCtrlCEndsOnceTheRecordIsWhole) {
  if (const std::string why = e2e::slowCallUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string before = readAll(dir / "player.dat");
  const std::string dayBefore = todayText();
  const std::string trace = (dir / "fsync.trace").string();
  ASSERT_TRUE(openPlayer2ForEditing(e2e::slowCallPrefix(trace, "fsync", "fsync,read", {(dir / "player.dat").string(), "$(tty)"})));
  text("D");
  keys("Enter");
  ASSERT_TRUE(waitForCells(8, 16, "? ")) << e2e::capturePane(session);
  keys("4 3 2 1 Enter");
  // strace writes the call as it enters it, and its end only once the delay is over.
  ASSERT_TRUE(e2e::waitForTrace(trace, "fsync(")) << "no flush begun\n" << e2e::capturePane(session);
  ASSERT_TRUE(waitForCells(8, 16, "? 4321", 5000)) << e2e::capturePane(session);
  // The write lock stays the editor's while the helper thread writes through its opening:
  // a node cannot even read record 2 meanwhile.
  testing_support::LockerProcess node =
      testing_support::startLocker({"hold", (dir / "player.dat").string(), "100", "100", "shared"});
  EXPECT_TRUE(testing_support::waitForLine(node, "busy")) << "a node took record 2 during its write";
  testing_support::finishLocker(node);
  EXPECT_TRUE(e2e::servicedThenEndedByCtrlC(session, trace, "fsync"));

  const std::string after = readAll(dir / "player.dat");
  ASSERT_EQ(after.size(), before.size());
  const std::string stored = after.substr(160, 10);
  EXPECT_TRUE(stored == dayBefore || stored == todayText()) << "date stored: " << stored;
  std::string expected = before;
  expected.replace(160, 10, stored);
  putSingle(expected, 178, 4321.0f);
  EXPECT_EQ(after, expected) << "record 2 written whole, with the new gold";
}

}  // namespace
