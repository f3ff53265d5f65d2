#include "common/formats/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::string>;

std::string shown(const std::vector<common::CsvRow>& rows) {
  std::string text;
  for (const common::CsvRow& row : rows) {
    text += std::to_string(row.line) + ":";
    for (const std::string& cell : row.cells) text += "[" + cell + "]";
    if (!row.error.empty()) text += " error";
    text += "\n";
  }
  return text;
}

TEST(Csv, ReadsCellsQuotesAndLineEnds) {
  const struct {
    const char* text;
    const char* rows;  // line: cells, one row a line
  } cases[] = {
      {"a,b\r\n1,2\r\n", "1:[a][b]\n2:[1][2]\n"},
      {"a,b\n1,2", "1:[a][b]\n2:[1][2]\n"},                                   // LF alone, no last line end
      {"\xEF\xBB\xBF" "a\n", "1:[a]\n"},                                      // byte order mark skipped
      {"a,,\n", "1:[a][][]\n"},                                               // empty cells
      {"\"Smith, John\",\"say \"\"hi\"\"\"\n", "1:[Smith, John][say \"hi\"]\n"},
      {"\"two\r\nlines\",x\ny\n", "1:[two\r\nlines][x]\n3:[y]\n"},           // a line end inside quotes
      {"a\n\n\r\nb\n", "1:[a]\n4:[b]\n"},                                     // blank lines passed over
      {"\"\"\n", "1:[]\n"},                                                   // one empty quoted cell
      {"a\rb,c\n", "1:[a\rb][c]\n"},                                          // a lone CR is data
  };
  for (const auto& c : cases) EXPECT_EQ(shown(common::readCsv(c.text)), c.rows) << c.text;
}

TEST(Csv, AFaultSpoilsItsRowAloneAndNamesTheLineItStarts) {
  const struct {
    const char* text;
    const char* rows;
  } cases[] = {
      // One quote too few: the rows after it are still read.
      {"h\n\"open,1\n2\n3\n", "1:[h]\n2: error\n3:[2]\n4:[3]\n"},
      {"h\nab\"c\n2\n", "1:[h]\n2: error\n3:[2]\n"},              // a quote inside an unquoted cell
      {"h\nx,\"ab\"c,d\n2\n", "1:[h]\n2:[x] error\n3:[2]\n"},     // text after the closing quote
      {"h\n\"never\nends", "1:[h]\n2: error\n3:[ends]\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(common::readCsv(c.text)), c.rows) << c.text;
}

TEST(Csv, WritesWhatItReadsBack) {
  // A first cell that starts like a byte order mark, and a row of one empty cell, are
  // quoted, or a reader would pass them over.
  const std::vector<Cells> rows = {
      {"\xEF\xBB\xBF" "mark"}, {"plain", "Smith, John", "say \"hi\"", "", "two\r\nlines", "trailing "}, {""}, {"a", ""}};
  std::string text;
  for (const Cells& row : rows) text += common::csvLine(row);
  EXPECT_EQ(common::csvLine(rows[1]), "plain,\"Smith, John\",\"say \"\"hi\"\"\",,\"two\r\nlines\",trailing \r\n");
  const std::vector<common::CsvRow> back = common::readCsv(text);
  ASSERT_EQ(back.size(), rows.size()) << text;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(back[i].cells, rows[i]) << i;
    EXPECT_EQ(back[i].error, "") << i;
  }
}

}  // namespace
