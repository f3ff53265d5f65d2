// The map's own rules: the compile's difference cell by cell, and the pages: marks on exactly the linked cells, file texts only
// ever as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/link_file.h"
#include "compiler/room_map.h"

namespace {

using compiler::LinkChange;
using compiler::ScrollLink;

// Chains the two steps of the comparison: linkDifference pairs the file's links with the compiled
// ones, and cellDifferences turns the result into one entry for each cell that changes. The map
// fixture below fills its differences through it too.
std::vector<compiler::CellDifference> cells(const std::vector<ScrollLink>& onFile, const std::vector<ScrollLink>& compiled) {
  return compiler::cellDifferences(compiler::linkDifference(onFile, compiled));
}

// Expected entries follow neither plain cell order nor the order of the compiled list: clue 2's
// old cell (1,4,5) comes before its new one (1,3,3). The unchanged cell (1,2,3) yields no entry.
TEST(CellDifferences, TheCompilesMovesGainsAndLossesCellByCell) {
  const std::vector<ScrollLink> onFile = {{1, 2, 3, 1}, {1, 4, 5, 2}, {2, 1, 1, 3}, {5, 6, 7, 4}};
  // Clue 2 moves up a row, 3 and 4 move on by one scroll; the 1004th scroll is out of every
  // reader's reach (clue 4's field again).
  const std::vector<ScrollLink> compiled = {{1, 2, 3, 1}, {1, 3, 3, 2}, {1, 4, 5, 3}, {2, 1, 1, 4}, {9, 9, 9, 1004}};
  const std::vector<compiler::CellDifference> d = cells(onFile, compiled);
  // A clue of 0 means no link on that side: fileClue is 0 for an added cell, compiledClue is 0 for
  // a dropped one.
  struct Expected {
    LinkChange change;
    int room, row, column, fileClue, compiledClue;
  };
  const Expected expected[] = {{LinkChange::Renumbered, 1, 4, 5, 2, 3},
                               {LinkChange::Added, 1, 3, 3, 0, 2},
                               {LinkChange::Renumbered, 2, 1, 1, 3, 4},
                               {LinkChange::Dropped, 5, 6, 7, 4, 0}};
  // Must stop the test on a mismatch, since the loop indexes both lists by d's size.
  ASSERT_EQ(d.size(), std::size(expected));
  for (size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(d[i].change, expected[i].change) << i;
    // Packs the position into one number, so room 1, row 4, column 5 compares as 10405; rows and
    // columns must stay below 100 to remain distinct.
    EXPECT_EQ(d[i].room * 10000 + d[i].row * 100 + d[i].column, expected[i].room * 10000 + expected[i].row * 100 + expected[i].column) << i;
    EXPECT_EQ(d[i].fileClue, expected[i].fileClue) << i;
    EXPECT_EQ(d[i].compiledClue, expected[i].compiledClue) << i;
  }
  EXPECT_TRUE(cells(onFile, onFile).empty());
  EXPECT_EQ(cells({}, {{3, 1, 1, 1}}).front().change, LinkChange::Added) << "no linkscrl.dat yet";
}

compiler::GameMap mapWithRoom7() {
  compiler::GameMap map;
  for (int room = compiler::firstRoom; room <= compiler::lastRoom; ++room) {
    compiler::MapRoom r;
    r.room = room;
    map.rooms.push_back(r);
  }
  // The index equals the room number only while firstRoom is 0. The reference is taken after the
  // loop because push_back may move the elements.
  compiler::MapRoom& seven = map.rooms[7];
  seven.picture.drawn = true;
  seven.title = "<b>bold</b> \x82";
  screen::cellAt(seven.shown, 2, 3) = screen::Cell{247, 110};
  screen::cellAt(seven.shown, 4, 9) = screen::Cell{247, 110};
  // Against fileLinks below, cell (2,3) agrees, (4,9) is added and (6,6) is dropped, which gives
  // the two changes the index page reports.
  seven.compiled = {{7, 2, 3, 1}, {7, 4, 9, 2}};
  map.linkFileFound = true;
  map.fileLinks = {{7, 2, 3, 1}, {7, 6, 6, 2}};
  map.differences = cells(map.fileLinks, seven.compiled);
  map.clues = {{"&<>\"'" + std::string(35, ' '), "second", "", "fourth \x01"}, {"two", "", "", ""}};
  map.scrollCount = 2;
  return map;
}

// Moves on by one character after each hit, so overlapping matches count too.
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(MapPages, MarksOnTheLinkedCellsAndFileTextsAsText) {
  const compiler::GameMap map = mapWithRoom7();
  const std::string page = compiler::mapRoomPage(map, 7);
  // The whole page is searched, so another mention of this class name, even in the style, would
  // break the count.
  EXPECT_EQ(count(page, "vl-link"), 2u) << "one mark a link of the file";
  EXPECT_EQ(count(page, "vl-added"), 2u) << "the cell a compile would link (the style's rule and the mark)";
  EXPECT_NE(page.find("title=\"Scroll #1 at row 2, column 3\""), std::string::npos);
  EXPECT_NE(page.find("a compile finds no scroll here"), std::string::npos);
  // The line break straight after the last entity proves that the 35 padding blanks are gone.
  EXPECT_NE(page.find("&amp;&lt;&gt;&quot;&#39;\n"), std::string::npos) << "the clue's line, escaped, blanks dropped";
  EXPECT_NE(page.find("fourth \u263A"), std::string::npos) << "code 1 through the code page";
  EXPECT_NE(page.find("&lt;b&gt;bold&lt;/b&gt; \u00E9"), std::string::npos) << "the SAUCE title";
  EXPECT_EQ(page.find("<b>bold"), std::string::npos);
  EXPECT_NE(page.find("href=\"006.html\""), std::string::npos);
  EXPECT_NE(page.find("href=\"008.html\""), std::string::npos);
  EXPECT_NE(page.find("href=\"index.html\""), std::string::npos);
  // Room 0 has no room before it; -1 padded to three places would give this name.
  EXPECT_EQ(compiler::mapRoomPage(map, 0).find("href=\"-01.html\""), std::string::npos);
  EXPECT_NE(compiler::mapRoomPage(map, 8).find("008.ans is missing"), std::string::npos);

  const std::string index = compiler::mapIndexPage(map);
  // Only room 7 has its picture marked as drawn, so the other 100 of the 101 rooms count as
  // missing.
  EXPECT_EQ(count(index, "class=\"missing\""), 100u);
  EXPECT_NE(index.find("1 room drawn, 100 rooms missing"), std::string::npos);
  EXPECT_NE(index.find("a compile would change 2 links"), std::string::npos);
  EXPECT_NE(index.find("<b>007</b> 2 scrolls, 0 merchants; a compile changes 2 links</a>"), std::string::npos) << index;
  for (const std::string& html : {page, index}) {
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("src="), std::string::npos) << "nothing fetched";
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  }
}

}  // namespace
