// The Scroll Editor in a real terminal on a scratch copy of the sample game: compile the
// rooms, edit clue 1 with its scroll blinking in its room, replace one line and save.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/slow_call.h"
#include "e2e/tmux_session.h"
#include "support/patience.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) { return e2e::readFileBytes(path.string()); }

class ScrollEditorE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    dir = e2e::copySampleGame("scrolls-e2e");
    ASSERT_TRUE(fs::exists(dir / "clue.dat")) << "the sample game has no clue.dat";
  }
  void TearDown() override {
    e2e::killSession(session);
    e2e::removeScratchGame(dir.string());
  }
  void keys(const std::string& names) { e2e::sendKeys(session, names); }
  // From the Scroll Editor's menu: Quit, then Quit and Exit, which ends with status 0.
  void quitToTheShell() {
    ASSERT_TRUE(e2e::waitForText(session, "Clue Maintanence"));
    keys("Left Enter");
    ASSERT_TRUE(e2e::waitForText(session, "Registered User Utilities"));
    keys("Up Enter");
    EXPECT_EQ(e2e::waitForExit(session), 0);
  }
  void text(const std::string& typed) { e2e::sendKeys(session, typed, true); }
  // From a new session (the program behind `prefix`, a tracer) to Add's first line.
  ::testing::AssertionResult startAdding(const std::string& prefix, std::vector<std::string> environment) {
    environment.push_back("COLORTERM=");
    session = e2e::startSession(prefix + VORLANE_BINARY, dir.string(), 80, 25, environment);
    if (!e2e::waitForText(session, "Scroll Compiler")) return ::testing::AssertionFailure() << "no main menu";
    keys("Down Enter");   // Scroll Editor
    if (!e2e::waitForText(session, "Clue Maintanence")) return ::testing::AssertionFailure() << "no Scroll Editor";
    keys("Right Enter");  // Add
    if (!e2e::waitForText(session, "Do you wish to continue")) return ::testing::AssertionFailure() << "no question";
    text("y");
    keys("Enter");
    if (!e2e::waitForText(session, "Line 1:")) return ::testing::AssertionFailure() << e2e::capturePane(session);
    return ::testing::AssertionSuccess();
  }

  fs::path dir;
  e2e::TmuxSession session;
};

TEST_F(ScrollEditorE2E, EditClueOneShowsItsScrollAndSavesOneLine) {
  const std::string before = readAll(dir / "clue.dat");
  ASSERT_GE(before.size(), 160u);
  // No 24-bit colours, so the cell attributes read back as SGR numbers.
  session = e2e::startSession(VORLANE_BINARY, dir.string(), 80, 25, {"COLORTERM="});
  ASSERT_TRUE(e2e::waitForText(session, "Scroll Compiler"));

  keys("Down Down Enter");  // Scroll Compiler
  ASSERT_TRUE(e2e::waitForText(session, "Do you wish to Continue"));
  text("Y");
  keys("Enter");
  ASSERT_TRUE(e2e::waitForText(session, "Registered User Utilities")) << e2e::capturePane(session);
  const std::string link = e2e::firstClueLink((dir / "linkscrl.dat").string());
  ASSERT_EQ(link.size(), 10u) << "the compile linked no clue 1";
  const int row = std::stoi(link.substr(3, 2));
  const int column = std::stoi(link.substr(5, 2));

  keys("Down Enter");  // Scroll Editor
  ASSERT_TRUE(e2e::waitForText(session, "Clue Maintanence"));
  keys("Enter");  // Edit
  ASSERT_TRUE(e2e::waitForText(session, "Edit which Clue"));
  text("1");
  keys("Enter");
  ASSERT_TRUE(e2e::waitForText(session, "Edit this record <y/N>")) << e2e::capturePane(session);

  // The scroll: its symbol at its place, blinking yellow on brown (inside tmux, whose TERM
  // is tmux-256color, as their nearest of the 256 colours: 227 and 130).
  const std::vector<std::string> lines = e2e::paneLines(session);
  ASSERT_GE(lines.size(), static_cast<size_t>(row));
  const std::vector<std::string> attributes = e2e::rowAttributes(session, row);
  ASSERT_GE(attributes.size(), static_cast<size_t>(column));
  EXPECT_EQ(attributes[static_cast<size_t>(column - 1)], "38;5;227/48;5;130+5") << "row " << row << " column " << column;
  // The character: U+2248, the glyph of code 247, at that column of the pane's row.
  {
    std::vector<std::string> cells;
    const std::string& paneRow = lines[static_cast<size_t>(row - 1)];
    for (size_t i = 0; i < paneRow.size();) {
      const auto ch = static_cast<unsigned char>(paneRow[i]);
      const size_t length = ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : ch >= 0xC0 ? 2 : 1;
      cells.push_back(paneRow.substr(i, length));
      i += length;
    }
    ASSERT_GE(cells.size(), static_cast<size_t>(column));
    EXPECT_EQ(cells[static_cast<size_t>(column - 1)], "\xE2\x89\x88");
  }

  text("y");
  keys("Enter");
  ASSERT_TRUE(e2e::waitForText(session, "Skip Line"));
  keys("Enter");                   // line 1 kept
  text("The ferry leaves at dawn");
  keys("Enter");                   // line 2 replaced
  keys("Enter");                   // line 3 kept
  keys("Enter");                   // line 4 kept
  ASSERT_TRUE(e2e::waitForText(session, "SAVE this record <Y/n>"));
  keys("Enter");
  quitToTheShell();

  std::string expected = before;
  const std::string line2 = "The ferry leaves at dawn";
  expected.replace(40, 40, line2 + std::string(40 - line2.size(), ' '));
  EXPECT_EQ(readAll(dir / "clue.dat"), expected);
}

TEST_F(ScrollEditorE2E, AddStoresTypedAccentsAsCodePage437) {
  const std::string before = readAll(dir / "clue.dat");
  ASSERT_TRUE(startAdding("", {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}));
  text("Caf\xC3\xA9 au lait");  // é typed as UTF-8
  keys("Enter");
  ASSERT_TRUE(e2e::waitForText(session, "Line 2:"));
  keys("Enter");
  ASSERT_TRUE(e2e::waitForText(session, "Line 3:"));
  keys("Enter");
  ASSERT_TRUE(e2e::waitForText(session, "Line 4:"));
  keys("Enter");
  quitToTheShell();

  const std::string line1 = "Caf\x82 au lait";  // 130: é in code page 437
  EXPECT_EQ(readAll(dir / "clue.dat"), before + line1 + std::string(160 - line1.size(), ' '));
}

// An added clue's flush made slow, as a network folder or a busy disk makes it: while it
// lasts, the clue shown again under the lines typed is on the terminal and a key typed is
// read; Ctrl-C during it ends the program with 130 once the clue is written whole.
TEST_F(ScrollEditorE2E, DuringASlowAddTheTerminalIsServicedAndCtrlCEndsOnceTheClueIsWhole) {
  if (const std::string why = e2e::slowCallUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string before = readAll(dir / "clue.dat");
  const std::string trace = (dir / "fsync.trace").string();
  // The leak check of a sanitized build cannot run under a tracer.
  ASSERT_TRUE(startAdding(e2e::slowCallPrefix(trace, "fsync", "fsync,read", {(dir / "clue.dat").string(), "$(tty)"}),
                          {"ASAN_OPTIONS=detect_leaks=0"}));
  const std::string line = "The ferry leaves at dawn";
  text(line);
  keys("Enter");
  for (const char* prompt : {"Line 2:", "Line 3:", "Line 4:"}) {
    ASSERT_TRUE(e2e::waitForText(session, prompt)) << e2e::capturePane(session);
    keys("Enter");
  }
  ASSERT_TRUE(e2e::waitForTrace(trace, "fsync(")) << "no flush begun\n" << e2e::capturePane(session);
  // The line as typed, and again as the clue shown before it is written.
  const auto shownTwice = [&] {
    const std::string pane = e2e::capturePane(session);
    const size_t first = pane.find(line);
    return first != std::string::npos && pane.find(line, first + 1) != std::string::npos;
  };
  // Awaited until shown or until the held flush is over: shown only after it is the fault.
  const auto patience = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::patientMs);
  while (!shownTwice() && !e2e::slowCallOver(trace) && std::chrono::steady_clock::now() < patience)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(shownTwice()) << e2e::capturePane(session);
  EXPECT_TRUE(e2e::servicedThenEndedByCtrlC(session, trace, "fsync"));
  EXPECT_EQ(readAll(dir / "clue.dat"), before + line + std::string(160 - line.size(), ' ')) << "the clue added whole";
}

}  // namespace
