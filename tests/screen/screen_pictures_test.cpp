// Rows of cells written out for the map's and the bulletin's files: as an ANSI picture of
// any number of rows, as plain ASCII, and as HTML (escaped, each run of one colour in one
// element, the marks in elements of their own); the SAUCE record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/picture_drawing.h"
#include "screen/cp437.h"
#include "screen/sauce.h"
#include "screen/screen_html.h"
#include "screen/screen_text.h"

namespace {

using screen::Cell;
using screen::CellRow;

// Rows whose every cell differs from its neighbours, in every colour byte there is.
std::vector<CellRow> busyRows(size_t count) {
  std::vector<CellRow> rows(count);
  for (size_t r = 0; r < count; ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      auto ch = static_cast<uint8_t>((r * 80 + c * 7) % 256);
      if (screen::pictureObeys(ch)) ch = 'x';
      rows[r][c] = Cell{ch, static_cast<uint8_t>((r * 31 + c * 13) % 256)};
    }
  }
  return rows;
}

TEST(RowsAns, DrawnByThePictureDisplayTheLastTwentyFiveRowsStand) {
  struct Case {
    const char* name;
    size_t rows;
    bool blankEnds;  // every row ends in plain blanks (no row fills column 80)
  };
  const Case cases[] = {{"one row", 1, true},       {"a screen", 25, false}, {"a screen and one", 26, true},
                        {"forty rows", 40, false},  {"forty short rows", 40, true}};
  for (const Case& k : cases) {
    std::vector<CellRow> rows = busyRows(k.rows);
    if (k.blankEnds) {
      for (CellRow& row : rows) {
        for (size_t c = 60; c < row.size(); ++c) row[c] = Cell{};
      }
    }
    console::Console shown = console::headlessConsole();
    console::writeText(shown, "left over");
    console::drawPictureBytes(shown, screen::rowsAns(rows));
    const size_t first = rows.size() > 25 ? rows.size() - 25 : 0;
    for (size_t r = 0; r < 25; ++r) {
      const CellRow expected = first + r < rows.size() ? rows[first + r] : CellRow{};
      ASSERT_TRUE(shown.screen.cells[r] == expected) << k.name << ": row " << r + 1 << "\n" << screen::dumpScreen(shown.screen);
    }
  }
}

TEST(RowsAscii, LookAlikesOnlyWithCrLfLineEnds) {
  for (int code = 0; code < 256; ++code) {
    const char ch = screen::asciiLookalike(static_cast<uint8_t>(code));
    EXPECT_TRUE(ch >= 32 && ch <= 126) << code;
    if (code >= 32 && code <= 126) {
      EXPECT_EQ(ch, static_cast<char>(code));
    }
  }
  std::vector<CellRow> rows(2);
  const std::string frame = "\xC9\xCD\xBB\xBA\xC4\xB0\xDB\x82";  // corners, lines, a shade, a block, an accent
  for (size_t i = 0; i < frame.size(); ++i) rows[0][i] = Cell{static_cast<uint8_t>(frame[i]), 0x1F};
  EXPECT_EQ(screen::rowsAscii(rows), "+=+|-.#e\r\n\r\n");
}

TEST(HtmlEscaped, MarkupAndQuotesBecomeText) {
  EXPECT_EQ(screen::htmlEscaped("<script>alert(1)</script>"), "&lt;script&gt;alert(1)&lt;/script&gt;");
  EXPECT_EQ(screen::htmlEscaped("&<>\"'"), "&amp;&lt;&gt;&quot;&#39;");
  EXPECT_EQ(screen::htmlEscaped("plain \u2248 text"), "plain \u2248 text");
}

TEST(CellsHtml, RunsOfOneColourAndEveryMarkInAnElementOfItsOwn) {
  std::vector<CellRow> rows(2);
  for (size_t c = 0; c < 3; ++c) rows[0][c] = Cell{'<', 0x1E};
  rows[0][3] = Cell{247, 0x6E};
  rows[0][4] = Cell{'&', 0x8C};  // blinking light red
  const std::string html = screen::cellsHtml(rows, {{1, 4, "vl-mark", "Scroll \"#1\"", "#link-1"}, {3, 1, "lost", "", ""}});
  EXPECT_NE(html.find("<div><span class=\"f14 g1\">&lt;&lt;&lt;</span><a href=\"#link-1\" class=\"f14 g6 vl-mark\" "
                      "title=\"Scroll &quot;#1&quot;\">\u2248</a><span class=\"f12 g0 k\">&amp;</span>"
                      "<span class=\"f7 g0\">" + std::string(75, ' ') + "</span></div>"),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("lost"), std::string::npos) << "a mark below the rows";
  // Every row holds 80 glyphs, whatever the runs.
  size_t rowsSeen = 0;
  for (size_t at = html.find("<div>"); at != std::string::npos; at = html.find("<div>", at + 1)) ++rowsSeen;
  EXPECT_EQ(rowsSeen, 2u);
}

TEST(Sauce, TheRecordReadsBack) {
  screen::SauceInfo info;
  info.title = "Vorlane Hall of Fame";
  info.date = "20270103";
  info.fileSize = 1234;
  info.rows = 18;
  const std::string record = screen::sauceRecord(info);
  ASSERT_EQ(record.size(), screen::sauceRecordLength);
  EXPECT_EQ(record.substr(0, 7), "SAUCE00");
  EXPECT_EQ(record.substr(82, 8), "20270103");
  EXPECT_EQ(static_cast<uint8_t>(record[90]) + 256 * static_cast<uint8_t>(record[91]), 1234);
  EXPECT_EQ(record[94], 1) << "data type character";
  EXPECT_EQ(record[95], 1) << "file type ANSi";
  EXPECT_EQ(static_cast<uint8_t>(record[96]), 80);
  EXPECT_EQ(static_cast<uint8_t>(record[98]), 18);
  EXPECT_EQ(screen::sauceTitle("picture\x1a" + record), "Vorlane Hall of Fame");
  EXPECT_EQ(screen::sauceTitle("no record here"), "");
}

}  // namespace
