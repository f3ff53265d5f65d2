// Add and List on the scripted console.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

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
    // Keys are queued before the editor starts, because a wait with no key left throws.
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
  // truncate stretches the empty file to 32767 * 160 = 5242720 bytes without a record having to be
  // written.
  ASSERT_EQ(::truncate("clue.dat", fullLength), 0);
  // Only the answer to the question is typed: the refusal comes before any clue line is asked for,
  // and the editor stays open.
  EXPECT_TRUE(runAdd("y\r"));
  EXPECT_TRUE(charsAre(ctx.console, 1, 1, "Number of records: 32767 "));
  ASSERT_EQ(ctx.console.toneLog.size(), 3u);
  EXPECT_EQ(ctx.console.toneLog[0].hertz, 1000);
  EXPECT_EQ(static_cast<long long>(readFile("clue.dat").size()), fullLength);
}

TEST_F(ClueAddListTest, AddShowsTheNoteAndAsks) {
  // Answering "n" gives false, so the editor does not stay open.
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
  // The three empty answers are stored as 40 blanks each, 120 in all, which keeps the record at
  // its full 160 bytes.
  EXPECT_EQ(readFile("clue.dat"), scrolls::fitClueLine("One") + std::string(120, ' '));
}

// Case, leading blanks and an opening quote are ignored and only the first three letters count, so
// "Endless night" ends the entry as well.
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
    // A record takes six rows: heading, four lines and a blank one. Record 3 therefore starts on
    // row 1 + 6 * 2 = 13.
    const int top = 1 + 6 * (r - 1);
    const scrolls::ClueRecord clue = numberedClue(r);
    EXPECT_TRUE(cellsAre(c, top, 1, "Record: " + std::to_string(r) + " ", 15));
    EXPECT_TRUE(cellsAre(c, top + 1, 1, clue.line1, 14));
    EXPECT_TRUE(cellsAre(c, top + 4, 1, clue.line4, 14));
    EXPECT_TRUE(blockIs(c, top + 5, 1, top + 5, 80, ' ', 7));
  }
  // One pause for the hint, one after each of the three records and a last one: 15000 ms.
  EXPECT_EQ(c.script.clockMs, 3000 + 3 * 3000 + 3000);
}

TEST_F(ClueAddListTest, ListScrollsPastTheBottomRow) {
  writeNumberedClues(5);
  runList();
  // Six rows a record: 30 rows, so the first six scrolled away.
  EXPECT_TRUE(charsAre(ctx.console, 1, 1, "Record: 2 "));
  // Record 5 would start on row 25; less the six rows scrolled away, that is row 19, and its
  // fourth line is on row 23.
  EXPECT_TRUE(charsAre(ctx.console, 19, 1, "Record: 5 "));
  EXPECT_TRUE(charsAre(ctx.console, 23, 1, numberedClue(5).line4));
}

// Clue text is data: the bell must not sound, and the escape sequence must not clear the screen.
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
  // With no records, only the hint's pause and the last one remain.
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

}  // namespace
