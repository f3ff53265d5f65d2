// Add and List on the scripted console.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "common/files/file_failure.h"
#include "console/console.h"
#include "scrolls/clue_file.h"
#include "scrolls/scroll_editor.h"
#include "shell/main_menu.h"
#include "support/golden_screen.h"
#include "support/scripted_tool.h"
#include "scrolls/clue_fixtures.h"

namespace {

using namespace testing_support;
using namespace clue_fixtures;

class ClueAddListTest : public ScriptedTool {
 protected:
  // Add with `keys` typed; every key must be used. Whether the editor stays open.
  bool runAdd(const std::string& keys) {
    type(keys);
    bool stays = false;
    runUsingEveryKey([&] { stays = scrolls::addClue(shell::scrollEditor(ctx)); });
    return stays;
  }
  void runList() {
    run([this] { scrolls::listClues(shell::scrollEditor(ctx)); });
  }
};

TEST_F(ClueAddListTest, AFullFileTakesNoFurtherClue) {
  const long long fullLength = 32767LL * scrolls::clueRecordLength;
  writeFile("clue.dat", "");
  ASSERT_EQ(::truncate("clue.dat", fullLength), 0);
  EXPECT_TRUE(runAdd("y\r"));
  EXPECT_TRUE(charsAre(ctx.console, 1, 1, "Number of records: 32767 "));
  ASSERT_EQ(ctx.console.toneLog.size(), 3u);
  EXPECT_EQ(ctx.console.toneLog[0].hertz, 1000);
  EXPECT_EQ(static_cast<long long>(readFile("clue.dat").size()), fullLength);
}

// As root in a folder that the BBS's user may write: Add refuses another user's link (nobody's
// here) out of the game folder, and a folder link of theirs in the middle of the path,
// naming the link; the file outside stays as it was.
TEST_F(ClueAddListTest, AddFollowsLinksOnlyByTheRuleForLinks) {
#ifdef _WIN32
  GTEST_SKIP() << "owners of links are POSIX's";
#else
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a link to another user";
  constexpr uid_t nobody = 65534;
  const std::string outside = "../outside-clue-links";
  ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
  const std::string victim(320, 'v');
  writeFile(outside + "/victim", victim);
  ASSERT_EQ(::symlink(outside.c_str(), "away"), 0);
  ASSERT_EQ(::lchown("away", nobody, nobody), 0);
  const struct {
    std::string to;
    bool others;
    const char* refused;
  } cases[] = {{outside + "/victim", true, "clue.dat"}, {"away/victim", false, "away"}};
  for (const auto& k : cases) {
    std::remove("clue.dat");
    ASSERT_EQ(::symlink(k.to.c_str(), "clue.dat"), 0);
    if (k.others) {
      ASSERT_EQ(::lchown("clue.dat", nobody, nobody), 0);
    }
    restart();
    type("y\rline\r\r\r\r");
    std::string refused;
    try {
      scrolls::addClue(shell::scrollEditor(ctx));
    } catch (const common::FileFailure& failure) {
      refused = failure.fileName;
    } catch (const console::ScriptExhausted&) {
    }
    EXPECT_EQ(refused, k.refused) << k.to;
    EXPECT_EQ(readFile(outside + "/victim"), victim) << k.to;
  }
  std::filesystem::remove_all(outside);
#endif
}

TEST_F(ClueAddListTest, AddShowsTheNoteAndAsks) {
  EXPECT_FALSE(runAdd("n\r"));
  EXPECT_TRUE(matchesGolden(ctx.console.screen, "clue-add-note"));
  EXPECT_FALSE(fileExists("clue.dat"));  // declining opens nothing
}

TEST_F(ClueAddListTest, AddAppendsOneRecordBehindTheCount) {
  const std::string before = writeNumberedClues(2);
  EXPECT_TRUE(runAdd("y\rFirst line\rEND\r" + std::string(45, 'z') + "\r\"Caf\x82, said she\"\r"));
  const console::Console& c = ctx.console;
  EXPECT_TRUE(cellsAre(c, 1, 1, "Number of records: 2 ", 3));
  EXPECT_TRUE(cellsAre(c, 3, 1, "       >" + std::string(40, ' ') + "<", 3));
  EXPECT_TRUE(charsAre(c, 4, 1, "Line 1: First line"));
  EXPECT_TRUE(charsAre(c, 5, 1, "Line 2: END"));
  scrolls::ClueRecord added;
  added.line1 = scrolls::fitClueLine("First line");
  added.line2 = scrolls::fitClueLine("END");  // only line 1 is the way out
  added.line3 = std::string(40, 'z');
  added.line4 = scrolls::fitClueLine("Caf\x82, said she");
  EXPECT_TRUE(cellsAre(c, 8, 1, added.line1, 3));
  EXPECT_TRUE(cellsAre(c, 10, 1, added.line3, 3));
  EXPECT_TRUE(cellsAre(c, 11, 1, added.line4, 3));
  EXPECT_EQ(readFile("clue.dat"), before + scrolls::encodeClue(added));
}

TEST_F(ClueAddListTest, AddToAMissingFileWritesRecordOne) {
  EXPECT_TRUE(runAdd("y\rOne\r\r\r\r"));
  EXPECT_TRUE(charsAre(ctx.console, 1, 1, "Number of records: 0 "));
  EXPECT_EQ(readFile("clue.dat"), scrolls::fitClueLine("One") + std::string(120, ' '));
}

TEST_F(ClueAddListTest, FirstLineStartingWithEndAddsNothing) {
  for (const std::string first : {"END", "end", "Endless night", "  eNd", "\"end, of it\""}) {
    SCOPED_TRACE("line 1 \"" + first + "\"");
    const std::string before = writeNumberedClues(1);
    restart();
    EXPECT_TRUE(runAdd("y\r" + first + "\r"));
    EXPECT_EQ(readFile("clue.dat"), before);
  }
}

TEST_F(ClueAddListTest, ListShowsEveryRecordWithAPauseAfterEach) {
  writeNumberedClues(3);
  runList();
  const console::Console& c = ctx.console;
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE("record " + std::to_string(r));
    const int top = 1 + 6 * (r - 1);
    const scrolls::ClueRecord clue = numberedClue(r);
    EXPECT_TRUE(cellsAre(c, top, 1, "Record: " + std::to_string(r) + " ", 15));
    EXPECT_TRUE(cellsAre(c, top + 1, 1, clue.line1, 14));
    EXPECT_TRUE(cellsAre(c, top + 4, 1, clue.line4, 14));
    EXPECT_TRUE(blockIs(c, top + 5, 1, top + 5, 80, ' ', 7));
  }
  EXPECT_EQ(c.script.clockMs, 3000 + 3 * 3000 + 3000);
}

TEST_F(ClueAddListTest, ListScrollsPastTheBottomRow) {
  writeNumberedClues(5);
  runList();
  // Six rows a record: 30 rows, so the first six scrolled away.
  EXPECT_TRUE(charsAre(ctx.console, 1, 1, "Record: 2 "));
  EXPECT_TRUE(charsAre(ctx.console, 19, 1, "Record: 5 "));
  EXPECT_TRUE(charsAre(ctx.console, 23, 1, numberedClue(5).line4));
}

TEST_F(ClueAddListTest, ListShowsControlBytesAsCharacters) {
  scrolls::ClueRecord clue;
  clue.line1 = scrolls::fitClueLine("Bell \a, return \r, escape \x1b[2J");
  writeFile("clue.dat", scrolls::encodeClue(clue));
  runList();
  EXPECT_TRUE(cellsAre(ctx.console, 2, 1, clue.line1, 14));
  EXPECT_TRUE(ctx.console.toneLog.empty());
}

TEST_F(ClueAddListTest, ListOfAnEmptyFileShowsNothing) {
  runList();
  EXPECT_TRUE(blockIs(ctx.console, 1, 1, 25, 80, ' ', 7));
  EXPECT_EQ(ctx.console.script.clockMs, 6000);
}

TEST_F(ClueAddListTest, CharacterKeyCutsAPauseShortAndStaysQueued) {
  writeNumberedClues(3);
  console::typeDuringPause(ctx.console, "k", 1500);
  runList();
  // The hint's pause ends at 1.5 s; the three records' pauses and the last one run in full,
  // although the key still waits.
  EXPECT_EQ(ctx.console.script.clockMs, 1500 + 3 * 3000 + 3000);
  EXPECT_TRUE(charsAre(ctx.console, 13, 1, "Record: 3 "));
  EXPECT_EQ(console::pollKey(ctx.console), "k");
}

// Shift alone as a terminal in the kitty keyboard mode reports it.
const std::string shiftPress = "\x1b[57441;2u", shiftRepeat = "\x1b[57441;2:2u", shiftRelease = "\x1b[57441;1:3u";

TEST_F(ClueAddListTest, ShiftAloneEndsOnePauseForEachPressOrRepeat) {
  // The hint's pause runs from 0 to 3 s, record 1's from 3 s; 54 pauses of 3 s in all.
  struct ShiftCase {
    const char* name;
    std::vector<console::ScriptBytes> reports;
    int64_t listMs;
  };
  const int64_t full = 54 * 3000;
  const ShiftCase cases[] = {
      {"a tap: press, release 70 ms later", {{4000, shiftPress}, {4070, shiftRelease}}, full - 2000},
      {"held with no repeat reports", {{4000, shiftPress}}, full - 2000},
      {"held from before the list", {{0, shiftPress}}, full - 3000},
      {"a release alone", {{4000, shiftRelease}}, full},
      {"two taps in two pauses", {{4000, shiftPress}, {4070, shiftRelease}, {5000, shiftPress}, {5070, shiftRelease}},
       full - 2000 - 2000},  // record 2's pause, from 4 s, ends at 5 s
  };
  for (const ShiftCase& test : cases) {
    SCOPED_TRACE(test.name);
    ctx = scriptedContext();
    writeNumberedClues(52);
    for (const console::ScriptBytes& report : test.reports) {
      console::typeTerminalBytes(ctx.console, report.atMs, report.bytes);
    }
    RUN_SCRIPTED(ctx.console, scrolls::listClues(shell::scrollEditor(ctx)));
    EXPECT_EQ(ctx.console.script.clockMs, test.listMs);
    EXPECT_EQ(console::pollKey(ctx.console), "") << "nothing queued";
  }
}

TEST_F(ClueAddListTest, ShiftRepeatsAt30ASecondRunTheListAtThatPace) {
  writeNumberedClues(52);
  // Held from 1 s: the press, then 29 repeats a thirtieth of a second apart, then the
  // release; each report ends the pause it falls in.
  int64_t last = 1000;
  console::typeTerminalBytes(ctx.console, last, shiftPress);
  for (int i = 1; i < 30; ++i) {
    last = 1000 + i * 1000 / 30;
    console::typeTerminalBytes(ctx.console, last, shiftRepeat);
  }
  console::typeTerminalBytes(ctx.console, last + 33, shiftRelease);
  RUN_SCRIPTED(ctx.console, scrolls::listClues(shell::scrollEditor(ctx)));
  // Thirty pauses (the hint's and records 1-29's) ended at the reports; the release ends
  // none, so record 30's pause and the 23 after it run in full.
  EXPECT_EQ(ctx.console.script.clockMs, last + 24 * 3000);
  EXPECT_TRUE(charsAre(ctx.console, 19, 1, "Record: 52 "));
}

}  // namespace
