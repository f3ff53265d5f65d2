// The check command over game folders: a fixture with one case of every finding gives
// exactly those findings, at their places and levels; the sample game gives only what it
// holds on purpose; and a check writes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/finding.h"
#include "compiler/link_file.h"
#include "compiler/scroll_compiler.h"
#include "shell/check_command.h"
#include "support/screen_checks.h"

namespace {

namespace fs = std::filesystem;
using common::Finding;
using common::FindingLevel;
using testing_support::writeFile;

const std::string esc = "\x1b";
const std::string scrollMark = esc + "[1;33;43m\xf7" + esc + "[0m";

struct Expected {
  std::string file;
  int row;
  int column;
  std::string code;
};

// Every code has one level, whatever the finding.
const std::map<std::string, FindingLevel> levels = {
    {"room-missing", FindingLevel::Note},        {"room-unreadable", FindingLevel::Warning},
    {"picture-cut", FindingLevel::Warning},      {"sequences-skipped", FindingLevel::Note},
    {"scroll-colour", FindingLevel::Warning},    {"scroll-outside", FindingLevel::Warning},
    {"merchant-outside", FindingLevel::Note},    {"scroll-position", FindingLevel::Warning},
    {"links-missing", FindingLevel::Warning},    {"links-stale", FindingLevel::Warning},
    {"report-stale", FindingLevel::Warning},     {"clues-unused", FindingLevel::Warning},
    {"scrolls-without-clue", FindingLevel::Warning}, {"record-size", FindingLevel::Warning},
    {"link-line", FindingLevel::Error},          {"file-unreadable", FindingLevel::Error},
    {"rooms-none", FindingLevel::Error},         {"linked-room-missing", FindingLevel::Error},
    {"link-clue-missing", FindingLevel::Warning},
};

std::string describe(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings) text += common::findingLine(f);
  return text;
}

std::string messageOf(const std::vector<Finding>& found, const std::string& code) {
  for (const Finding& f : found) {
    if (f.code == code) return f.message;
  }
  return "";
}

void expectFindings(const std::vector<Finding>& found, const std::vector<Expected>& expected) {
  ASSERT_EQ(found.size(), expected.size()) << describe(found);
  for (size_t i = 0; i < found.size(); ++i) {
    const Finding& f = found[i];
    const Expected& e = expected[i];
    EXPECT_EQ(f.file + ":" + std::to_string(f.row) + ":" + std::to_string(f.column) + " " + f.code,
              e.file + ":" + std::to_string(e.row) + ":" + std::to_string(e.column) + " " + e.code)
        << "finding " << i + 1 << " of\n" << describe(found);
    ASSERT_EQ(levels.count(f.code), 1u) << f.code;
    EXPECT_EQ(f.level, levels.at(f.code)) << f.code;
  }
}

std::vector<Finding> check() {
  auto c = std::make_unique<console::Console>(console::headlessConsole());
  return shell::checkGame(*c);
}

// Everything in the folder, name and bytes, to see that a check leaves it as it was.
std::map<std::string, std::string> folderContents() {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    contents[name] = entry.is_regular_file() ? testing_support::readFile(name) : "<not a file>";
  }
  return contents;
}

class CheckCommand : public testing_support::InScratchDir {};

// The fixture: rooms 000-005 each hold one kind of trouble, 006 is missing, 007-100 are
// empty pictures that hold none.
void writeFixtureRooms() {
  // A scroll at 1,1, and the scroll's glyph in yellow on black at 2,3.
  writeFile("000.ans", esc + "[1;1H" + scrollMark + esc + "[2;3H" + esc + "[1;33m\xf7");
  // The scroll's colour below the area, a merchant right of it.
  writeFile("001.ans", esc + "[14;5H" + scrollMark + esc + "[3;41H" + esc + "[1;33;43mM");
  // Four sequences the display skips.
  writeFile("002.ans", esc + "[?25lroom" + esc + "[6n" + esc + "[1:2m" + esc + "[!p");
  // Larger than the display takes.
  writeFile("003.ans", std::string(static_cast<size_t>(screen::pictureSizeLimit) + 10, '.'));
  // Twenty lines without a clear or a home, a scroll in the fifth: compile draws them from
  // below its tally, so the fifth line ends up on row 9; Edit draws them from row 1.
  std::string lines;
  for (int line = 1; line <= 20; ++line) lines += (line == 5 ? "line five" + scrollMark : "line") + "\r\n";
  writeFile("004.ans", lines);
  ASSERT_TRUE(fs::create_directory("005.ans"));
  for (int room = 7; room <= 100; ++room) writeFile(compiler::roomFileName(room), "");
}

const std::vector<Expected> roomFindings = {
    {"000.ans", 2, 3, "scroll-colour"},
    {"001.ans", 3, 41, "merchant-outside"},
    {"001.ans", 14, 5, "scroll-outside"},
    {"002.ans", 0, 0, "sequences-skipped"},
    {"003.ans", 0, 0, "picture-cut"},
    {"004.ans", 9, 10, "scroll-position"},
    {"005.ans", 0, 0, "room-unreadable"},
    {"006.ans", 0, 0, "room-missing"},
};

std::vector<Expected> withRooms(std::vector<Expected> files) {
  std::vector<Expected> all = roomFindings;
  all.insert(all.end(), files.begin(), files.end());
  return all;
}

TEST_F(CheckCommand, AFixtureWithEveryFindingGivesExactlyThose) {
  writeFixtureRooms();
  // The rooms hold two scrolls, 000.ans at 1,1 and 004.ans at 9,10. The link file has the
  // first right and a broken second line, the report is missing, one clue for two
  // scrolls, and a player file with half a record too many.
  writeFile("linkscrl.dat", "Link Scrolls/room data file\r\nRRRrrcc###\r\nooooooo\r\nooowwll\r\nmmm----\r\n"
                            "0000101001\r\n00014XX\r\n");
  writeFile("clue.dat", std::string(160, ' '));
  writeFile("player.dat", std::string(650, '\0'));
  const std::map<std::string, std::string> before = folderContents();
  const std::vector<Finding> found = check();
  expectFindings(found, withRooms({
                            {"linkscrl.dat", 7, 1, "links-stale"},
                            {"linkscrl.dat", 7, 1, "link-line"},
                            {"report.lst", 0, 0, "report-stale"},
                            {"004.ans", 9, 10, "scrolls-without-clue"},
                            {"player.dat", 0, 0, "record-size"},
                        }));
  EXPECT_EQ(folderContents(), before) << "a check writes nothing";

  // The messages name what the operator needs: the colour a near miss has, both places of
  // a moved scroll, the count of skipped sequences, what to run.
  const auto message = [&](const std::string& code) {
    for (const Finding& f : found) {
      if (f.code == code) return f.message;
    }
    return std::string();
  };
  EXPECT_NE(message("scroll-colour").find("colour 14 (yellow on black)"), std::string::npos) << message("scroll-colour");
  EXPECT_NE(message("scroll-position").find("linked at 9,10"), std::string::npos) << message("scroll-position");
  EXPECT_NE(message("scroll-position").find("finds it at 5,10"), std::string::npos) << message("scroll-position");
  EXPECT_NE(message("scroll-position").find("SORRY"), std::string::npos);
  EXPECT_NE(message("sequences-skipped").find("4 escape sequences"), std::string::npos) << message("sequences-skipped");
  EXPECT_NE(message("links-stale").find("run compile"), std::string::npos);
  EXPECT_NE(message("link-line").find("'00014XX'"), std::string::npos) << message("link-line");
  EXPECT_NE(message("scrolls-without-clue").find("#2"), std::string::npos) << message("scrolls-without-clue");
}

TEST_F(CheckCommand, TheOtherSideOfEachFileFinding) {
  writeFixtureRooms();
  // No link file; the report as compile writes it; three clues and a piece for two
  // scrolls.
  writeFile("report.lst", compiler::reportLine({0, 1, 1, 1}) + "\r\n" + compiler::reportLine({4, 9, 10, 2}) + "\r\n");
  writeFile("clue.dat", std::string(3 * 160 + 10, ' '));
  writeFile("player.dat", std::string(600, '\0'));
  const std::vector<Finding> found = check();
  expectFindings(found, withRooms({
                            {"linkscrl.dat", 0, 0, "links-missing"},
                            {"clue.dat", 0, 0, "record-size"},
                            {"clue.dat", 0, 0, "clues-unused"},
                        }));
  EXPECT_NE(found.back().message.find("clue 3 will never be displayed to the user"), std::string::npos)
      << found.back().message;
  // What to do about a piece of a record: the size of the whole records to cut it to.
  EXPECT_NE(messageOf(found, "record-size").find("put back a copy of the file from a backup, or cut it to 480 bytes"),
            std::string::npos)
      << messageOf(found, "record-size");
  EXPECT_FALSE(testing_support::fileExists("linkscrl.dat"));
}

#ifndef _WIN32
// A data file that is a folder or a pipe is one error finding, and the check goes on with
// the rest: the rooms, and the other files. A pipe under a room's name is a room that
// cannot be read, not a missing one, and no pipe is ever waited on.
TEST_F(CheckCommand, FilesThatCannotBeReadAreFindingsAndTheRestIsChecked) {
  writeFixtureRooms();
  ASSERT_TRUE(fs::remove("007.ans"));
  ASSERT_EQ(::mkfifo("007.ans", 0600), 0);
  ASSERT_TRUE(fs::create_directory("linkscrl.dat"));
  ASSERT_EQ(::mkfifo("report.lst", 0600), 0);
  ASSERT_TRUE(fs::create_directory("clue.dat"));
  ASSERT_EQ(::mkfifo("player.dat", 0600), 0);
  std::vector<Expected> expected = roomFindings;
  expected.push_back({"007.ans", 0, 0, "room-unreadable"});
  for (const char* file : {"linkscrl.dat", "report.lst", "clue.dat", "player.dat"}) {
    expected.push_back({file, 0, 0, "file-unreadable"});
  }
  const std::vector<Finding> found = check();
  expectFindings(found, expected);
  EXPECT_NE(describe(found).find("007.ans:0:0: warning: the room picture cannot be read (Is a pipe or a device, "
                                 "not a file)"),
            std::string::npos)
      << describe(found);
  EXPECT_NE(describe(found).find("linkscrl.dat:0:0: error: the file cannot be read (Is a directory)"),
            std::string::npos)
      << describe(found);

  // Without the permission to read, where the tests do not run with every permission: the
  // same finding, with the system's reason.
  ASSERT_TRUE(fs::remove("linkscrl.dat") && fs::remove("report.lst") && fs::remove("clue.dat") &&
              fs::remove("player.dat"));
  writeFile("linkscrl.dat", "");
  ASSERT_EQ(::chmod("linkscrl.dat", 0), 0);
  if (::access("linkscrl.dat", R_OK) != 0) {
    EXPECT_NE(describe(check()).find("linkscrl.dat:0:0: error: the file cannot be read (Permission denied)"),
              std::string::npos);
  }
}
#endif

// Rooms 000-100 as empty pictures, but for scrolls at row r, column r in the rooms named,
// and without the rooms in `missing`.
void writeScrollRooms(const std::vector<int>& withScroll, const std::vector<int>& missing) {
  for (int room = 0; room <= 100; ++room) {
    if (std::find(missing.begin(), missing.end(), room) != missing.end()) continue;
    const bool scroll = std::find(withScroll.begin(), withScroll.end(), room) != withScroll.end();
    const std::string at = std::to_string(room % 13 + 1);
    writeFile(compiler::roomFileName(room), scroll ? esc + "[2J" + esc + "[" + at + ";" + at + "H" + scrollMark : "");
  }
}

// A room picture gone that held scrolls: following "run compile" would hand every later
// clue to another scroll. The check names the room's scrolls and what a compile would move,
// and advises to put the room back instead.
TEST_F(CheckCommand, ALinkedRoomGoneIsAnErrorWithWhatACompileWouldMove) {
  writeScrollRooms({1, 2, 5, 8}, {});
  writeFile("clue.dat", std::string(4 * 160, ' '));
  auto c = std::make_unique<console::Console>(console::headlessConsole());
  compiler::compileRooms(*c);
  ASSERT_TRUE(fs::remove("002.ans"));
  ASSERT_TRUE(fs::remove("003.ans"));  // never linked: a note, as before
  const std::vector<Finding> found = check();
  expectFindings(found, {
                            {"002.ans", 0, 0, "linked-room-missing"},
                            {"003.ans", 0, 0, "room-missing"},
                            {"linkscrl.dat", 7, 1, "links-stale"},
                            {"report.lst", 2, 1, "report-stale"},
                            {"clue.dat", 0, 0, "clues-unused"},
                        });
  EXPECT_EQ(messageOf(found, "linked-room-missing"),
            "no room picture, but linkscrl.dat links scroll #2 (row 3 col 3) here: compile would move clues #2-#3 to "
            "other scrolls (clue #2 moves from 002.ans row 3 col 3 to 005.ans row 6 col 6, and so on) and leave clue "
            "#4 without a scroll; put the picture back before compiling, unless the room is gone for good");
  const std::string stale = messageOf(found, "links-stale");
  EXPECT_NE(stale.find("compile would move clues #2-#3"), std::string::npos) << stale;
  EXPECT_NE(stale.find("restore 002.ans before compiling"), std::string::npos) << stale;
  EXPECT_EQ(stale.find("run compile"), std::string::npos) << stale;
  EXPECT_NE(messageOf(found, "report-stale").find("compile rewrites it with linkscrl.dat"), std::string::npos);

  // Scrolls added after the last linked one move nothing: then the advice is to compile.
  writeScrollRooms({1, 2, 5, 8, 9}, {3});
  const std::vector<Finding> grown = check();
  EXPECT_NE(messageOf(grown, "links-stale").find("): run compile"), std::string::npos) << messageOf(grown, "links-stale");
}

// Links that no compile writes: to a clue past the end of clue.dat, to a room without a
// picture. Each is named as what it is.
TEST_F(CheckCommand, LinksToAMissingClueOrRoomAreNamed) {
  writeScrollRooms({1, 2}, {13});
  writeFile("clue.dat", std::string(3 * 160, ' '));
  writeFile("linkscrl.dat", compiler::linkFileText({{1, 2, 2, 1}, {2, 3, 3, 2}, {13, 4, 5, 3}, {50, 6, 7, 99}}));
  writeFile("report.lst", compiler::reportText({{1, 2, 2, 1}, {2, 3, 3, 2}}));
  const std::vector<Finding> found = check();
  expectFindings(found, {
                            {"013.ans", 0, 0, "linked-room-missing"},
                            {"linkscrl.dat", 8, 1, "links-stale"},
                            {"linkscrl.dat", 9, 8, "link-clue-missing"},
                            {"clue.dat", 0, 0, "clues-unused"},
                        });
  EXPECT_NE(messageOf(found, "linked-room-missing").find("links scroll #3 (row 4 col 5) here: compile would leave "
                                                         "clues #3, #99 without a scroll"),
            std::string::npos)
      << messageOf(found, "linked-room-missing");
  EXPECT_EQ(messageOf(found, "link-clue-missing"),
            "line 9 links 050.ans row 6 col 7 to clue #99, but clue.dat holds 3 clues: that scroll has no text to show");
}

// After a compile, a folder of rooms without trouble checks clean: the link file and the
// report are exactly what compile wrote.
TEST_F(CheckCommand, WhatCompileWritesIsWhatCheckExpects) {
  writeFile("000.ans", esc + "[2J" + esc + "[3;4H" + scrollMark + esc + "[13;40H" + scrollMark);
  writeFile("050.ans", esc + "[H" + esc + "[5;5H" + esc + "[1;33;43mM");
  for (int room = 1; room <= 100; ++room) {
    if (room != 50) writeFile(compiler::roomFileName(room), "plain room");
  }
  writeFile("clue.dat", std::string(2 * 160, ' '));
  auto c = std::make_unique<console::Console>(console::headlessConsole());
  compiler::compileRooms(*c);
  EXPECT_EQ(describe(check()), "");
}

// The sample game checks clean apart from the notes of its four missing rooms. Its link
// file and report must be what compile writes: the ones it ships, or, where it ships
// none, those of a compile run.
TEST_F(CheckCommand, TheSampleGameChecksCleanApartFromItsMissingRooms) {
  const fs::path source = fs::path(VORLANE_SOURCE_DIR) / "examples" / "game";
  ASSERT_TRUE(fs::exists(source / "000.ans")) << "no sample game at " << source;
  for (const auto& entry : fs::directory_iterator(source)) fs::copy_file(entry.path(), entry.path().filename());
  if (!fs::exists("linkscrl.dat")) {
    auto c = std::make_unique<console::Console>(console::headlessConsole());
    compiler::compileRooms(*c);
  }
  std::vector<Expected> expected;
  for (int room = 0; room <= 100; ++room) {
    const std::string name = compiler::roomFileName(room);
    if (room == 13 || room == 42 || room == 66 || room == 97) expected.push_back({name, 0, 0, "room-missing"});
  }
  expectFindings(check(), expected);
}

// A folder without a single room picture (a wrong -C, rooms moved away) is one error, not
// a hundred and one notes, nor advice to run a compile that refuses to run there; checking
// it reads nothing of the record files.
TEST_F(CheckCommand, AFolderWithoutRoomsAndWithHugeRecordFiles) {
  writeFile("player.dat", "");
  writeFile("clue.dat", "");
  // A gigabyte each, sparse: their sizes come from the file system, not from reading them.
  fs::resize_file("player.dat", 1000LL * 1000 * 1000 + 50);
  fs::resize_file("clue.dat", 1000LL * 1000 * 1000);
  const auto bytesRead = [] {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
      if (key == "rchar:") return value;
    }
    return -1LL;
  };
  const long long before = bytesRead();
  const std::vector<Finding> found = check();
  const long long read = bytesRead() - before;
  expectFindings(found, {{".", 0, 0, "rooms-none"}});
  EXPECT_NE(found.front().message.find("no room pictures (000.ans to 100.ans)"), std::string::npos);
  if (before >= 0) {
    EXPECT_LT(read, 1024 * 1024) << "bytes read by the check";
  }
}

}  // namespace
