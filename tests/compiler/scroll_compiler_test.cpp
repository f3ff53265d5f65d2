// The Scroll Compiler on the scripted console over pictures written into a scratch game
// directory: the explanation screen and its question, the scan order and area, the colour
// test, the merchant tally, the messages of the finds and the files a run leaves.
#include <gtest/gtest.h>

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/link_file.h"
#include "compiler/scroll_compiler.h"
#include "support/golden_screen.h"
#include "support/replacement_leftovers.h"
#include "support/scripted_tool.h"

namespace {

using compiler::CompileRun;
using testing_support::cellsAre;
using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;

const std::string esc = "\x1b";
const std::string headerBytes =
    "Link Scrolls/room data file\r\nRRRrrcc###\r\nooooooo\r\nooowwll\r\nmmm----\r\n";

// A mark drawn at (row, column) in the colour that the SGR parameters give.
std::string markAt(int row, int column, char ch = '\xf7', const std::string& sgr = "1;33;43") {
  return esc + "[" + std::to_string(row) + ";" + std::to_string(column) + "H" + esc + "[" + sgr + "m" + ch + esc + "[0m";
}

std::string linkBytes(std::initializer_list<compiler::ScrollLink> links) {
  std::string bytes = headerBytes;
  for (const compiler::ScrollLink& link : links) bytes += compiler::linkLine(link) + "\r\n";
  return bytes;
}

class ScrollCompiler : public testing_support::ScriptedTool {
 protected:
  // The whole tool, answering the question with `answer`.
  void compile(const std::string& answer) {
    type(answer + "\r");
    run([this] { compiler::runScrollCompiler(ctx.console); });
  }
};

TEST_F(ScrollCompiler, ExplanationScreen) {
  compile("n");
  EXPECT_TRUE(testing_support::matchesGolden(ctx.console.screen, "compiler-explanation"));
}

TEST_F(ScrollCompiler, OnlyYStartsARun) {
  struct Case { const char* answer; bool runs; } cases[] = {
      {"y", true}, {"Y", true}, {"  y  ", true}, {"n", false}, {"yes", false}, {"", false}, {"N", false}};
  const std::string oldLinks = linkBytes({{9, 9, 9, 1}});
  for (const Case& k : cases) {
    writeFile("linkscrl.dat", oldLinks);
    writeFile("report.lst", "old report\r\n");
    restart();
    compile(k.answer);
    // No room picture exists here: a run finds nothing.
    EXPECT_EQ(readFile("linkscrl.dat"), k.runs ? headerBytes : oldLinks) << "answer \"" << k.answer << "\"";
    EXPECT_EQ(readFile("report.lst"), k.runs ? "" : "old report\r\n") << "answer \"" << k.answer << "\"";
  }
}

TEST_F(ScrollCompiler, SymbolsAreNumberedInRoomThenRowThenColumnOrder) {
  writeFile("003.ans", markAt(2, 9) + markAt(2, 5));
  writeFile("010.ans", markAt(2, 1) + markAt(1, 40));
  writeFile("004.ans", "a room without marks");
  compile("Y");
  EXPECT_EQ(readFile("linkscrl.dat"), linkBytes({{3, 2, 5, 1}, {3, 2, 9, 2}, {10, 1, 40, 3}, {10, 2, 1, 4}}));
  EXPECT_EQ(readFile("report.lst"),
            "Scroll #001 - Room#: 003.ans at [02,05]\r\nScroll #002 - Room#: 003.ans at [02,09]\r\n"
            "Scroll #003 - Room#: 010.ans at [01,40]\r\nScroll #004 - Room#: 010.ans at [02,01]\r\n");
  EXPECT_EQ(testing_support::replacementLeftovers("."), std::vector<std::string>{});
}

TEST_F(ScrollCompiler, OnlyRows1To13AndColumns1To40AreScanned) {
  writeFile("000.ans", markAt(13, 40) + markAt(14, 1) + markAt(1, 41) + markAt(14, 41) + markAt(1, 1));
  compile("y");
  EXPECT_EQ(readFile("linkscrl.dat"), linkBytes({{0, 1, 1, 1}, {0, 13, 40, 2}}));
}

TEST_F(ScrollCompiler, MarksCountOnlyInColour110) {
  console::Console& c = ctx.console;
  writeFile("001.ans", markAt(1, 1, '\xf7', "1;33") + markAt(1, 2, '\xf7', "1;33;43;5") + markAt(1, 3, 'M', "1;33") +
                           markAt(1, 4, 'M', "1;33;43") + markAt(1, 5, 'm', "1;33;43") + markAt(1, 6, '\xf7', "33;43") +
                           markAt(1, 7, '\xf7', "1;33;43"));
  CompileRun run;
  run.files = compiler::createLinkFiles(c);
  compiler::scanRoom(c, run, 1);
  compiler::abandonLinkFiles(run.files);
  EXPECT_EQ(run.scrollCount, 1);
  EXPECT_EQ(run.tally.counts[0][compiler::Range], 1);
  EXPECT_TRUE(cellsAre(c, 1, 50, "Found Scroll # 1 at 1 , 7 ", 10));
  EXPECT_TRUE(cellsAre(c, 2, 50, "0010107001", 10));
}

TEST_F(ScrollCompiler, MerchantBandsAndKinds) {
  struct Case { int room; int band; compiler::MerchantKind kind; } cases[] = {
      {12, 1, compiler::Range}, {13, 1, compiler::Hand}, {16, 1, compiler::Armor}, {24, 1, compiler::Hand},
      {25, 2, compiler::Hand},  {74, 3, compiler::Hand}, {75, 4, compiler::Hand},  {100, 4, compiler::Range},
      {0, 1, compiler::Range},  {49, 2, compiler::Armor}, {50, 3, compiler::Range}, {99, 4, compiler::Armor},
  };
  for (const Case& k : cases) {
    writeFile(compiler::roomFileName(k.room), markAt(5, 5, 'M') + markAt(13, 40, 'M'));
    CompileRun run;
    run.files = compiler::createLinkFiles(ctx.console);
    compiler::scanRoom(ctx.console, run, k.room);
    compiler::abandonLinkFiles(run.files);
    for (int band = 1; band <= 4; ++band) {
      for (int kind = 0; kind < 3; ++kind) {
        const int expected = band == k.band && kind == k.kind ? 2 : 0;
        EXPECT_EQ(run.tally.counts[band - 1][kind], expected) << "room " << k.room << " band " << band << " kind " << kind;
      }
    }
    EXPECT_EQ(run.scrollCount, 0);
  }
}

TEST_F(ScrollCompiler, TheTallyOfEarlierRoomsShowsBeforeEachRoom) {
  console::Console& c = ctx.console;
  writeFile("005.ans", markAt(3, 3, 'M') + markAt(3, 4, 'M'));
  writeFile("027.ans", markAt(3, 3, 'M'));
  writeFile("099.ans", markAt(3, 3, 'M'));
  CompileRun run;
  run.files = compiler::createLinkFiles(c);
  compiler::scanRoom(c, run, 5);
  EXPECT_TRUE(cellsAre(c, 20, 1, "Level: 1  Range 0 ", 10));  // room 5's own merchants come later
  compiler::scanRoom(c, run, 27);
  compiler::scanRoom(c, run, 99);
  compiler::scanRoom(c, run, 6);
  compiler::abandonLinkFiles(run.files);
  EXPECT_TRUE(cellsAre(c, 18, 30, " Merchants", 10));
  const char* rows[4][3] = {{"Level: 1  Range 0 ", "hand: 2 ", "armor: 0 "},
                            {"Level: 2  Range 0 ", "hand: 0 ", "armor: 1 "},
                            {"Level: 3  Range 0 ", "hand: 0 ", "armor: 0 "},
                            {"Level: 4  Range 0 ", "hand: 0 ", "armor: 1 "}};
  for (int band = 0; band < 4; ++band) {
    EXPECT_TRUE(cellsAre(c, 20 + band, 1, rows[band][0], 10)) << band + 1;
    EXPECT_TRUE(cellsAre(c, 20 + band, 30, rows[band][1], 10)) << band + 1;
    EXPECT_TRUE(cellsAre(c, 20 + band, 50, rows[band][2], 10)) << band + 1;
  }
  // The picture's complaint lands below the tally, the picture name at the top.
  EXPECT_TRUE(cellsAre(c, 24, 1, "Picture not found: 006.ans", 10));
  EXPECT_TRUE(cellsAre(c, 1, 50, "006.ans", 10));
}

TEST_F(ScrollCompiler, TheLastRoomWithTheTallyAndASecondRunTheSame) {
  writeFile("030.ans", markAt(1, 1, 'M') + markAt(2, 2, '\xf7'));
  writeFile("088.ans", markAt(1, 1, 'M'));
  writeFile("100.ans", markAt(7, 3, 'M') + markAt(3, 8) + markAt(13, 40) + "\x1b[14;1Hthe last room");
  compile("Y");
  // Room 100's own merchant is never counted on the screen.
  EXPECT_TRUE(testing_support::matchesGolden(ctx.console.screen, "compiler-tally"));
  const std::string first = screen::dumpScreen(ctx.console.screen);  // with the cursor
  const std::string links = readFile("linkscrl.dat");
  compile("Y");
  EXPECT_TRUE(testing_support::matchesGolden(ctx.console.screen, "compiler-tally"));
  EXPECT_EQ(screen::dumpScreen(ctx.console.screen), first);
  EXPECT_EQ(readFile("linkscrl.dat"), links);
}

TEST_F(ScrollCompiler, EachFindIsAnnouncedWithABell) {
  std::string picture;
  for (int column = 1; column <= 12; ++column) picture += markAt(5, column);
  writeFile("007.ans", picture);
  compile("Y");
  const console::Console& c = ctx.console;
  // The later finds of row 5 wrote over the earlier messages; the twelfth shows 12 unpadded.
  EXPECT_TRUE(cellsAre(c, 1, 50, "100.ans", 10));
  EXPECT_EQ(readFile("report.lst").substr(11 * 41), "Scroll #012 - Room#: 007.ans at [05,12]\r\n");
  size_t bells = 0;
  for (const console::Tone& tone : c.toneLog) bells += tone.hertz == 0 ? 1 : 0;
  EXPECT_EQ(bells, 12u);
}

TEST_F(ScrollCompiler, TheFindMessagesOfOneRoom) {
  console::Console& c = ctx.console;
  writeFile("007.ans", markAt(5, 12) + markAt(13, 40));
  CompileRun run;
  run.files = compiler::createLinkFiles(c);
  for (int i = 0; i < 11; ++i) ++run.scrollCount;
  compiler::scanRoom(c, run, 7);
  compiler::closeLinkFiles(c, run.files);
  EXPECT_TRUE(cellsAre(c, 5, 50, "Found Scroll # 12 at 5 , 12 ", 10));
  EXPECT_TRUE(cellsAre(c, 6, 50, "0070512012", 10));
  EXPECT_TRUE(cellsAre(c, 13, 50, "Found Scroll # 13 at 13 , 40 ", 10));
  EXPECT_TRUE(cellsAre(c, 14, 50, "0071340013", 10));
  EXPECT_EQ(readFile("linkscrl.dat"), linkBytes({{7, 5, 12, 12}, {7, 13, 40, 13}}));
}

TEST_F(ScrollCompiler, MissingRoomsLeaveNoGapInTheNumbers) {
  writeFile("001.ans", markAt(4, 4));
  writeFile("055.ans", markAt(4, 4));
  writeFile("100.ans", markAt(4, 4));
  compile("Y");
  EXPECT_EQ(readFile("linkscrl.dat"), linkBytes({{1, 4, 4, 1}, {55, 4, 4, 2}, {100, 4, 4, 3}}));
}

TEST_F(ScrollCompiler, TheThousandthSymbolKeepsTheLastThreeDigits) {
  // Rooms 0 and 1 full of scrolls: 1040 finds.
  std::string full = esc + "[1;33;43m";
  for (int row = 1; row <= 13; ++row) full += esc + "[" + std::to_string(row) + ";1H" + std::string(40, '\xf7');
  writeFile("000.ans", full);
  writeFile("001.ans", full);
  compile("Y");
  const std::string links = readFile("linkscrl.dat");
  ASSERT_EQ(links.size(), headerBytes.size() + 1040 * 12);
  const auto line = [&](int clue) { return links.substr(headerBytes.size() + static_cast<size_t>(clue - 1) * 12, 10); };
  EXPECT_EQ(line(999), compiler::linkLine({1, 12, 39, 999}));
  EXPECT_EQ(line(1000), "0011240000");
  EXPECT_EQ(line(1001), "0011301001");
  const std::string report = readFile("report.lst");
  EXPECT_EQ(report.substr(999 * 41, 41), "Scroll #000 - Room#: 001.ans at [12,40]\r\n");
}

TEST_F(ScrollCompiler, ARunCutOffLeavesTheOldFilesWhole) {
  const std::string oldLinks = linkBytes({{9, 9, 9, 1}});
  writeFile("linkscrl.dat", oldLinks);
  writeFile("report.lst", "Scroll #001 - Room#: 009.ans at [09,09]\r\n");
  std::string many;
  for (int column = 1; column <= 40; ++column) many += markAt(1, column);
  writeFile("000.ans", many);
  // The disk fills up after the header and a few links: the run ends with the system's
  // message, as a hang-up or a kill would end it in the middle.
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no limit on a file's size to make the disk look full";
#else
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit tight = before;
  tight.rlim_cur = 100;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &tight);
  console::typeText(ctx.console, "Y\r");
  bool failed = false;
  std::string failedFile;
  try {
    compiler::runScrollCompiler(ctx.console);
  } catch (const common::FileFailure& failure) {
    failed = true;
    // Its third line is the first past the limit; the message names the file that was
    // being written, the report's temporary file beside report.lst.
    failedFile = failure.fileName;
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_EQ(failedFile.rfind("report.lst.", 0), 0u) << failedFile;
  EXPECT_FALSE(fileExists(failedFile)) << failedFile;
  EXPECT_EQ(readFile("linkscrl.dat"), oldLinks);
  EXPECT_EQ(readFile("report.lst"), "Scroll #001 - Room#: 009.ans at [09,09]\r\n");
  EXPECT_EQ(testing_support::replacementLeftovers("."), std::vector<std::string>{});
#endif
}

// An output file that cannot be written ends the program when the run starts, before any
// room is shown, and leaves both old files as they were (a new link file beside an old
// report would send the operator to the wrong scrolls).
TEST_F(ScrollCompiler, AnOutputFileThatCannotBeWrittenEndsTheRunBeforeItStarts) {
  writeFile("000.ans", markAt(1, 1));
  // Each output file in turn is a directory, which no run can write; the other one holds
  // an earlier run's contents.
  struct Case { const char* blocked; const char* other; std::string otherBytes; } cases[] = {
      {"report.lst", "linkscrl.dat", linkBytes({{9, 9, 9, 1}})},
      {"linkscrl.dat", "report.lst", "Scroll #001 - Room#: 009.ans at [09,09]\r\n"},
  };
  for (const Case& k : cases) {
    writeFile(k.other, k.otherBytes);
    ASSERT_TRUE(std::filesystem::create_directory(k.blocked)) << k.blocked;
    restart();
    console::typeText(ctx.console, "Y\r");
    std::string failedFile;
    try {
      compiler::runScrollCompiler(ctx.console);
    } catch (const common::FileFailure& failure) {
      failedFile = failure.fileName;
    }
    EXPECT_EQ(failedFile, k.blocked);
    EXPECT_TRUE(cellsAre(ctx.console, 14, 15, "Do you wish to Continue  (y/N)? Y", 13)) << k.blocked;
    EXPECT_EQ(readFile(k.other), k.otherBytes) << k.blocked;
    EXPECT_EQ(testing_support::replacementLeftovers("."), std::vector<std::string>{}) << k.blocked;
    std::filesystem::remove(k.blocked);
    std::remove(k.other);
  }
}

TEST_F(ScrollCompiler, TheLastRoomStaysForTwoSecondsOrAKey) {
  compile("Y");
  EXPECT_EQ(ctx.console.script.clockMs, 2000);
  EXPECT_TRUE(cellsAre(ctx.console, 1, 50, "100.ans", 10));
  restart();
  type("Y\r");
  console::typeDuringPause(ctx.console, "x", 300);
  run([this] { compiler::runScrollCompiler(ctx.console); });
  EXPECT_EQ(ctx.console.script.clockMs, 300);
}

}  // namespace
