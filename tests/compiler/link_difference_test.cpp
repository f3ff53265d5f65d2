// The link table before and after a compile: read from linkscrl.dat's bytes as the door
// game reads it, and compared clue by clue into moves, gains and losses, with their texts.
#include "compiler/link_difference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using compiler::ScrollLink;

const std::string header = "Link Scrolls/room data file\r\nRRRrrcc###\r\nooooooo\r\nooowwll\r\nmmm----\r\n";

std::string places(const std::vector<ScrollLink>& links) {
  std::string text;
  for (const ScrollLink& link : links) text += compiler::linkLine(link) + " ";
  return text;
}

TEST(LinkDifference, TheTableAsEveryReaderFindsIt) {
  struct Case { const char* what; std::string bytes; std::string table; } cases[] = {
      {"what compile writes", compiler::linkFileText({{0, 4, 5, 1}, {7, 6, 12, 2}}), "0000405001 0070612002 "},
      {"the header alone", header, ""},
      {"LF alone, a last line without an end", header + "0000405001\n0070612002", "0000405001 0070612002 "},
      {"the first of two lines for a clue", header + "0000405001\r\n0990101001\r\n", "0000405001 "},
      {"blanks around a line, a comma after it", header + "  0000405001 \r\n0070612002,x\r\n", "0000405001 0070612002 "},
      {"lines that are no link", header + "00004050\r\nabcdefghij\r\n0070612002\r\n", "0070612002 "},
      {"nothing after a Ctrl-Z", header + "0000405001\r\n\x1a" "0070612002\r\n", "0000405001 "},
      {"in clue order, the 1000th scroll's field last", header + "0000101000\r\n0000102002\r\n0000103001\r\n",
       "0000103001 0000102002 0000101000 "},
  };
  for (const Case& k : cases) EXPECT_EQ(places(compiler::readLinkTable(k.bytes)), k.table) << k.what;
}

// The sample's case: a room that held scrolls #4 and #5 gone, and every later clue goes to
// the scroll two places on; the last two clues keep none.
TEST(LinkDifference, ARoomGoneMovesEveryLaterClue) {
  const std::vector<ScrollLink> before = {{0, 4, 5, 1}, {2, 1, 1, 2}, {3, 1, 1, 3}, {7, 6, 12, 4},
                                          {7, 9, 36, 5}, {9, 6, 14, 6}, {12, 9, 17, 7}};
  const std::vector<ScrollLink> after = {{0, 4, 5, 1}, {2, 1, 1, 2}, {3, 1, 1, 3}, {9, 6, 14, 4}, {12, 9, 17, 5}};
  const compiler::LinkDifference difference = compiler::linkDifference(before, after);
  EXPECT_EQ(difference.kept, 3);
  ASSERT_EQ(difference.moves.size(), 2u);
  EXPECT_EQ(compiler::moveText(difference.moves[0]), "clue #4 moves from 007.ans row 6 col 12 to 009.ans row 6 col 14");
  EXPECT_EQ(compiler::moveText(difference.moves[1]), "clue #5 moves from 007.ans row 9 col 36 to 012.ans row 9 col 17");
  ASSERT_EQ(difference.losses.size(), 2u);
  EXPECT_EQ(compiler::lossText(difference.losses[0]), "clue #6 loses its scroll at 009.ans row 6 col 14, and is shown nowhere");
  EXPECT_EQ(difference.losses[1].clueNumber, 7);
  EXPECT_TRUE(difference.gains.empty());
  EXPECT_EQ(compiler::clueNumbersText(compiler::movedClues(difference)), "#4-#5");
}

TEST(LinkDifference, WhatMovesNothing) {
  const std::vector<ScrollLink> links = {{0, 4, 5, 1}, {7, 6, 12, 2}};
  struct Case { const char* what; std::vector<ScrollLink> before, after; size_t gains, losses; } cases[] = {
      {"the same rooms", links, links, 0, 0},
      {"a first compile", {}, links, 2, 0},
      {"a scroll added after the last", links, {{0, 4, 5, 1}, {7, 6, 12, 2}, {100, 1, 1, 3}}, 1, 0},
      {"the last scroll gone", links, {{0, 4, 5, 1}}, 0, 1},
  };
  for (const Case& k : cases) {
    const compiler::LinkDifference difference = compiler::linkDifference(k.before, k.after);
    EXPECT_TRUE(difference.moves.empty()) << k.what;
    EXPECT_EQ(difference.gains.size(), k.gains) << k.what;
    EXPECT_EQ(difference.losses.size(), k.losses) << k.what;
  }
  EXPECT_EQ(compiler::gainText({100, 1, 1, 3}), "clue #3 gains the scroll at 100.ans row 1 col 1");
}

// Past 999 scrolls the clue field wraps: the 1001st scroll's "001" is out of every reader's
// reach behind the first's, and is no change of clue 1.
TEST(LinkDifference, TheClueFieldAsTheReadersTakeIt) {
  std::vector<ScrollLink> links;
  for (int n = 1; n <= 1001; ++n) links.push_back({n % 100, 1 + n % 13, 1 + n % 40, n});
  const std::vector<ScrollLink> table = compiler::readLinkTable(compiler::linkFileText(links));
  ASSERT_EQ(table.size(), 1000u);
  EXPECT_EQ(compiler::linkLine(table.front()), compiler::linkLine(links.front()));
  const compiler::LinkDifference difference = compiler::linkDifference(table, links);
  EXPECT_TRUE(difference.moves.empty());
  EXPECT_EQ(difference.kept, 1000);
  EXPECT_EQ(compiler::linksAsRead(links).size(), 1000u);
  EXPECT_EQ(compiler::clueNumbersText({1, 2, 3, 5, 7, 8}), "#1-#3, #5, #7-#8");
}

}  // namespace
