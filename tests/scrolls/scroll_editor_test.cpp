// The Scroll Editor's title screen and menu loop, and the link line helpers.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "screen/keys.h"
#include "scrolls/clue_fixtures.h"
#include "scrolls/scroll_editor.h"
#include "shell/main_menu.h"
#include "support/golden_screen.h"
#include "support/scripted_tool.h"

namespace {

using namespace testing_support;
using screen::extendedKey;
namespace scan = screen::scan;

class ScrollEditorTest : public ScriptedTool {
 protected:
  void run() {
    runUsingEveryKey([this] { scrolls::runScrollEditor(shell::scrollEditor(ctx)); });
  }
};

TEST_F(ScrollEditorTest, TitleScreenAndMenuBar) {
  runUntilKeysRunOut([this] { scrolls::runScrollEditor(shell::scrollEditor(ctx)); });
  EXPECT_TRUE(matchesGolden(ctx.console.screen, "scroll-editor-title"));
  // The fourth item is Quit.
  restart();
  for (int i = 0; i < 3; ++i) key(extendedKey(scan::right));
  type("\r");
  run();
  EXPECT_TRUE(cellsAre(ctx.console, 22, 70, " Quit ", 112));
  EXPECT_EQ(ctx.menuChoice, 4);
}

TEST_F(ScrollEditorTest, AfterAnActionTheTitleIsDrawnAnew) {
  clue_fixtures::writeNumberedClues(2);
  type("\r\r");  // Edit, then an empty clue number
  key(extendedKey(scan::left));
  type("\r");    // Quit
  run();
  EXPECT_TRUE(charsAre(ctx.console, 3, 42, std::string(38, ' ')));
  EXPECT_TRUE(charsAre(ctx.console, 5, 43, std::string(22, ' ')));
  EXPECT_TRUE(cellsAre(ctx.console, 1, 43, "VORLANE - Clue Maintanence  Vr 2.0 ", 10));
}

TEST_F(ScrollEditorTest, AddQuestionDeclinedLeavesForTheMainMenu) {
  const struct {
    std::string answer;
    bool goesOn;
  } cases[] = {{"", false}, {"n", false}, {"yes", false}, {"y", true}, {"Y", true}, {" y ", true}};
  for (const auto& test : cases) {
    SCOPED_TRACE("answer \"" + test.answer + "\"");
    restart();
    key(extendedKey(scan::right));
    type("\r" + test.answer + "\r");
    if (test.goesOn) {
      type("END\r");  // adds nothing; back to the menu, its bar on Edit again, then Quit
      key(extendedKey(scan::left));
      type("\r");
    }
    run();
    // Declining returns at once: the Add screen is still shown, no title drawn over it.
    EXPECT_EQ(charsAre(ctx.console, 5, 1, "Note:  You may add"), !test.goesOn);
    EXPECT_EQ(ctx.menuChoice, test.goesOn ? 4 : 2);
  }
}

TEST_F(ScrollEditorTest, ListKeyCutsAPauseAndWaitsForTheMenuBar) {
  clue_fixtures::writeNumberedClues(3);
  key(extendedKey(scan::right));
  key(extendedKey(scan::right));
  type("\r");                                   // List
  console::typeDuringPause(ctx.console, "x", 4000);  // during the first record's pause
  key(extendedKey(scan::left));
  type("\r");                                   // Quit: the bar starts on Edit again
  run();
  // The hint's 3 s and 1 s of the first record's pause; the two other records' pauses and
  // the last one run in full while the key waits; the menu bar takes it and beeps (three
  // tones of one tick each).
  ASSERT_EQ(ctx.console.toneLog.size(), 3u);
  EXPECT_EQ(ctx.console.toneLog[0].hertz, 1000);
  EXPECT_EQ(ctx.console.script.clockMs, 3000 + 1000 + 2 * 3000 + 3000 + 165);
}

TEST(LinkLine, PartsAreTakenByPosition) {
  const struct {
    std::string line;
    std::string room, row, column, clueNumber;
  } cases[] = {
      {"0070512001", "007", "05", "12", "001"},
      {"1001340027", "100", "13", "40", "027"},
      {"AB9x1y2zz015", "AB9", "x1", "y2", "015"},  // a hand-made line: only the ends count
      {"0031015", "003", "10", "15", "015"},
      {"015", "015", "", "", "015"},
  };
  for (const auto& test : cases) {
    const scrolls::LinkParts parts = scrolls::splitLinkLine(test.line);
    EXPECT_EQ(parts.room, test.room) << test.line;
    EXPECT_EQ(parts.row, test.row) << test.line;
    EXPECT_EQ(parts.column, test.column) << test.line;
    EXPECT_EQ(parts.clueNumber, test.clueNumber) << test.line;
  }
}

TEST(LinkKey, BuiltFromTheEntryText) {
  const struct {
    std::string entry, key;
  } cases[] = {{"7", "007"}, {"07", "007"}, {"007", "007"}, {" 7", "007"}, {"  7", "007"},
               {"123", "123"}, {"4.6", "4.6"}, {"", "000"}, {"1e1", "1e1"}, {"12", "012"}};
  for (const auto& test : cases) EXPECT_EQ(scrolls::linkKey(test.entry), test.key) << "entry \"" << test.entry << "\"";
}

}  // namespace
