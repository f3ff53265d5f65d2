// The real program in a pseudo-terminal under the terminal profiles: a BBS terminal's code
// page 437, the refusal where the cursor cannot be placed, the blink drawn by the program,
// and Shift alone through the kitty keyboard protocol. What the program sends is read into
// a model terminal (tests/support/terminal_model.h).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "e2e/pty_program.h"
#include "e2e/tmux_session.h"
#include "shell/main_menu.h"
#include "support/terminal_model.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtyProgram;
using testing_support::TerminalModel;

const std::string up = "\x1b[A", down = "\x1b[B", right = "\x1b[C", left = "\x1b[D", enter = "\r";

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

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

class TerminalProfilesE2E : public ::testing::Test {
 protected:
  void TearDown() override {
    e2e::stop(program);
    e2e::removeScratchGame(dir);
  }
  PtyProgram program;
  std::string dir;
};

TEST_F(TerminalProfilesE2E, SynctermGetsTheMainScreenAsCodePage437CellForCell) {
  program = e2e::startProgram({"TERM=syncterm"});
  ASSERT_GT(program.pid, 0);
  TerminalModel model;
  model.charset = codec::Charset::Cp437;
  model.boldAllowed = true;
  std::string bytes;
  ASSERT_TRUE(e2e::readUntilShown(program, model, e2e::showsWholeMainMenu, testing_support::patientMs, &bytes));
  EXPECT_TRUE(model.faults.empty()) << model.faults.front();
  EXPECT_EQ(bytes.find("\xe2\x96"), std::string::npos) << "no UTF-8 block characters";
  EXPECT_EQ(bytes.find("\x1b[?u"), std::string::npos) << "no keyboard query to a BBS terminal";
  const screen::Screen screen = mainScreen();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const screen::Cell& cell = screen::cellAt(screen, row, column);
      const testing_support::ModelCell& shown = model.cells[row - 1][column - 1];
      const bool blank = cell.ch == ' ';
      const int fg = cell.colour & 15;
      const int bg = cell.ch == 219 ? fg : (cell.colour >> 4) & 7;  // a full block on its own colour
      EXPECT_EQ(shown.code, cell.ch) << row << "," << column;
      EXPECT_EQ(shown.bg, bg) << row << "," << column;
      if (!blank) {
        EXPECT_EQ(shown.fg, fg) << row << "," << column;
      }
    }
  }
  ASSERT_TRUE(e2e::type(program, up + enter));
  EXPECT_EQ(e2e::waitForEnd(program), 0);
}

TEST_F(TerminalProfilesE2E, ATerminalThatCannotPlaceTheCursorIsRefused) {
  struct RefusalCase {
    std::vector<std::string> environment;
    std::string expected;
  };
  const RefusalCase cases[] = {
      {{"TERM=dumb"}, "vorlane-util: TERM=dumb cannot place the cursor"},
      {{"TERM"}, "vorlane-util: TERM is not set"},
      {{"VORLANE_BLINK=fast"}, "vorlane-util: VORLANE_BLINK: invalid value 'fast'"},
  };
  for (const RefusalCase& test : cases) {
    PtyProgram p = e2e::startProgram(test.environment);
    const std::string bytes = e2e::readToEnd(p);
    EXPECT_EQ(e2e::waitForEnd(p), 2) << test.expected;
    EXPECT_EQ(bytes.rfind(test.expected, 0), 0u) << bytes;
    EXPECT_EQ(count(bytes, "\n"), 1u) << "one line: " << bytes;
    EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << "nothing drawn: " << bytes;
    e2e::stop(p);
  }
}

TEST_F(TerminalProfilesE2E, SoftBlinkAlternatesTheScrollWithItsBlankAndSendsOnlyThatCell) {
  dir = e2e::copySampleGame("soft-blink");
  program = e2e::startProgram({}, {"--blink=soft"}, dir);
  TerminalModel model;
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Quit and Exit"));
  ASSERT_TRUE(e2e::type(program, down + down + enter));  // Scroll Compiler
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Do you wish to Continue"));
  ASSERT_TRUE(e2e::type(program, "Y" + enter));
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Merchants"));
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Registered User Utilities"));
  const std::string link = e2e::firstClueLink(dir + "/linkscrl.dat");
  ASSERT_EQ(link.size(), 10u) << "the compile linked no clue 1";
  const int row = std::stoi(link.substr(3, 2)), column = std::stoi(link.substr(5, 2));

  ASSERT_TRUE(e2e::type(program, down + enter));  // Scroll Editor
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Clue Maintanence"));
  ASSERT_TRUE(e2e::type(program, enter));  // Edit
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Edit which Clue"));
  ASSERT_TRUE(e2e::type(program, "1" + enter));
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Edit this record <y/N>"));

  // It blinks: the cell turns between the symbol and its blank, whatever the timing of the
  // turns (soft_blink_test has it, on a clock of its own). From its first turn on, by which
  // the frame with the question has come whole, only that cell is sent.
  std::vector<uint8_t> shown{model.cells[row - 1][column - 1].code};
  const auto turned = [&shown, row, column](size_t turns) {
    return [&shown, row, column, turns](const TerminalModel& m) {
      const uint8_t code = m.cells[row - 1][column - 1].code;
      if (code != shown.back()) shown.push_back(code);
      return shown.size() > turns;
    };
  };
  ASSERT_TRUE(e2e::readUntilShown(program, model, turned(1))) << "the scroll never turned";
  testing_support::clearWritten(model);
  ASSERT_TRUE(e2e::readUntilShown(program, model, turned(3))) << "turned " << shown.size() - 1 << " times";
  EXPECT_EQ(model.written, (std::set<std::pair<int, int>>{{row, column}})) << "only the scroll's cell is sent";
  for (const uint8_t code : shown) EXPECT_TRUE(code == 247 || code == ' ') << static_cast<int>(code);
  const testing_support::ModelCell& cell = model.cells[row - 1][column - 1];
  EXPECT_FALSE(cell.blink) << "no SGR 5";
  EXPECT_EQ(cell.bg, 6) << "the background stays brown";

  ASSERT_TRUE(e2e::type(program, enter));  // not edited: back to the Scroll Editor's menu
  ASSERT_TRUE(e2e::readUntilShown(program, model, [](const TerminalModel& m) {
    return testing_support::shows(m, "Clue Maintanence") && !testing_support::shows(m, "Edit this record");
  }));
  ASSERT_TRUE(e2e::type(program, left + enter));  // Quit
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Registered User Utilities"));
  ASSERT_TRUE(e2e::type(program, up + enter));
  // Bounded by the end: the leak check at the exit of a sanitized build takes seconds on a
  // loaded machine.
  EXPECT_EQ(e2e::waitForEnd(program, 30000), 0);
}

// The rooms compiled (the `compile` command) in `dir`: where clue 1's scroll stands.
::testing::AssertionResult compileForClueOne(const std::string& dir, int& row, int& column) {
  e2e::runCommand("cd '" + dir + "' && " VORLANE_BINARY " compile -q");
  const std::string link = e2e::firstClueLink(dir + "/linkscrl.dat");
  if (link.size() != 10) return ::testing::AssertionFailure() << "the compile linked no clue 1";
  row = std::stoi(link.substr(3, 2));
  column = std::stoi(link.substr(5, 2));
  return ::testing::AssertionSuccess();
}

// What the model has been sent so far is free of faults and of every colour in the forms
// that the terminal's 16-colour palette decides.
::testing::AssertionResult onlyColoursOfThe256(const TerminalModel& model, const char* where) {
  if (!model.faults.empty()) return ::testing::AssertionFailure() << where << ": " << model.faults.front();
  if (!model.paletteColours.empty()) {
    return ::testing::AssertionFailure() << where << ": SGR " << *model.paletteColours.begin();
  }
  return ::testing::AssertionSuccess();
}

TEST_F(TerminalProfilesE2E, The256ColoursTakeEveryPcColourOnXterm256colorWithoutColorterm) {
  dir = e2e::copySampleGame("of-256");
  int row = 0, column = 0;
  ASSERT_TRUE(compileForClueOne(dir, row, column));
  program = e2e::startProgram({}, {}, dir);  // TERM=xterm-256color, no COLORTERM
  TerminalModel model;
  model.repeatAllowed = true;
  std::string bytes;
  ASSERT_TRUE(e2e::readUntilShown(program, model, e2e::showsWholeMainMenu, testing_support::patientMs, &bytes));
  EXPECT_TRUE(onlyColoursOfThe256(model, "the main screen"));
  const screen::Screen screen = mainScreen();
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const screen::Cell& cell = screen::cellAt(screen, r, c);
      const testing_support::ModelCell& shown = model.cells[r - 1][c - 1];
      EXPECT_EQ(shown.bg, cell.ch == 219 ? cell.colour & 15 : (cell.colour >> 4) & 7) << r << "," << c;
      if (cell.ch != ' ') {
        EXPECT_EQ(shown.fg, cell.colour & 15) << r << "," << c;
      }
    }
  }

  ASSERT_TRUE(e2e::type(program, enter));  // Player Editor
  ASSERT_TRUE(e2e::readUntilShown(program, model, "VORLANE vr 3.0 - Player Editor!"));
  ASSERT_TRUE(e2e::type(program, right + right + enter));  // Edit
  ASSERT_TRUE(e2e::readUntilShown(program, model, "EDIT which record #"));
  ASSERT_TRUE(e2e::type(program, "2" + enter));
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Enter Letter to edit  <CR=end>?", testing_support::patientMs, &bytes));
  EXPECT_TRUE(onlyColoursOfThe256(model, "a player's record screen"));
  EXPECT_EQ(model.cells[4][0].fg, 10) << "the letters in light green";

  ASSERT_TRUE(e2e::type(program, enter));  // back to the list
  ASSERT_TRUE(e2e::readUntilShown(program, model, [](const TerminalModel& m) {
    return !testing_support::shows(m, "Enter Letter to edit");
  }));
  ASSERT_TRUE(e2e::type(program, left + enter));  // Quit
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Registered User Utilities"));
  ASSERT_TRUE(e2e::type(program, down + enter));  // Scroll Editor
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Clue Maintanence"));
  ASSERT_TRUE(e2e::type(program, enter));  // Edit
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Edit which Clue"));
  ASSERT_TRUE(e2e::type(program, "1" + enter));
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Edit this record <y/N>", testing_support::patientMs, &bytes));
  EXPECT_TRUE(onlyColoursOfThe256(model, "Edit's picture"));
  const testing_support::ModelCell& scroll = model.cells[row - 1][column - 1];
  EXPECT_EQ(scroll.code, 247);
  EXPECT_EQ(scroll.fg, 14) << "yellow";
  EXPECT_EQ(scroll.bg, 6) << "on brown";
  EXPECT_TRUE(scroll.blink) << "xterm-256color keeps SGR 5";
  EXPECT_NE(bytes.find("38;5;227"), std::string::npos) << "yellow as 227";
  EXPECT_NE(bytes.find("48;5;130"), std::string::npos) << "brown as 130";
  ASSERT_TRUE(e2e::type(program, "\x03"));
  EXPECT_EQ(e2e::waitForEnd(program), 128 + SIGINT);
}

TEST_F(TerminalProfilesE2E, CtrlCDuringEditLeavesTheScrollShownOnKittysLastScreen) {
  dir = e2e::copySampleGame("ctrl-c-blink");
  int row = 0, column = 0;
  ASSERT_TRUE(compileForClueOne(dir, row, column));

  // kitty ignores SGR 5, so the program blinks the scroll itself without being told to.
  program = e2e::startProgram({"TERM=xterm-kitty"}, {}, dir);
  TerminalModel model = testing_support::modelFor(codec::chooseProfile([] {
    codec::ProfileInputs in;
    in.term = "xterm-kitty";
    return in;
  }()).profile);
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Quit and Exit"));
  ASSERT_TRUE(e2e::type(program, down + enter));  // Scroll Editor
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Clue Maintanence"));
  ASSERT_TRUE(e2e::type(program, enter));  // Edit
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Edit which Clue"));
  ASSERT_TRUE(e2e::type(program, "1" + enter));
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Edit this record <y/N>"));
  const auto scroll = [row, column](const TerminalModel& m) { return m.cells[row - 1][column - 1].code; };
  ASSERT_TRUE(e2e::readUntilShown(program, model, [&](const TerminalModel& m) { return scroll(m) == 247; }));
  // Ctrl-C the moment the terminal shows the glyph hidden: nothing would show it again.
  ASSERT_TRUE(e2e::readUntilShown(program, model, [&](const TerminalModel& m) { return scroll(m) == ' '; }));
  EXPECT_FALSE(model.cells[row - 1][column - 1].blink) << "no SGR 5";
  ASSERT_TRUE(e2e::type(program, "\x03"));
  const std::string end = e2e::readToEnd(program);
  EXPECT_EQ(e2e::waitForEnd(program), 128 + SIGINT);
  // What comes before the terminal is given back (whose line end below the screen the
  // model would take for a scroll).
  const size_t restore = end.find("\x1b[25;1H\x1b[0m\x1b[?25h");
  ASSERT_NE(restore, std::string::npos) << end;
  testing_support::feed(model, end.substr(0, restore));
  EXPECT_EQ(scroll(model), 247) << "the last screen shows the scroll's glyph";
  EXPECT_EQ(model.cells[row - 1][column - 1].bg, 6) << "on brown";
  EXPECT_TRUE(model.faults.empty()) << model.faults.front();
}

// Keys as a terminal in the kitty keyboard mode reports them: each press, then its release.
std::string kittyKey(const std::string& press, const std::string& release) { return press + release; }
const std::string kittyDown = kittyKey("\x1b[B", "\x1b[1;1:3B");
const std::string kittyRight = kittyKey("\x1b[C", "\x1b[1;1:3C");
const std::string kittyLeft = kittyKey("\x1b[D", "\x1b[1;1:3D");
const std::string kittyUp = kittyKey("\x1b[A", "\x1b[1;1:3A");
const std::string kittyEnter = kittyKey("\x1b[13u", "\x1b[13;1:3u");
const std::string shiftPress = "\x1b[57441;2u", shiftRepeat = "\x1b[57441;2:2u", shiftRelease = "\x1b[57441;1:3u";

// Starts the program, answers the kitty keyboard query and waits for the mode to be pushed.
void answerTheKeyboardQuery(PtyProgram& program, TerminalModel& model, std::string& bytes) {
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Quit and Exit", testing_support::patientMs, &bytes));
  ASSERT_NE(bytes.find("\x1b[?u"), std::string::npos) << "the query is asked";
  EXPECT_EQ(bytes.find("\x1b[>"), std::string::npos) << "no mode before the answer";
  ASSERT_TRUE(e2e::type(program, "\x1b[?0u"));
  ASSERT_TRUE(e2e::readUntilShown(program, model, [&bytes](const TerminalModel&) {
    return bytes.find("\x1b[>26u") != std::string::npos;
  }, testing_support::patientMs, &bytes)) << "report all keys, with releases and text";
}

TEST_F(TerminalProfilesE2E, ShiftAloneEndsTheListsPausesAndLeavesNothingQueued) {
  dir = e2e::copySampleGame("kitty-shift");
  program = e2e::startProgram({}, {}, dir);
  TerminalModel model;
  std::string bytes;
  answerTheKeyboardQuery(program, model, bytes);

  ASSERT_TRUE(e2e::type(program, kittyDown + kittyEnter));  // Scroll Editor
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Clue Maintanence"));
  ASSERT_TRUE(e2e::type(program, kittyRight + kittyRight + kittyEnter));  // List
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Hit SHIFT KEY to scroll fast!"));
  // Shift held, its repeat reports coming every 10 ms or so as a terminal's key repeat
  // sends them: each report ends one pause, each of which would last 3 s.
  ASSERT_TRUE(e2e::type(program, shiftPress));
  const auto pressed = std::chrono::steady_clock::now();
  std::string listed;
  // The list ends with the title screen drawn anew, without the line about Shift.
  const auto listEnded = [](const TerminalModel& m) {
    return testing_support::shows(m, "Clue Maintanence") && !testing_support::shows(m, "Hit SHIFT");
  };
  for (int reports = 1; !e2e::readUntilShown(program, model, listEnded, 10, &listed); ++reports) {
    ASSERT_LT(reports, 1000) << "the list did not run fast";
    ASSERT_TRUE(e2e::type(program, shiftRepeat));
  }
  const auto elapsed = std::chrono::steady_clock::now() - pressed;
  // Each record shown has a pause of its own: had Shift not ended them, the list would have
  // taken 3 s a record at least, however fast the machine.
  const size_t records = count(listed, "Record:");
  EXPECT_GT(records, 0u) << "the records were shown on the way";
  EXPECT_LT(elapsed, std::chrono::milliseconds(3000) * records) << "shorter than the pauses of " << records << " records";
  ASSERT_TRUE(e2e::type(program, shiftRelease));

  // Nothing was queued: the menu bar waits on Edit with no beep, and Enter opens Edit.
  const std::string quiet = e2e::readQuiet(program, 300, 500);
  EXPECT_EQ((listed + quiet).find('\a'), std::string::npos) << "a key was left for the menu";
  ASSERT_TRUE(e2e::type(program, kittyEnter));
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Edit which Clue", testing_support::patientMs, &bytes));
  ASSERT_TRUE(e2e::type(program, kittyEnter));  // no clue: back to the menu
  ASSERT_TRUE(e2e::readUntilShown(program, model, [](const TerminalModel& m) {
    return !testing_support::shows(m, "Edit which Clue");
  }));
  ASSERT_TRUE(e2e::type(program, kittyLeft + kittyEnter));  // Quit
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Registered User Utilities"));
  ASSERT_TRUE(e2e::type(program, kittyUp + kittyEnter));  // Quit and Exit
  const std::string end = e2e::readToEnd(program);
  EXPECT_EQ(e2e::waitForEnd(program), 0);
  EXPECT_EQ(end.find("\x1b[<u"), end.find("\x1b[<u\x1b[25;1H")) << "the mode popped as the terminal is given back";
  EXPECT_NE(end.find("\x1b[<u\x1b[25;1H"), std::string::npos) << end;
}

TEST_F(TerminalProfilesE2E, TheKeyboardModeIsPoppedWhenCtrlCOrSigtermEndsTheProgram) {
  struct EndCase {
    const char* name;
    bool sigterm;
    int status;
  };
  for (const EndCase& test : {EndCase{"Ctrl-C as a key report", false, 128 + SIGINT},
                              EndCase{"SIGTERM", true, 128 + SIGTERM}}) {
    PtyProgram p = e2e::startProgram({});
    TerminalModel model;
    std::string bytes;
    answerTheKeyboardQuery(p, model, bytes);
    if (test.sigterm) {
      ::kill(p.pid, SIGTERM);
    } else {
      ASSERT_TRUE(e2e::type(p, "\x1b[99;5u"));  // Ctrl-C, which the mode sends as a report
    }
    const std::string end = e2e::readToEnd(p);
    EXPECT_EQ(e2e::waitForEnd(p), test.status) << test.name;
    EXPECT_NE(end.find("\x1b[<u\x1b[25;1H\x1b[0m\x1b[?25h\x1b[?7h\r\n"), std::string::npos) << test.name << ": " << end;
    e2e::stop(p);
  }
}

}  // namespace
