// The notice shown while the window is smaller than 80 x 25: whole, wrapped at word
// boundaries within the window, centred, in windows down to 20 x 5.
#include <gtest/gtest.h>

#include <string>

#include "codec/window_notice.h"

namespace {

// Rows and columns in a NoticeLine count from 1, so the checks subtract 1 to get the blank space
// before the text. The loop covers narrow windows and one that is a single column short.
TEST(WindowNotice, FitsAndIsCentredInSmallWindows) {
  struct Size {
    int columns, rows;
  };
  for (const Size size : {Size{60, 20}, Size{40, 10}, Size{20, 5}, Size{79, 25}}) {
    const std::string label = std::to_string(size.columns) + " x " + std::to_string(size.rows);
    // The notice takes rows first, while Size and the label put columns first.
    const std::vector<codec::NoticeLine> lines = codec::windowTooSmallNotice(size.rows, size.columns);
    ASSERT_FALSE(lines.empty()) << label;
    ASSERT_LE(static_cast<int>(lines.size()), size.rows) << label;
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      const codec::NoticeLine& line = lines[i];
      const int length = static_cast<int>(line.text.size());
      EXPECT_LE(length, size.columns) << label << ": " << line.text;
      EXPECT_EQ(line.row, lines[0].row + static_cast<int>(i)) << label;
      // A line of 13 characters in 20 columns leaves 7 blanks. At column 4, left is 3 and right is
      // 4, the uneven split that the limit of 1 allows.
      const int left = line.column - 1, right = size.columns - (left + length);
      EXPECT_GE(left, 0) << label;
      EXPECT_GE(right, 0) << label;
      EXPECT_LE(std::abs(left - right), 1) << label << ": " << line.text;
      EXPECT_NE(line.text.front(), ' ');
      EXPECT_NE(line.text.back(), ' ');
      // Joining with one space undoes the wrapping, so a lost, doubled or broken word shows in the
      // comparison below.
      joined += (i == 0 ? "" : " ") + line.text;
    }
    const int above = lines[0].row - 1, below = size.rows - (above + static_cast<int>(lines.size()));
    EXPECT_LE(std::abs(above - below), 1) << label;
    EXPECT_EQ(joined, "Please make this window at least 80 x 25 (it is " + label + " now).") << label;
    // A size is never split over two lines.
    for (const codec::NoticeLine& line : lines) {
      EXPECT_NE(line.text.back(), 'x') << label << ": " << line.text;
      EXPECT_NE(line.text.rfind("x ", 0), 0u) << label << ": " << line.text;
    }
  }
}

}  // namespace
