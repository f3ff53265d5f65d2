// linkscrl.dat's lines against the file's form: which lines are errors, at which column,
// and that the bytes compile would write pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/check_links.h"

namespace {

// Holds the link file checker to its form from both sides. Text built from links, and a header
// with no links under it, must give no finding; then each damaged text must give exactly one error
// at a known row and column. Both tests start from this header of five CRLF lines, which is why
// the first link line is row 6.
const std::string header = "Link Scrolls/room data file\r\nRRRrrcc###\r\nooooooo\r\nooowwll\r\nmmm----\r\n";

TEST(CheckLinks, WhatCompileWritesIsInTheForm) {
  // Each link is written as fixed-width digits: room in three, row in two, column in two, number
  // in three. {7, 5, 12, 1000} becomes 007 05 12 000, so a number past 999 keeps only its last
  // three digits and the line stays ten long.
  const std::vector<compiler::ScrollLink> links = {{0, 1, 1, 1}, {100, 13, 40, 2}, {7, 5, 12, 1000}};
  const std::string bytes = shell::linkFileText(links);
  EXPECT_EQ(bytes, header + "0000101001\r\n1001340002\r\n0070512000\r\n");
  EXPECT_EQ(shell::reportText(links).size(), 3u * 41);
  std::vector<common::Finding> findings;
  shell::checkLinkLines("linkscrl.dat", bytes, findings);
  shell::checkLinkLines("linkscrl.dat", header, findings);
  EXPECT_TRUE(findings.empty()) << common::findingLine(findings.front());
}

TEST(CheckLinks, LinesOutOfTheFormAreErrorsAtTheirLineAndField) {
  // The column is where the field at fault starts. 0001401001 splits into 000 14 01 001, so row 14
  // is reported at column 4; a wrong line end is reported at 11, just past the ten digits.
  struct Case { std::string bytes; int row; int column; const char* says; } cases[] = {
      {header + "00001010\r\n", 6, 1, "not a link line of 10 digits: '00001010'"},
      {header + " 000101001\r\n", 6, 1, "not a link line"},            // a blank the reader would drop
      {header + "000010100,\r\n", 6, 1, "not a link line"},            // a comma the reader stops at
      {header + "0000101001\r\n\x1b[0m12345\r\n", 7, 1, "'\\x1b[0m12345'"},
      {header + "1010101001\r\n", 6, 1, "room 101"},
      {header + "0001401001\r\n", 6, 4, "row 14"},
      {header + "0000001001\r\n", 6, 4, "row 00"},
      {header + "0000141001\r\n", 6, 6, "column 41"},
      {header + "0000101001\n", 6, 11, "LF alone"},
      {header + "0000101001", 6, 11, "no line end"},
      {header + "\r\n", 6, 1, "not a link line of 10 digits: ''"},
      {"Link Scrolls/room data file\r\nRRRrrcc###\r\nooooooo\r\n", 4, 1, "within its five header lines"},
      {"Link Scrolls\r\nRRRrrcc###\r\nooooooo\r\nooowwll\r\nmmm----\r\n", 1, 1, "header line 'Link Scrolls/room data file'"},
      {"Link Scrolls/room data file\nRRRrrcc###\r\nooooooo\r\nooowwll\r\nmmm----\r\n", 1, 1, "LF alone"},
  };
  for (const Case& k : cases) {
    std::vector<common::Finding> findings;
    shell::checkLinkLines("LINKSCRL.DAT", k.bytes, findings);
    // Asserted rather than expected, because findings[0] is read next.
    ASSERT_EQ(findings.size(), 1u) << testing::PrintToString(k.bytes);
    const common::Finding& f = findings[0];
    EXPECT_EQ(f.file, "LINKSCRL.DAT");
    EXPECT_EQ(f.row, k.row) << testing::PrintToString(k.bytes);
    EXPECT_EQ(f.column, k.column) << testing::PrintToString(k.bytes);
    EXPECT_EQ(f.code, "link-line");
    EXPECT_EQ(f.level, common::FindingLevel::Error);
    EXPECT_NE(f.message.find(k.says), std::string::npos) << f.message;
    EXPECT_EQ(f.message.find('\x1b'), std::string::npos) << "an escape byte in the message";
  }
}

}  // namespace
