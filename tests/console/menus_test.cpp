/*
 * Drives the vertical pick menu, the horizontal menu bar and the frame drawing with queued keys,
 * then checks the returned item number, the screen cells and the logged tones. Keys have to be
 * queued before a menu is called, with Enter last, because the menu reads them until Enter picks
 * the item under the bar. Items count from 1, and the bar starts on the first. Expected attributes
 * are background * 16 + foreground, so the bar's 112 is 0 on 7.
 */
#include <gtest/gtest.h>

#include "console/frame.h"
#include "console/menu_bar.h"
#include "console/pick_menu.h"
#include "support/screen_checks.h"

namespace {

using screen::extendedKey;
namespace scan = screen::scan;
using testing_support::cellsAre;

const std::vector<std::string> mainItems = {"Player Editor", "Scroll Editor", "Scroll Compiler", "Quit and Exit"};

// With the frame's corner at row 9, column 32, item n stands on row 9 + n and its cells start at
// column 33.
int16_t pick(console::Console& c) { return console::PickMenu(c, 9, 32, 14, 10, 2, mainItems); }

TEST(PickMenu, EnterOnAnUnmovedBarReturns1) {
  console::Console c = console::scriptConsole();
  console::typeText(c, "\r");
  EXPECT_EQ(pick(c), 1);
}

TEST(PickMenu, MovesAndWrapsAtBothEnds) {
  struct Case { std::vector<std::string> keys; int expected; } cases[] = {
      {{extendedKey(scan::down)}, 2},
      {{extendedKey(scan::up)}, 4},                                  // up from the first goes to the last
      {{extendedKey(scan::up), extendedKey(scan::down)}, 1},         // down from the last goes to the first
      {{"P", "P"}, 3},                                               // the capital P is Down's code
      {{"H"}, 4},                                                    // and H is Up's
      {{extendedKey(scan::down), extendedKey(scan::down), extendedKey(scan::down), extendedKey(scan::down)}, 1},
  };
  // Each case gets a fresh console, so the bar starts on item 1 again: four times Down runs 2, 3,
  // 4 and back to 1.
  for (const Case& k : cases) {
    console::Console c = console::scriptConsole();
    for (const std::string& key : k.keys) console::typeKey(c, key);
    console::typeText(c, "\r");
    EXPECT_EQ(pick(c), k.expected) << "after " << k.keys.size() << " keys";
    EXPECT_TRUE(c.toneLog.empty());
  }
}

TEST(PickMenu, KeysWithoutMeaningBeepAndChangeNothing) {
  for (const std::string& key : {std::string("\x1b"), std::string("p"), std::string("h"), std::string(" "),
                                extendedKey(scan::right), extendedKey(scan::f1)}) {
    console::Console c = console::scriptConsole();
    // Moving to item 2 first shows that a meaningless key leaves the bar where it is, rather than
    // sending it back to the start.
    console::typeKey(c, extendedKey(scan::down));
    console::typeKey(c, key);
    console::typeText(c, "\r");
    EXPECT_EQ(pick(c), 2) << "key code " << static_cast<int>(static_cast<uint8_t>(key.back()));
    // Down itself is silent, so these three tones are the one beep of the key after it. The
    // assertion stops the test here if the count differs, as the lines below index the log.
    ASSERT_EQ(c.toneLog.size(), 3u);
    EXPECT_EQ(c.toneLog[0].hertz, 1000);
    EXPECT_EQ(c.toneLog[1].hertz, 1500);
    EXPECT_EQ(c.toneLog[2].hertz, 600);
    for (const console::Tone& t : c.toneLog) EXPECT_EQ(t.ticks, 1);
    // Item 2 is on row 11. The bar is 19 cells wide: the longest item, "Scroll Compiler", has 15
    // characters, with two blanks on either side.
    EXPECT_TRUE(cellsAre(c, 11, 33, "  Scroll Editor    ", 112));
  }
}

// The bar is moved once before Enter, so the redrawing of items is covered as well as the first
// drawing.
TEST(PickMenu, LeavesCursorAndColoursAlone) {
  console::Console c = console::scriptConsole();
  console::moveCursor(c, 24, 7);
  console::setColour(c, 3, 5);
  console::typeKey(c, extendedKey(scan::down));
  console::typeText(c, "\r");
  pick(c);
  EXPECT_EQ(console::cursorRow(c), 24);
  EXPECT_EQ(console::cursorColumn(c), 7);
  EXPECT_EQ(c.screen.fg, 3);
  EXPECT_EQ(c.screen.bg, 5);
}

// Each word becomes an item with one blank on either side, and an empty word between two blanks
// becomes an item of two blanks. A single letter is dropped at the end of the text but kept before
// a blank, as the a of "a  b" shows.
TEST(MenuBar, SplitsItsText) {
  struct Case { const char* text; std::vector<std::string> items; } cases[] = {
      {"Show Add Edit Delete Quit", {" Show ", " Add ", " Edit ", " Delete ", " Quit "}},
      {"Edit Add List Quit", {" Edit ", " Add ", " List ", " Quit "}},
      {"a  b", {" a ", "  "}},        // two one-letter words with two blanks: the second is dropped
      {"Go x", {" Go "}},             // a one-letter last word is dropped
      {"x", {}},
      {"", {}},
  };
  for (const Case& k : cases) EXPECT_EQ(console::splitMenuBarItems(k.text), k.items) << "\"" << k.text << "\"";
}

TEST(MenuBar, DrawsFrameAndItemsAndWraps) {
  console::Console c = console::scriptConsole();
  console::typeKey(c, extendedKey(scan::left));  // wraps to Quit
  console::typeText(c, "\r");
  EXPECT_EQ(console::MenuBar(c, 20, 20, 11, 12, 5, "Show Add Edit Delete Quit"), 5);
  // Frame rows 20-22, columns 20-62 in 12 on 5.
  EXPECT_TRUE(cellsAre(c, 20, 20, "\xC9", 0x5c));
  EXPECT_TRUE(cellsAre(c, 20, 62, "\xBB", 0x5c));
  EXPECT_TRUE(cellsAre(c, 22, 62, "\xBC", 0x5c));
  EXPECT_TRUE(cellsAre(c, 21, 21, " ", 0x5c));
  // Items start two columns inside the frame's left edge and are two cells apart: " Show " fills
  // 22-27, so " Add " starts at 30, then 37, 45 and 55 follow. Text is 11 on 5, hence 0x5b.
  EXPECT_TRUE(cellsAre(c, 21, 22, " Show    Add    Edit    Delete  ", 0x5b));
  EXPECT_TRUE(cellsAre(c, 21, 55, " Quit ", 112));
  EXPECT_TRUE(cellsAre(c, 21, 61, " ", 0x5c));
  EXPECT_EQ(c.screen.fg, 0);  // the last item under the bar leaves 0 on 7
  EXPECT_EQ(c.screen.bg, 7);

  console::Console d = console::scriptConsole();
  // Capital M and K act as Right and Left, so the bar goes 1, 2, 3 and back to 2.
  for (const std::string& key : {extendedKey(scan::right), std::string("M"), std::string("K"), std::string("m")}) {
    console::typeKey(d, key);
  }
  console::typeText(d, "\r");
  EXPECT_EQ(console::MenuBar(d, 21, 45, 5, 0, 3, "Edit Add List Quit"), 2);
  EXPECT_EQ(d.toneLog.size(), 3u);  // the lower-case m beeped
  EXPECT_TRUE(cellsAre(d, 22, 47, " Edit   ", 0x35));
  EXPECT_TRUE(cellsAre(d, 22, 55, " Add ", 112));
  // The gap behind the bar keeps the menu's own colours: columns 60-61 are blank in 5 on 3, and "
  // List " starts at 62.
  EXPECT_TRUE(cellsAre(d, 22, 60, "   List    Quit ", 0x35));
  EXPECT_TRUE(cellsAre(d, 21, 77, "\xBB", 0x30));
}

TEST(DrawFrame, UsesTheDoubleLineCharacters) {
  console::Console c = console::scriptConsole();
  // The numbers are the top row, left column, bottom row and right column, both ends included:
  // rows 2-4 and columns 3-6 leave an inside of one row by two cells, blanked in the frame's
  // colours.
  console::drawFrame(c, 2, 3, 4, 6, 15, 1);
  EXPECT_TRUE(cellsAre(c, 2, 3, "\xC9\xCD\xCD\xBB", 0x1f));
  EXPECT_TRUE(cellsAre(c, 3, 3, "\xBA  \xBA", 0x1f));
  EXPECT_TRUE(cellsAre(c, 4, 3, "\xC8\xCD\xCD\xBC", 0x1f));
}

}  // namespace
