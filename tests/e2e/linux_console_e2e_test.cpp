// The program on the Linux console for real: Debian's kernel in QEMU, the program on tty1
// with TERM=linux on a copy of the sample game, its cells read back from /dev/vcsa1 and
// keys typed on the machine's keyboard through QEMU's monitor. On the VGA text console:
// the main screen and Edit's room cell for cell, and a tap of Shift alone ending exactly one
// of the List's pauses; on the framebuffer console: Edit's room again, its scroll blinking
// by the program's own blink. Skipped where QEMU, the kernel or busybox is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "codec/terminal_profile.h"
#include "e2e/qemu_guest.h"
#include "e2e/tmux_session.h"
#include "screen/keys.h"
#include "support/golden_screen.h"
#include "support/program_screen.h"
#include "support/terminal_model.h"

namespace {

namespace fs = std::filesystem;
using e2e::ConsoleCells;
using testing_support::TerminalModel;

codec::TerminalProfile linuxProfile() {
  codec::ProfileInputs inputs;
  inputs.term = "linux";
  return codec::chooseProfile(inputs).profile;
}

// The console's cells as the terminal model holds a terminal's: the character as the
// font's code (the console's fonts are in code page 437's order), the colours and the
// blink bit of the attribute.
TerminalModel asModel(const ConsoleCells& console) {
  TerminalModel model;
  for (int row = 0; row < std::min(console.rows, 25); ++row) {
    for (int column = 0; column < std::min(console.columns, 80); ++column) {
      const size_t at = 2 * static_cast<size_t>(row * console.columns + column);
      const uint8_t attribute = console.cells[at + 1];
      model.cells[row][column] = {console.cells[at], attribute & 15, (attribute >> 4) & 7, (attribute & 0x80) != 0};
    }
  }
  return model;
}

// "" when the console shows `expected` as a terminal of its profile must, the program's own
// blink in either phase; else the first difference.
std::string difference(const ConsoleCells& console, const screen::Screen& expected, bool blinkShown) {
  if (console.rows != 25 || console.columns != 80) {
    return "the console is " + std::to_string(console.columns) + " x " + std::to_string(console.rows);
  }
  return testing_support::screenDifference(asModel(console), expected, linuxProfile(), blinkShown);
}
std::string difference(const ConsoleCells& console, const screen::Screen& expected) {
  const std::string shown = difference(console, expected, true);
  return shown.empty() || difference(console, expected, false).empty() ? "" : shown;
}

bool shows(const ConsoleCells& console, const std::string& text) { return testing_support::shows(asModel(console), text); }

// The screen tests/golden/<name>.txt holds.
screen::Screen goldenScreen(const std::string& name) {
  testing_support::GoldenScreen golden;
  EXPECT_EQ(testing_support::readGolden(name, golden), "") << name;
  screen::Screen screen;
  screen.cells = golden.cells;
  return screen;
}

// The program's own screen after `keys` in the game folder `dir`.
screen::Screen programScreen(const std::string& dir, const std::vector<std::string>& keys) {
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  const screen::Screen shown = testing_support::screenAfterKeys(keys);
  fs::current_path(before);
  return shown;
}

// The highest record number the List shows ("Record:N" at a row's start), 0 for none.
int lastRecord(const ConsoleCells& console) {
  const TerminalModel model = asModel(console);
  int last = 0;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = testing_support::rowCodes(model, row);
    if (text.rfind("Record:", 0) == 0) last = std::max(last, std::atoi(text.c_str() + 7));
  }
  return last;
}

// The cells at which two reads of the console differ, as (row, column) from 1.
std::set<std::pair<int, int>> changedCells(const ConsoleCells& a, const ConsoleCells& b) {
  std::set<std::pair<int, int>> cells;
  for (size_t i = 0; i + 1 < std::min(a.cells.size(), b.cells.size()); i += 2) {
    if (a.cells[i] != b.cells[i] || a.cells[i + 1] != b.cells[i + 1]) {
      const int cell = static_cast<int>(i / 2);
      cells.insert({cell / a.columns + 1, cell % a.columns + 1});
    }
  }
  return cells;
}

// The cells of `screen` that blink and are not blanks.
std::set<std::pair<int, int>> blinkingCells(const screen::Screen& screen) {
  std::set<std::pair<int, int>> cells;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const screen::Cell& cell = screen::cellAt(screen, row, column);
      if ((cell.colour & 128) != 0 && cell.ch != ' ' && cell.ch != 0 && cell.ch != 255) cells.insert({row, column});
    }
  }
  return cells;
}

const std::vector<std::string> editClueOneKeys = {screen::extendedKey(screen::scan::down), "\r", "\r", "1", "\r"};

class LinuxConsoleE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    const e2e::GuestParts parts = e2e::findGuestParts();
    if (!parts.missing.empty()) GTEST_SKIP() << parts.missing;
    dir = e2e::copySampleGame("linux-console");
    ASSERT_FALSE(dir.empty());
    editRoom = programScreen(dir, editClueOneKeys);
    const std::string failure = e2e::bootGuest(guest, parts, dir);
    RecordProperty("accelerator", guest.accelerator);
    ASSERT_EQ(failure, "") << e2e::guestLogs(guest);
  }
  void TearDown() override {
    // Whatever the program's sanitizers found on the way.
    std::string errors;
    if (guest.pid > 0 && e2e::askGuest(guest, "errors", errors)) {
      EXPECT_EQ(errors, "") << "the program wrote on its standard error";
    }
    e2e::stopGuest(guest);
    e2e::removeScratchGame(dir);
  }
  // Reads the console until `done` holds for it; false after the guest's patience, with
  // `console` the last read.
  bool readUntil(const std::function<bool(const ConsoleCells&)>& done, ConsoleCells& console) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(e2e::guestPatientMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!e2e::readConsole(guest, console)) return false;
      if (done(console)) return true;
    }
    return false;
  }
  bool readUntilShown(const std::string& text) {
    ConsoleCells console;
    return readUntil([&text](const ConsoleCells& c) { return shows(c, text); }, console);
  }
  // Reads until the console shows `expected`; the last difference fails the test.
  void expectShown(const screen::Screen& expected, const std::string& what) {
    ConsoleCells console;
    if (readUntil([&expected](const ConsoleCells& c) { return difference(c, expected).empty(); }, console)) return;
    ADD_FAILURE() << what << " is not on the console: " << difference(console, expected);
  }
  void editClueOne() {
    ASSERT_TRUE(e2e::typeOnGuest(guest, {"down", "ret"}));  // Scroll Editor
    ASSERT_TRUE(readUntilShown("Clue Maintanence"));
    ASSERT_TRUE(e2e::typeOnGuest(guest, {"ret"}));  // Edit
    ASSERT_TRUE(readUntilShown("Edit which Clue"));
    ASSERT_TRUE(e2e::typeOnGuest(guest, {"1", "ret"}));
    expectShown(editRoom, "Edit's room");
  }
  std::string consoles() {
    std::string answer;
    EXPECT_TRUE(e2e::askGuest(guest, "consoles", answer));
    return answer;
  }
  // Reads how often the program has slept and the console until it has slept `count` times
  // more than at first, or the List has gone past `record` + 1 or off the screen (a tap that
  // ended more than one pause); false when neither came within the guest's patience.
  bool sleepsOrListMovesOn(long long count, int record) {
    int64_t uptimeMs = 0;
    long long first = 0, now = 0;
    if (!e2e::programSleeps(guest, uptimeMs, first)) return false;
    ConsoleCells console;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(e2e::guestPatientMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!e2e::programSleeps(guest, uptimeMs, now) || !e2e::readConsole(guest, console)) return false;
      if (now >= first + count || lastRecord(console) > record + 1 || lastRecord(console) == 0) return true;
    }
    return false;
  }

  std::string dir;
  screen::Screen editRoom;
  e2e::Guest guest;
};

TEST_F(LinuxConsoleE2E, TextConsoleShowsTheScreensCellForCellAndAShiftTapEndsOnePause) {
  EXPECT_NE(consoles().find("VGA"), std::string::npos) << consoles();
  expectShown(goldenScreen("main-menu"), "the main screen");
  editClueOne();

  ASSERT_TRUE(e2e::typeOnGuest(guest, {"ret"}));  // not edited: back to the menu, its bar on Edit
  ASSERT_TRUE(readUntilShown("Clue Maintanence"));
  ASSERT_TRUE(e2e::typeOnGuest(guest, {"right", "right", "ret"}));  // List
  ASSERT_TRUE(readUntilShown("Hit SHIFT KEY to scroll fast!"));
  // Each record has a pause of 3 s. A record that has just come on the screen has its pause
  // before it: Shift goes down, stays down while the program goes to sleep (and looks at
  // the shift state after it) ten times, and comes up; ten looks later the list must show
  // the next record and no more. When the guest's clock says that the record's pause could
  // have run out by itself meanwhile (a very slow machine), the tap proves nothing: the
  // next record is tried.
  constexpr int64_t pauseMs = 3000, marginMs = 500;
  bool proven = false;
  for (int attempt = 1; attempt <= 5 && !proven; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    ConsoleCells before, now;
    ASSERT_TRUE(e2e::readConsole(guest, before));
    ASSERT_TRUE(readUntil([&before](const ConsoleCells& c) {
      if (lastRecord(c) != lastRecord(before)) return true;
      before = c;
      return false;
    }, now));
    const int record = lastRecord(now);
    ASSERT_TRUE(e2e::keyOnGuest(guest, "shift", true));
    ASSERT_TRUE(sleepsOrListMovesOn(10, record)) << "the program never slept while Shift was down";
    ASSERT_TRUE(e2e::keyOnGuest(guest, "shift", false));
    ASSERT_TRUE(sleepsOrListMovesOn(10, record)) << "the program never slept after Shift came up";
    ConsoleCells after;
    ASSERT_TRUE(e2e::readConsole(guest, after));
    if (after.uptimeMs - before.uptimeMs > pauseMs - marginMs) continue;
    proven = true;
    EXPECT_EQ(lastRecord(after), record + 1) << "one tap of Shift ends one pause, shown at record " << record;
  }
  EXPECT_TRUE(proven) << "every record's pause could have run out during its tap";
}

TEST_F(LinuxConsoleE2E, FramebufferConsoleShowsEditsRoomWithTheScrollBlinkingByTheProgram) {
  std::string framebuffer;
  ASSERT_TRUE(e2e::askGuest(guest, "framebuffer", framebuffer));
  ASSERT_NE(framebuffer.find("frame buffer"), std::string::npos) << "the framebuffer console took over: " << framebuffer;
  editClueOne();

  // Two reads a phase apart: the first, then the first that differs from it. They differ in
  // the blinking characters exactly, each read one phase of the blink; the next change
  // brings the first phase back (a blank's foreground, which nothing shows, aside).
  const std::set<std::pair<int, int>> blinking = blinkingCells(editRoom);
  ASSERT_FALSE(blinking.empty()) << "the scroll blinks in its room";
  ConsoleCells first, second, third;
  ASSERT_TRUE(e2e::readConsole(guest, first));
  const bool firstShown = difference(first, editRoom, true).empty();
  ASSERT_EQ(difference(first, editRoom, firstShown), "");
  const auto differsFrom = [](const ConsoleCells& earlier) {
    return [&earlier](const ConsoleCells& c) { return c.cells != earlier.cells; };
  };
  ASSERT_TRUE(readUntil(differsFrom(first), second)) << "the scroll never blinked";
  EXPECT_EQ(difference(second, editRoom, !firstShown), "");
  EXPECT_EQ(changedCells(first, second), blinking);
  ASSERT_TRUE(readUntil(differsFrom(second), third)) << "the scroll blinked once only";
  EXPECT_EQ(difference(third, editRoom, firstShown), "");
  EXPECT_EQ(changedCells(second, third), blinking);
  EXPECT_NE(consoles().find("frame buffer"), std::string::npos) << "still on the framebuffer console";
}

}  // namespace
