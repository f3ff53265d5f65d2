// An import's input line by line with its limit, and what a message quotes of it.
#include "common/files/input_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "common/formats/csv.h"
#include "common/text/quoted_input.h"

namespace {

std::string linesOf(const std::string& text) {
  common::InputLines lines = common::inputLinesOf(text);
  std::string shown;
  std::string_view line;
  for (;;) {
    const common::LineRead read = common::nextInputLine(lines, line);
    if (read == common::LineRead::TooLong) return shown + std::to_string(lines.line) + ": too long\n";
    if (read != common::LineRead::Line) return shown;
    shown += std::to_string(lines.line) + ": " + std::string(line.size() > 20 ? "(" + std::to_string(line.size()) + ")" : line) + "\n";
  }
}

TEST(InputLines, LinesUpToTheLimitAndNoFurther) {
  const std::string limit(common::inputLineLimit, 'a');
  const struct {
    std::string text;
    std::string lines;
  } cases[] = {
      {"a\nb", "1: a\n2: b\n"},
      {"\xEF\xBB\xBF" "a\r\n\n", "1: a\r\n2: \n"},  // the mark passed over; a CR stays the line's
      {limit + "\r\nb\n", "1: (65537)\n2: b\n"},     // the limit, its CR not counted
      {"a\n" + limit + "a\nb\n", "1: a\n2: too long\n"},
      {"a\n" + limit + "a", "1: a\n2: too long\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(linesOf(c.text), c.lines) << c.text.substr(0, 10);
}

TEST(InputLines, ACsvRowOverSeveralLinesIsBoundedToo) {
  // A quoted cell may hold line ends; one that would run past the limit is taken as a
  // missing quote, and the lines after the quote are read again as rows.
  std::string text = "h\n\"open\n";
  for (int i = 0; i < 20000; ++i) text += "row" + std::to_string(i) + "\n";
  const std::vector<common::CsvRow> rows = common::readCsv(text);
  ASSERT_EQ(rows.size(), 20002u);
  EXPECT_EQ(rows[1].error, "a quoted cell that never ends: its closing double quote is missing");
  EXPECT_EQ(rows[2].line, 3);
  EXPECT_EQ(rows[2].cells, std::vector<std::string>{"row0"});
  EXPECT_EQ(rows.back().cells, std::vector<std::string>{"row19999"});
}

TEST(QuotedInput, ControlsAndBytesThatAreNotUtf8AreEscapedAndLongTextsCut) {
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"gold", "'gold'"},
      {std::string("a\0b", 3), "'a\\x00b'"},
      {"\x1B[2J\x7F", "'\\x1b[2J\\x7f'"},
      {"\xFF\xC3", "'\\xff\\xc3'"},                 // not UTF-8, a cut sequence
      {"\xC2\x9B" "31m", "'\\u009b31m'"},          // a C1 control as UTF-8
      {"\xC3\xA9t\xC3\xA9 \\", "'\xC3\xA9t\xC3\xA9 \\\\'"},
      {std::string(61, 'x'), "'" + std::string(60, 'x') + "...'"},
      {std::string(60, 'x'), "'" + std::string(60, 'x') + "'"},
  };
  for (const auto& c : cases) EXPECT_EQ(common::quotedInput(c.text), c.quoted) << c.quoted;
}

}  // namespace
