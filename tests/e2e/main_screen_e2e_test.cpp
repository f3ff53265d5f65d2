// The real program in a real terminal (tmux, 80 x 25): the main screen's characters and
// colours, the bar, the normal end, the refusal without a terminal, Ctrl-C, Ctrl-Z and
// resizing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "e2e/tmux_session.h"
#include "shell/main_menu.h"

namespace {

using e2e::TmuxSession;

// --- what the screen must show -----------------------------------------------------------

// Colours as PC colours, painted area by area as the main screen is drawn: later areas
// lie over earlier ones.
struct Area {
  int top, left, bottom, right;
  int fg;  // -1 for blanks, whose foreground cannot be seen
  int bg;
};

const Area mainScreenAreas[] = {
    {1, 1, 24, 79, 9, 1},     // backdrop, 9 on 1
    {1, 80, 25, 80, -1, 0},   // column 80 and row 25: blanks, 7 on 0
    {3, 21, 6, 62, 4, 4},     // character 219, 4 on 0, sent on its own colour
    {4, 22, 4, 61, 14, 0},    // title, 14 on 0
    {5, 22, 5, 61, 5, 0},     // credit line, 5 on 0
    {4, 20, 7, 20, 8, 0},     // shade 176, 8 on 0
    {7, 20, 7, 61, 8, 0},
    {9, 32, 14, 52, 10, 2},   // frame, 10 on 2
    {10, 33, 13, 51, 14, 2},  // items, 14 on 2
    {10, 33, 10, 51, 0, 7},   // bar, colour byte 112
    {10, 31, 15, 31, 8, 0},   // the menu's shade
    {15, 31, 15, 51, 8, 0},
    {19, 1, 19, 79, 8, 0},    // character 196, 8 on 0
    {20, 1, 23, 79, -1, 0},   // blanks, 8 on 0
    {25, 1, 25, 80, -1, 0},   // blanks, 7 on 0
};

// A PC colour as tmux reports it: inside tmux (TERM=tmux-256color) each goes as its
// nearest of the 256 colours, out of reach of the terminal's 16-colour palette.
std::string of256(const char* selector, int colour) {
  static constexpr int entries[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  return std::string(selector) + ";5;" + std::to_string(entries[colour]);
}

struct Expected {
  std::string fg = "?";
  std::string bg = "?";
};

std::vector<std::vector<Expected>> paint(int barRow) {
  std::vector<std::vector<Expected>> cells(26, std::vector<Expected>(81));
  for (Area area : mainScreenAreas) {
    if (area.fg == 0 && area.bg == 7) area.top = area.bottom = barRow;
    for (int row = area.top; row <= area.bottom; ++row) {
      for (int column = area.left; column <= area.right; ++column) {
        cells[row][column] = Expected{area.fg < 0 ? "-" : of256("38", area.fg), of256("48", area.bg)};
      }
    }
  }
  return cells;
}

// The characters of the program's own screen after `downs` presses of Down, row by row.
std::vector<std::string> expectedRows(int downs) {
  shell::Context ctx;
  ctx.console = console::scriptConsole();
  shell::startUp(ctx);
  for (int i = 0; i < downs; ++i) console::typeKey(ctx.console, screen::extendedKey(screen::scan::down));
  try {
    shell::runMainLoop(ctx);
  } catch (const console::ScriptExhausted&) {
  }
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(screen::rowText(ctx.console.screen, row));
  return rows;
}

std::string trimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The UTF-8 characters of a line, one per cell.
std::vector<std::string> characters(const std::string& line) {
  std::vector<std::string> out;
  for (size_t i = 0; i < line.size();) {
    const auto b = static_cast<unsigned char>(line[i]);
    const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    out.push_back(line.substr(i, length));
    i += length;
  }
  return out;
}

// Checks the pane's characters and colours against the main screen with the bar on item
// `item`, the pane `scrolled` rows up from it (pane row 1 shows screen row 1 + scrolled).
// Cells at a row's end that the terminal reports as never written are the terminal's
// cleared cells.
void expectMainScreen(const TmuxSession& session, int item, int scrolled = 0) {
  const std::vector<std::string> rows = expectedRows(item - 1);
  const std::vector<std::string> lines = e2e::paneLines(session);
  ASSERT_GE(lines.size(), static_cast<size_t>(25 - scrolled)) << e2e::capturePane(session);
  const auto colours = paint(9 + item);
  for (int paneRow = 1; paneRow + scrolled <= 25; ++paneRow) {
    const int row = paneRow + scrolled;
    EXPECT_EQ(trimRight(lines[paneRow - 1]), trimRight(rows[row - 1])) << "row " << row;
    const std::vector<std::string> cells = characters(lines[paneRow - 1]);
    const std::vector<std::string> attributes = e2e::rowAttributes(session, paneRow);
    for (size_t i = 0; i < attributes.size() && i < cells.size() && i < 80; ++i) {
      const int column = static_cast<int>(i) + 1;
      const Expected& want = colours[row][column];
      const std::string& got = attributes[i];
      const std::string bg = got.substr(got.find('/') + 1, got.find('+') - got.find('/') - 1);
      EXPECT_EQ(bg, want.bg) << "background at " << row << "," << column << " (" << got << ")";
      if (cells[i] != " " && want.fg != "-") {
        EXPECT_EQ(got.substr(0, got.find('/')), want.fg) << "foreground at " << row << "," << column;
        EXPECT_EQ(got.find("+5"), std::string::npos) << "blinking at " << row << "," << column;
      }
    }
  }
}

// --- the session -------------------------------------------------------------------------

std::string scratchDir() {
  char path[] = "/tmp/vorlane-e2e-XXXXXX";
  return ::mkdtemp(path) != nullptr ? path : "/tmp";
}

std::string ttyMode(const TmuxSession& session) {
  const std::string tty = trimRight(e2e::runCommand("tmux -L " + session.socket + " display-message -p -t " +
                                                    session.name + " '#{pane_tty}' | tr -d '\\n'"));
  return e2e::runCommand("stty -a < " + tty);
}

bool canonical(const std::string& mode) { return mode.find(" icanon") != std::string::npos; }

class MainScreenE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    dir = scratchDir();
  }
  void TearDown() override {
    e2e::killSession(session);
    if (!dir.empty() && dir != "/tmp") std::system(("rm -rf '" + dir + "'").c_str());
  }
  // Starts the program and waits for the main menu.
  void start(const std::string& command = VORLANE_BINARY) {
    session = e2e::startSession(command, dir);
    ASSERT_TRUE(e2e::waitForText(session, "Quit and Exit")) << e2e::capturePane(session);
  }
  bool barOn(int row) {
    const std::vector<std::string> attributes = e2e::rowAttributes(session, row);
    return attributes.size() > 40 && attributes[39] == of256("38", 0) + "/" + of256("48", 7);
  }
  bool waitForBar(int row) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::patientMs);
    while (!barOn(row) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return barOn(row);
  }
  std::string dir;
  TmuxSession session;
};

TEST_F(MainScreenE2E, ShowsTheMainScreenCharactersAndColours) {
  start();
  expectMainScreen(session, 1);
  EXPECT_FALSE(e2e::paneCursor(session).visible) << "the cursor is hidden while the menu waits";
}

// tmux 3.3a repeats only ASCII characters whatever TERM says inside it: called
// xterm-256color there, the program finds that out at start, and the shades and blocks,
// which REP would have cut short, are whole.
TEST_F(MainScreenE2E, InsideTmuxCalledXterm256colorTheShadesAndBlocksAreWhole) {
  session = e2e::startSession(VORLANE_BINARY, dir, 80, 25, {"TERM=xterm-256color", "COLORTERM=", "VORLANE_REP="});
  ASSERT_TRUE(e2e::waitForText(session, "Quit and Exit")) << e2e::capturePane(session);
  expectMainScreen(session, 1);
}

TEST_F(MainScreenE2E, DownAndUpMoveTheBar) {
  start();
  e2e::sendKeys(session, "Down");
  ASSERT_TRUE(waitForBar(11)) << e2e::capturePane(session, true);
  expectMainScreen(session, 2);
  e2e::sendKeys(session, "Up");
  ASSERT_TRUE(waitForBar(10));
  e2e::sendKeys(session, "Up");  // wraps to the last item
  ASSERT_TRUE(waitForBar(13));
  expectMainScreen(session, 4);
}

TEST_F(MainScreenE2E, QuitAndExitLeavesTheScreenAndEndsWithStatus0) {
  start();
  e2e::sendKeys(session, "Up");
  ASSERT_TRUE(waitForBar(13));
  e2e::sendKeys(session, "Enter");
  ASSERT_EQ(e2e::waitForExit(session), 0);
  // The cursor went to row 25 and one line end followed: the screen moved up one row, and
  // the shell's prompt starts on the fresh row below it.
  expectMainScreen(session, 4, 1);
  EXPECT_EQ(trimRight(e2e::paneLines(session).at(24)), "");
  const e2e::PaneCursor cursor = e2e::paneCursor(session);
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.row, 25);
  EXPECT_EQ(cursor.column, 1);
  EXPECT_TRUE(canonical(ttyMode(session))) << "terminal mode restored";
}

TEST_F(MainScreenE2E, CtrlCRestoresTheTerminalAndEndsWith130) {
  start();
  EXPECT_FALSE(canonical(ttyMode(session)));
  e2e::sendKeys(session, "C-c");
  ASSERT_EQ(e2e::waitForExit(session), 130);
  EXPECT_TRUE(e2e::paneCursor(session).visible);
  const std::string mode = ttyMode(session);
  EXPECT_TRUE(canonical(mode)) << mode;
  EXPECT_NE(mode.find(" echo "), std::string::npos) << mode;
}

TEST_F(MainScreenE2E, CtrlZSuspendsWithTheTerminalRestoredAndRedrawsOnResume) {
  // Suspending needs a shell with job control to come back to.
  session = e2e::startSession("PS1='prompt> ' bash --norc --noprofile -i", dir);
  ASSERT_TRUE(e2e::waitForText(session, "prompt>")) << e2e::capturePane(session);
  e2e::sendKeys(session, VORLANE_BINARY, true);
  e2e::sendKeys(session, "Enter");
  ASSERT_TRUE(e2e::waitForText(session, "Quit and Exit")) << e2e::capturePane(session);
  e2e::sendKeys(session, "C-z");
  ASSERT_TRUE(e2e::waitForText(session, "Stopped")) << e2e::capturePane(session);
  EXPECT_TRUE(e2e::paneCursor(session).visible) << "the cursor is given back while suspended";
  e2e::sendKeys(session, "fg", true);
  e2e::sendKeys(session, "Enter");
  ASSERT_TRUE(waitForBar(10)) << e2e::capturePane(session);
  e2e::sendKeys(session, "Down");
  ASSERT_TRUE(waitForBar(11)) << "keys work again";
  expectMainScreen(session, 2);
  EXPECT_FALSE(e2e::paneCursor(session).visible);
}

TEST_F(MainScreenE2E, TooSmallWindowShowsANoticeAndTheScreenComesBack) {
  start();
  const std::string resize = "tmux -L " + session.socket + " resize-window -t " + session.name;
  std::system((resize + " -x 60 -y 20").c_str());
  ASSERT_TRUE(e2e::waitForText(session, "Please make this window at least 80 x 25")) << e2e::capturePane(session);
  const long long read = e2e::programBytesRead(session);
  ASSERT_GE(read, 0) << "the program's io counts cannot be read";
  e2e::sendKeys(session, "Down");  // not acted on while the screen cannot be seen
  ASSERT_TRUE(e2e::waitForBytesRead(session, read, 3)) << "the key (ESC [ B) was never read";
  std::system((resize + " -x 80 -y 25").c_str());
  ASSERT_TRUE(e2e::waitForText(session, "Quit and Exit")) << e2e::capturePane(session);
  ASSERT_TRUE(waitForBar(10));
  expectMainScreen(session, 1);
}

TEST(NoTerminalE2E, RefusesWithOneLineOnStderrAndStatus2) {
  const std::string dir = scratchDir();
  const std::string command = "cd '" + dir + "' && " VORLANE_BINARY " </dev/null >stdout.txt 2>stderr.txt; echo $?";
  EXPECT_EQ(e2e::runCommand(command), "2\n");
  std::ifstream out(dir + "/stdout.txt"), err(dir + "/stderr.txt");
  const std::string stdoutText((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  const std::string stderrText((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_EQ(stdoutText, "") << "nothing drawn";
  ASSERT_FALSE(stderrText.empty());
  EXPECT_EQ(stderrText.find('\n'), stderrText.size() - 1) << "one line: " << stderrText;
  EXPECT_NE(stderrText.find("terminal"), std::string::npos) << stderrText;
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
