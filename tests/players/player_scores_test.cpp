// The scores: who is ranked where, and the bulletin in its four forms, each holding the
// same players as the cells the program draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/formats/json_lines.h"
#include "common/text/text.h"
#include "console/console.h"
#include "console/picture_drawing.h"
#include "players/player_fields.h"
#include "players/player_file.h"
#include "players/player_scores.h"
#include "players/player_table.h"
#include "screen/sauce.h"

namespace {

using players::PlayerRecord;

// Name and alias get the same text, and fields not set here keep the defaults of PlayerRecord. The
// level is narrowed to int16_t, so test levels must fit in 16 bits.
PlayerRecord player(const std::string& name, int experience, int level, int gold) {
  PlayerRecord r;
  r.playerName = common::fixedText(name, 30);
  r.alias = common::fixedText(name, 30);
  r.lastCalled = "01-02-2027";
  r.coordinates = "0720";
  r.experience = experience;
  r.level = static_cast<int16_t>(level);
  r.gold = gold;
  return r;
}

// Number is the player's 1-based place in the records, so number 1 is records[0]. Rank is the
// place awarded, which tied players share.
struct Ranked {
  int rank;
  int number;
};

// Reduces the ranking to rank and number pairs, so that a whole expected order can be written as a
// short list. The field is given by name and resolved through scoreField.
std::vector<Ranked> ranks(const std::vector<PlayerRecord>& records, const char* field, size_t top) {
  std::vector<Ranked> out;
  for (const players::RankedPlayer& p : players::rankPlayers(records, players::scoreField(field), top)) out.push_back({p.rank, p.number});
  return out;
}

// EXPECT_EQ on two vectors compares their elements with this operator.
bool operator==(const Ranked& a, const Ranked& b) { return a.rank == b.rank && a.number == b.number; }

TEST(RankPlayers, HighestFirstTiesByExperienceLevelGoldThenNumberDeletedLeftOut) {
  std::vector<PlayerRecord> records = {
      player("ALDA", 500, 2, 10),   // 1
      player("BRAN", 900, 1, 10),   // 2
      player("CEDD", 500, 3, 10),   // 3: level breaks the tie with 1
      player("DUNA", 500, 2, 99),   // 4: gold breaks the tie with 1
      player("EIRA", 500, 2, 10),   // 5: equal to 1 in everything: the same place, after it
      player("FALK", 5000, 4, 0),   // 6: deleted
  };
  // Index 5 is player 6. With 5000 experience and level 4 FALK would lead both of those lists, so
  // a ranking that kept deleted players would change their first entry.
  players::markPlayerDeleted(records[5]);
  struct Case {
    const char* field;
    size_t top;
    std::vector<Ranked> expected;
  };
  // A rank is one more than the number of players placed ahead, so a tie leaves a gap after it. By
  // level, CEDD is 1 and DUNA is 2 through her gold; ALDA and EIRA match in everything and share
  // 3, and BRAN, with four players ahead, gets 5 and not 4.
  const Case cases[] = {
      {"experience", 10, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {4, 5}}},
      {"experience", 2, {{1, 2}, {2, 3}}},
      {"gold", 3, {{1, 4}, {2, 2}, {3, 3}}},  // gold ties broken by experience, then level
      {"level", 10, {{1, 3}, {2, 4}, {3, 1}, {3, 5}, {5, 2}}},
  };
  for (const Case& k : cases) EXPECT_EQ(ranks(records, k.field, k.top), k.expected) << k.field << " top " << k.top;
  EXPECT_TRUE(players::rankPlayers({}, players::scoreField("experience"), 10).empty());
  EXPECT_EQ(players::scoreField("playerName"), -1) << "texts are not ranked";
  // Field names are matched with their case, and an unknown name gives -1 just as a text field
  // does.
  EXPECT_EQ(players::scoreField("Experience"), -1);
}

// Experience and gold both rise with the number, so the last record ranks first by either and
// there are no ties. The bytes 0x82 and 0xF7 in each name lie above 127, which gives the ASCII
// form something to replace.
std::vector<PlayerRecord> manyPlayers(int count) {
  std::vector<PlayerRecord> records;
  for (int i = 1; i <= count; ++i) records.push_back(player("PLAYER \x82\xF7 " + std::to_string(i), i * 100, i % 5, i));
  return records;
}

TEST(Bulletin, TheAnsiFormDrawnByTheDisplayIsTheBulletinsCells) {
  // The four sizes give an empty list, one that fits with room to spare (18 rows), one that fills
  // the screen exactly (25 rows) and one that must scroll (48 rows).
  for (const size_t top : {size_t{0}, size_t{10}, size_t{17}, size_t{40}}) {
    std::vector<PlayerRecord> records = manyPlayers(top == 0 ? 0 : 60);
    if (!records.empty()) records[0].playerName = common::fixedText("ESC\x1b[2J AND BELL\x07", 30);
    const int field = players::scoreField("experience");
    const auto ranked = players::rankPlayers(records, field, top);
    const std::vector<screen::CellRow> rows = players::bulletinRows(ranked, field, "01-03-2027");
    // Eight rows are fixed and each ranked player adds one. An empty ranking still takes one row,
    // so the bulletin has at least nine.
    ASSERT_EQ(rows.size(), 8 + std::max<size_t>(1, ranked.size()));
    const std::string ans = players::bulletinAns(rows, "01-03-2027");
    console::Console shown = console::headlessConsole();
    console::drawPictureBytes(shown, ans);
    // A bulletin longer than the screen scrolls, leaving its last 25 rows: with 48 rows the
    // comparison starts at index 23. With exactly 25 it starts at 0, so the bytes must not scroll
    // once more after the last row.
    const size_t first = rows.size() > 25 ? rows.size() - 25 : 0;
    for (size_t r = 0; r < 25; ++r) {
      // Screen rows below a short bulletin must equal default cells, so stray output under it
      // fails too.
      const screen::CellRow expected = first + r < rows.size() ? rows[first + r] : screen::CellRow{};
      ASSERT_TRUE(shown.screen.cells[r] == expected) << "top " << top << ", row " << r + 1 << "\n"
                                                     << screen::dumpScreen(shown.screen);
    }
    EXPECT_EQ(screen::sauceTitle(ans), "Vorlane Hall of Fame");
    // The record takes the last sauceRecordLength bytes. The SUB directly before it ends the
    // picture, so the display does not draw the record as text.
    EXPECT_EQ(ans[ans.size() - screen::sauceRecordLength - 1], '\x1a') << "SUB before the record";
    // A character in column 80 wraps at once, and a line break after it would then leave a blank
    // row between two lines of the bulletin.
    for (const screen::CellRow& row : rows) EXPECT_EQ(row[79], screen::Cell{}) << "column 80 stays clear";
  }
}

TEST(Bulletin, AsciiHoldsNoByteAbove127AndTheSameText) {
  const int field = players::scoreField("gold");
  const auto ranked = players::rankPlayers(manyPlayers(12), field, 10);
  const std::string ascii = players::bulletinAscii(players::bulletinRows(ranked, field, "01-03-2027"));
  // Where char is signed, bytes from 0x80 up are negative and would pass a plain comparison with
  // 128, hence the cast.
  for (const char ch : ascii) ASSERT_LT(static_cast<unsigned char>(ch), 128u);
  // Player 12 has the most gold of the twelve, so the name is within the top 10. Byte 0x82 becomes
  // e and 0xF7 becomes a tilde.
  EXPECT_NE(ascii.find("PLAYER e~ 12"), std::string::npos) << ascii;
  EXPECT_NE(ascii.find("Gold"), std::string::npos);
  EXPECT_NE(ascii.find("as of 01-03-2027"), std::string::npos);
}

TEST(Bulletin, JsonLinesRoundTripWithTheFieldsOfPlayersList) {
  std::vector<PlayerRecord> records = manyPlayers(4);
  // Markup, quotes and a backslash must survive being written as JSON and read back unchanged.
  records[2].playerName = common::fixedText("<script>alert(1)</script>", 30);
  records[2].alias = common::fixedText("\"quoted\" \\ back", 30);
  // This lifts player 3 to the top, so the ranked order is 3, 4, 2, 1 and differs from the record
  // order. The lookup by number below is then really put to use.
  records[2].experience = 1000000;
  const auto ranked = players::rankPlayers(records, players::scoreField("experience"), 10);
  const std::vector<common::JsonLine> lines = common::readJsonLines(players::bulletinJsonLines(ranked));
  ASSERT_EQ(lines.size(), ranked.size());
  // The list is made from the unranked records, one line each in record order, so player n is
  // found at index n - 1.
  const std::vector<common::JsonLine> listed = common::readJsonLines(players::playersJsonLines(records));
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(lines[i].error.empty()) << lines[i].error;
    const std::vector<common::JsonMember>& members = lines[i].value.members;
    ASSERT_EQ(members.front().name, "rank");
    EXPECT_EQ(members.front().value.text, std::to_string(ranked[i].rank));
    // The rest is `players list --format=json`'s line of the same record, member for member.
    const std::vector<common::JsonMember>& list = listed[static_cast<size_t>(ranked[i].number - 1)].value.members;
    // The one extra member is the rank in front. This check must stop the test before the loop
    // below, which reads members[m + 1] for each listed member.
    ASSERT_EQ(members.size(), list.size() + 1);
    // The record is rebuilt from the JSON texts alone. Members that are not player fields have a
    // negative index and are skipped, and comparing the encoded records then shows whether any
    // stored field was lost or altered on the way.
    PlayerRecord back;
    for (size_t m = 0; m < list.size(); ++m) {
      EXPECT_EQ(members[m + 1].name, list[m].name);
      EXPECT_EQ(members[m + 1].value.text, list[m].value.text);
      const int field = players::playerFieldIndex(members[m + 1].name);
      std::string error;
      if (field >= 0) {
        ASSERT_TRUE(players::setPlayerFieldText(back, field, members[m + 1].value.text, error)) << error;
      }
    }
    EXPECT_EQ(players::encodePlayerRecord(back), players::encodePlayerRecord(ranked[i].record));
  }
}

TEST(Bulletin, TheWebPageHoldsTheNamesAsTextOnly) {
  std::vector<PlayerRecord> records = {player("<script>alert(1)</script>", 10, 1, 1)};
  const int field = players::scoreField("experience");
  const std::string html = players::bulletinHtml(players::bulletinRows(players::rankPlayers(records, field, 10), field, "01-03-2027"));
  EXPECT_EQ(html.find("<script"), std::string::npos);
  // The name must still be readable on the page, with its angle brackets as entities. Leaving the
  // name out would satisfy the check above but not this one.
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos) << "nothing fetched from elsewhere";
}

}  // namespace
