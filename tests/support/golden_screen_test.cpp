// The golden screen files themselves: every code and colour reads back as written, letters
// stay with their colours when a file is rewritten, and a difference is shown where it is.
#include "support/golden_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::GoldenScreen;

// A screen holding each of the 256 codes and 93 colours (as many as a file can tell apart),
// blinking ones among them.
screen::Screen everyCode() {
  screen::Screen screen;
  for (int i = 0; i < 25 * 80; ++i) {
    screen::Cell& cell = screen.cells[static_cast<size_t>(i / 80)][static_cast<size_t>(i % 80)];
    cell.ch = static_cast<uint8_t>(i % 256);
    cell.colour = static_cast<uint8_t>((i % 93) * 37 % 256);
  }
  return screen;
}

TEST(GoldenScreenFile, EveryCodeAndColourReadsBackAsWritten) {
  const screen::Screen screen = everyCode();
  GoldenScreen written{screen.cells, {"# every code"}, {}};
  const std::string text = testing_support::goldenText(written);
  GoldenScreen read;
  ASSERT_EQ(testing_support::parseGolden(text, read), "");
  EXPECT_TRUE(read.cells == screen.cells);
  EXPECT_EQ(read.comments, written.comments);
  EXPECT_EQ(read.legend.size(), 93u) << "one letter per colour used";
}

TEST(GoldenScreenFile, ARewriteKeepsTheLettersOfTheColoursStillUsed) {
  screen::Screen screen;
  screen.cells[0][0].colour = 0x19;
  screen.cells[0][1].colour = 0x4e;
  GoldenScreen golden;
  ASSERT_EQ(testing_support::parseGolden(testing_support::goldenText(GoldenScreen{screen.cells, {}, {}}), golden), "");
  // 0x19 is a, 0x4e is b, 0x07 is c; 0x4e goes and 0x70 comes: it gets the first free letter.
  screen.cells[0][1].colour = 0x70;
  golden.cells = screen.cells;
  GoldenScreen again;
  ASSERT_EQ(testing_support::parseGolden(testing_support::goldenText(golden), again), "");
  EXPECT_TRUE(again.cells == screen.cells);
  ASSERT_EQ(again.legend.size(), 3u);
  EXPECT_EQ(again.legend[0].letter, 'a');
  EXPECT_EQ(again.legend[1].letter, 'd');
  EXPECT_EQ(again.legend[1].colour, 0x70);
  EXPECT_EQ(again.legend[2].letter, 'c');
}

TEST(GoldenScreenFile, FaultsOfTheTextAreNamed) {
  const std::string good = testing_support::goldenText(GoldenScreen{screen::Screen{}.cells, {}, {}});
  GoldenScreen golden;
  const struct {
    const char* what;
    std::string text;
    std::string fault;  // the start of the message
  } cases[] = {
      {"a row short", good.substr(good.find('\n') + 1), "49 rows"},
      {"an unknown letter", std::string(good).replace(good.find("|a") + 1, 1, "z"), "colour row 1: letter z"},
      {"a row too long", std::string(good).replace(good.find(" |"), 1, "  "), "character row 1 is longer"},
      {"a legend line", good + "zz\n", "not a legend line"},
  };
  for (const auto& test : cases) {
    golden = GoldenScreen{};
    EXPECT_EQ(testing_support::parseGolden(test.text, golden).rfind(test.fault, 0), 0u)
        << test.what << ": " << testing_support::parseGolden(test.text, golden);
  }
}

TEST(GoldenScreenFile, TheSideBySidePrintMarksTheDifferingCell) {
  screen::Screen screen;
  GoldenScreen expected{screen.cells, {}, {}};
  screen.cells[3][9] = screen::Cell{'X', 0x1f};
  const std::string print = testing_support::sideBySide(expected, screen);
  EXPECT_EQ(print.rfind("1 cells differ", 0), 0u) << print;
  const std::string blank(80, ' ');
  const std::string actualRow = std::string(9, ' ') + "X" + std::string(70, ' ');
  EXPECT_NE(print.find(" 4 |" + blank + "| |" + actualRow + "| <\n"), std::string::npos) << print;
  const std::string mark = std::string(9, ' ') + "^" + std::string(70, ' ');
  EXPECT_NE(print.find("    " + mark + "   " + mark + "\n"), std::string::npos) << print;
  EXPECT_NE(print.find("(4,10) expected ' ' code 32 colour 07, actual 'X' code 88 colour 1f"), std::string::npos)
      << print;
}

}  // namespace
