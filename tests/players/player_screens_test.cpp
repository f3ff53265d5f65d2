// The player editor's screens against their tables: the list with its menu bar, the
// record screen, the record-number prompts, the blinking name and the delete banner.
#include "players/player_screens.h"

#include <gtest/gtest.h>

#include "players/player_editor.h"
#include "players/player_fixture.h"
#include "shell/main_menu.h"
#include "support/golden_screen.h"
#include "support/scripted_tool.h"

namespace {

using namespace player_fixture;
using testing_support::blockIs;
using testing_support::cellsAre;
using testing_support::matchesGolden;
using testing_support::writeFile;

// Bit 7 of a colour byte is blink, so blinking(12) is 128 + 12 = 140: colour 12 blinking on black.
constexpr int blinking(int fg) { return 128 + fg; }
// The background sits above the four foreground bits, so on(15, 1) is 16 + 15 = 31, white on blue.
// A background over 7 would reach the blink bit.
constexpr int on(int fg, int bg) { return bg * 16 + fg; }

class PlayerScreensTest : public testing_support::ScriptedTool {
 protected:
  void writePlayers(int count) {
    std::string all;
    for (int i = 1; i <= count; ++i) all += sampleRecord("Player " + std::to_string(i));
    writeFile("player.dat", all);
  }
  // Runs the editor on the typed keys until they run out (the editor then waits).
  void runEditor(const std::string& keys) {
    // The keys have to be queued before the editor starts, since running out of them is what ends
    // the run.
    type(keys);
    runUntilKeysRunOut([this] { players::runPlayerEditor(shell::playerEditor(ctx)); });
  }
};

TEST_F(PlayerScreensTest, RestingListScreen) {
  // The second name is cut at 20 characters.
  writeFile("player.dat", sampleRecord() + sampleRecord("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123") + sampleRecord("Cy"));
  runEditor("");
  EXPECT_TRUE(matchesGolden(ctx.console.screen, "player-list"));
}

// Once the list has scrolled, row r shows record r + count - 24: with 30 records row 4 shows 10
// and row 1 shows 7.
TEST_F(PlayerScreensTest, ListNumbersAndScrolling) {
  const struct {
    int records;
    int row;
    const char* shown;
  } cases[] = {
      {3, 6, "  3-"},     {21, 4, "  1-"},    {21, 24, " 21-"},  // 21 records fill rows 4-24
      {30, 24, " 30-"},   {30, 4, " 10-"},    {30, 1, "  7-"},   // more scroll the title away
      {1000, 24, "000-"}, {1000, 23, "999-"},                    // only the last three digits
  };
  for (const auto& c : cases) {
    writePlayers(c.records);
    restart();
    runEditor("");
    EXPECT_TRUE(cellsAre(ctx.console, c.row, 1, c.shown, 10)) << c.records << " records, row " << c.row;
  }
}

TEST_F(PlayerScreensTest, RecordNumberPrompts) {
  // Enter alone picks the first menu entry, and each M moves the bar one entry on, so MM lands on
  // edit and MMM on delete.
  const struct {
    const char* menuKeys;
    const char* prompt;
    int column;
    int rangeColour;
  } cases[] = {
      {"\r", "Show which record # <", 25, 11},
      {"MM\r", "EDIT which record # <", 25, 10},
      {"MMM\r", "DELETE which record # <", 23, 12},
  };
  for (const auto& p : cases) {
    writePlayers(12);
    restart();
    runEditor(p.menuKeys);
    const console::Console& c = ctx.console;
    // Both 21-character prompts start at column 25 and the 23-character one at column 23, so the
    // range begins at column 46 each time.
    const int after = p.column + static_cast<int>(std::string(p.prompt).size());
    EXPECT_TRUE(cellsAre(c, 18, p.column, p.prompt, 15)) << p.prompt;
    EXPECT_TRUE(cellsAre(c, 18, after, "1-12", p.rangeColour)) << p.prompt;
    EXPECT_TRUE(cellsAre(c, 18, after + 4, ">", 15)) << p.prompt;
    // The answer field is the two blue cells at columns 52 and 53, with the cursor waiting on the
    // first.
    EXPECT_TRUE(cellsAre(c, 18, 52, "  ", on(15, 1))) << p.prompt;
    EXPECT_EQ(console::cursorRow(c), 18);
    EXPECT_EQ(console::cursorColumn(c), 52);
  }
}

TEST_F(PlayerScreensTest, EmptyFileShowsRangeOneToZero) {
  runEditor("\r");
  // The upper bound is the record count, here 0. The prompt mixes colours 15 and 11, so -1 leaves
  // the colour unchecked.
  EXPECT_TRUE(cellsAre(ctx.console, 18, 25, "Show which record # <1-0>", -1));
}

TEST_F(PlayerScreensTest, RecordScreenOfShow) {
  writePlayers(1);
  // The default sample goes in as record 2, the one the keys ask for.
  writeFile("player.dat", testing_support::readFile("player.dat") + sampleRecord() + sampleRecord("Third"));
  runEditor("\r2\r");
  EXPECT_TRUE(matchesGolden(ctx.console.screen, "player-record"));
}

TEST_F(PlayerScreensTest, NameBlinksWhenItHoldsDeleted) {
  const struct {
    const char* name;
    int colour;
  } cases[] = {
      {"**DELETED**", blinking(12)},
      {"WAS DELETED BY SYSOP", blinking(12)},
      {"                       DELETED", blinking(12)},
      {"deleted", 15},
      {"DELETE D", 15},
  };
  for (const auto& n : cases) {
    // Names are padded to the 30 cells checked below. A longer name would wrap the unsigned
    // subtraction.
    ctx.players.record.playerName = std::string(n.name) + std::string(30 - std::string(n.name).size(), ' ');
    players::showPlayerRecord(shell::playerEditor(ctx), false);
    EXPECT_TRUE(blockIs(ctx.console, 5, 18, 5, 47, -1, n.colour)) << n.name;
  }
}

TEST_F(PlayerScreensTest, DeleteShowsItsBannerAndQuestion) {
  writePlayers(3);
  runEditor("MMM\r2\r");
  EXPECT_TRUE(matchesGolden(ctx.console.screen, "player-delete"));
}

TEST_F(PlayerScreensTest, LetterPromptAndValuePosition) {
  writePlayers(3);
  runEditor("MM\r1\r");
  EXPECT_TRUE(cellsAre(ctx.console, 23, 1, "Enter Letter to edit  <CR=end>? ", 14));
  restart();
  // A lower-case letter is accepted as the field's choice.
  runEditor("MM\r1\rd\r");
  EXPECT_TRUE(cellsAre(ctx.console, 8, 16, "? ", 10)) << "the value is asked for on the field's own row";
  EXPECT_EQ(console::cursorColumn(ctx.console), 18);
}

}  // namespace
