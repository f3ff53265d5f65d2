// The player editor's screens against their tables: the list with its menu bar, the
// record screen, the record-number prompts, the blinking name and the delete banner.
#include "players/player_screens.h"

#include <gtest/gtest.h>

#include "players/player_editor.h"
#include "players/player_fixture.h"
#include "shell/main_menu.h"
#include "support/screen_checks.h"

namespace {

using namespace player_fixture;
using testing_support::blockIs;
using testing_support::cellsAre;
using testing_support::writeFile;

constexpr int blinking(int fg) { return 128 + fg; }
constexpr int on(int fg, int bg) { return bg * 16 + fg; }

class PlayerScreensTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testing_support::enterScratchDir(); }
  void TearDown() override { testing_support::leaveScratchDir(dir); }

  void writePlayers(int count) {
    std::string all;
    for (int i = 1; i <= count; ++i) all += sampleRecord("Player " + std::to_string(i));
    writeFile("player.dat", all);
  }
  // Runs the editor on the typed keys until they run out (the editor then waits).
  void runUntilKeysRunOut(const std::string& keys) {
    console::typeText(ctx.console, keys);
    EXPECT_THROW(players::runPlayerEditor(shell::playerEditor(ctx)), console::ScriptExhausted);
  }

  testing_support::ScratchDir dir;
  shell::Context ctx = testing_support::scriptedContext();
};

TEST_F(PlayerScreensTest, RestingListScreen) {
  writeFile("player.dat", sampleRecord() + sampleRecord("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123") + sampleRecord("Cy"));
  runUntilKeysRunOut("");
  const console::Console& c = ctx.console;
  EXPECT_TRUE(cellsAre(c, 1, 23, "VORLANE vr 3.0 - Player Editor!", 9));
  EXPECT_TRUE(blockIs(c, 2, 1, 2, 78, 196, 5));
  EXPECT_TRUE(blockIs(c, 3, 1, 3, 80, ' ', 7));
  EXPECT_TRUE(cellsAre(c, 4, 1, "  1-", 10));
  EXPECT_TRUE(cellsAre(c, 4, 5, "Gandor the Grey     ", 14));
  EXPECT_TRUE(cellsAre(c, 5, 1, "  2-", 10));
  EXPECT_TRUE(cellsAre(c, 5, 5, "ABCDEFGHIJKLMNOPQRST", 14));
  EXPECT_TRUE(cellsAre(c, 5, 25, " ", 7)) << "names are cut at 20 characters";
  EXPECT_TRUE(cellsAre(c, 6, 1, "  3-", 10));
  EXPECT_TRUE(blockIs(c, 7, 1, 19, 80, ' ', 7));

  EXPECT_TRUE(cellsAre(c, 20, 20, "\xC9" + std::string(41, '\xCD') + "\xBB", on(12, 5)));
  EXPECT_TRUE(cellsAre(c, 21, 20, "\xBA ", on(12, 5)));
  EXPECT_TRUE(cellsAre(c, 21, 22, " Show ", 112));
  EXPECT_TRUE(cellsAre(c, 21, 28, "   Add    Edit    Delete    Quit ", on(11, 5)));
  EXPECT_TRUE(cellsAre(c, 21, 61, " \xBA", on(12, 5)));
  EXPECT_TRUE(cellsAre(c, 22, 20, "\xC8" + std::string(41, '\xCD') + "\xBC", on(12, 5)));
  EXPECT_TRUE(blockIs(c, 21, 19, 23, 19, 176, 8));
  EXPECT_TRUE(blockIs(c, 23, 19, 23, 61, 176, 8));
  EXPECT_TRUE(blockIs(c, 24, 1, 25, 80, ' ', 7));
}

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
    ctx = testing_support::scriptedContext();
    runUntilKeysRunOut("");
    EXPECT_TRUE(cellsAre(ctx.console, c.row, 1, c.shown, 10)) << c.records << " records, row " << c.row;
  }
}

TEST_F(PlayerScreensTest, RecordNumberPrompts) {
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
    ctx = testing_support::scriptedContext();
    runUntilKeysRunOut(p.menuKeys);
    const console::Console& c = ctx.console;
    const int after = p.column + static_cast<int>(std::string(p.prompt).size());
    EXPECT_TRUE(cellsAre(c, 18, p.column, p.prompt, 15)) << p.prompt;
    EXPECT_TRUE(cellsAre(c, 18, after, "1-12", p.rangeColour)) << p.prompt;
    EXPECT_TRUE(cellsAre(c, 18, after + 4, ">", 15)) << p.prompt;
    EXPECT_TRUE(cellsAre(c, 18, 52, "  ", on(15, 1))) << p.prompt;
    EXPECT_EQ(console::cursorRow(c), 18);
    EXPECT_EQ(console::cursorColumn(c), 52);
  }
}

TEST_F(PlayerScreensTest, EmptyFileShowsRangeOneToZero) {
  runUntilKeysRunOut("\r");
  EXPECT_TRUE(cellsAre(ctx.console, 18, 25, "Show which record # <1-0>", -1));
}

TEST_F(PlayerScreensTest, RecordScreenOfShow) {
  writePlayers(1);
  writeFile("player.dat", testing_support::readFile("player.dat") + sampleRecord() + sampleRecord("Third"));
  runUntilKeysRunOut("\r2\r");
  const console::Console& c = ctx.console;
  EXPECT_TRUE(cellsAre(c, 1, 1, std::string(80, ' '), 7));
  EXPECT_TRUE(cellsAre(c, 2, 1, " Playerfile: ", 10));
  EXPECT_TRUE(cellsAre(c, 2, 14, "PLAYER.DAT", 15));
  EXPECT_TRUE(cellsAre(c, 2, 24, "      # of records:", 10));
  EXPECT_TRUE(cellsAre(c, 2, 43, " 3 ", 15));
  EXPECT_TRUE(cellsAre(c, 2, 46, "   Record #:", 10));
  EXPECT_TRUE(cellsAre(c, 2, 58, " 2 ", 15));
  EXPECT_TRUE(blockIs(c, 3, 1, 3, 75, 196, 15));
  EXPECT_TRUE(cellsAre(c, 3, 76, " ", 7));

  const struct {
    int row;
    const char* label;
    std::string value;
    int colour;
  } rows[] = {
      {5, "A)      Player:  ", "Gandor the Grey" + std::string(15, ' '), 15},
      {6, "B)       Alias:  ", "Wanderer" + std::string(22, ' '), 3},
      {7, "C) Last called:  ", "03-14-1995", 3},
      {8, "D)        Gold: ", " 12345 ", 3},
      {9, "E)   Last Room: ", " 42 ", 3},
      {10, "F)       Level: ", " 9 ", 3},
      {11, "G) Coordinates:  ", "1204", 3},
      {12, "H) Hand Weapon: ", " 12 ", 3},
      {13, "I)Range Weapon: ", " 3 ", 3},
      {14, "J)       Armor: ", " 7 ", 3},
      {15, "K)     #  Keys: ", " 2 ", 3},
      {16, "L)  Experience: ", " 67890 ", 3},
      {17, "M)      Health: ", "-5 ", 3},
      {18, "N) Projectiles: ", " 40 ", 3},
      {19, "O)       Speed: ", " 11 ", 3},
  };
  for (const auto& r : rows) {
    const std::string label = r.label;
    EXPECT_TRUE(cellsAre(c, r.row, 1, label.substr(0, 2), 10)) << "row " << r.row;
    EXPECT_TRUE(cellsAre(c, r.row, 3, label.substr(2), 1)) << "row " << r.row;
    EXPECT_TRUE(cellsAre(c, r.row, 1 + static_cast<int>(label.size()), r.value, r.colour)) << "row " << r.row;
  }
  EXPECT_TRUE(blockIs(c, 20, 1, 20, 80, ' ', 7));
  EXPECT_TRUE(cellsAre(c, 21, 1, "Hit <", 14));
  EXPECT_TRUE(cellsAre(c, 21, 6, "Return", 13));
  EXPECT_TRUE(cellsAre(c, 21, 12, "> to Continue? ", 14));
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
    ctx.players.record.playerName = std::string(n.name) + std::string(30 - std::string(n.name).size(), ' ');
    players::showPlayerRecord(shell::playerEditor(ctx), false);
    EXPECT_TRUE(blockIs(ctx.console, 5, 18, 5, 47, -1, n.colour)) << n.name;
  }
}

TEST_F(PlayerScreensTest, DeleteShowsItsBannerAndQuestion) {
  writePlayers(3);
  runUntilKeysRunOut("MMM\r2\r");
  const console::Console& c = ctx.console;
  EXPECT_TRUE(blockIs(c, 3, 1, 3, 24, 196, 15));
  EXPECT_TRUE(cellsAre(c, 3, 25, "-== DELETING RECORDS ==-", blinking(12)));
  EXPECT_TRUE(blockIs(c, 3, 49, 3, 75, 196, 15));
  EXPECT_TRUE(cellsAre(c, 5, 18, "Player 2", 15));
  EXPECT_TRUE(cellsAre(c, 22, 1, "Delete this Record  <", 15));
  EXPECT_TRUE(cellsAre(c, 22, 22, "y", 10));
  EXPECT_TRUE(cellsAre(c, 22, 23, "/", 15));
  EXPECT_TRUE(cellsAre(c, 22, 24, "N", 12));
  EXPECT_TRUE(cellsAre(c, 22, 25, ">? ", 15));
}

TEST_F(PlayerScreensTest, LetterPromptAndValuePosition) {
  writePlayers(3);
  runUntilKeysRunOut("MM\r1\r");
  EXPECT_TRUE(cellsAre(ctx.console, 23, 1, "Enter Letter to edit  <CR=end>? ", 14));
  ctx = testing_support::scriptedContext();
  runUntilKeysRunOut("MM\r1\rd\r");
  EXPECT_TRUE(cellsAre(ctx.console, 8, 16, "? ", 10)) << "the value is asked for on the field's own row";
  EXPECT_EQ(console::cursorColumn(ctx.console), 18);
}

}  // namespace
