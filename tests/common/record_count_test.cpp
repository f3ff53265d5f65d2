// The one record-count rule: the rounding, the cut-short last record and the uncounted
// piece, the 16-bit limit, and which writes would meet a partial record.
#include "common/records/record_count.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordCount, LengthsGiveTheirCountAndWhatIsShort) {
  const struct {
    long long length;
    int recordLength;
    int count;
    long long whole;
    long long partBytes;
    int cutShort;
  } cases[] = {
      {0, 100, 0, 0, 0, 0},        {50, 100, 0, 0, 50, 0},       {149, 100, 1, 1, 49, 0},
      {150, 100, 2, 1, 50, 2},     {151, 100, 2, 1, 51, 2},      {250, 100, 2, 2, 50, 0},
      {550, 100, 6, 5, 50, 6},     {600, 100, 6, 6, 0, 0},       {200, 160, 1, 1, 40, 0},
      {240, 160, 2, 1, 80, 2},     {400, 160, 2, 2, 80, 0},      {480, 160, 3, 3, 0, 0},
      {32767LL * 100, 100, 32767, 32767, 0, 0},
      {40000LL * 100 + 70, 100, 32767, 40000, 70, 0},  // beyond the limit: nothing more is counted
  };
  for (const auto& c : cases) {
    const common::RecordShape shape = common::recordShape(c.length, c.recordLength);
    EXPECT_EQ(shape.count, c.count) << c.length;
    EXPECT_EQ(shape.whole, c.whole) << c.length;
    EXPECT_EQ(shape.partBytes, c.partBytes) << c.length;
    EXPECT_EQ(shape.cutShort, c.cutShort) << c.length;
  }
}

TEST(RecordCount, OnlyWritesBeyondTheWholeRecordsMeetAPartialOne) {
  const common::RecordShape cut = common::recordShape(550, 100);
  EXPECT_FALSE(common::meetsPartialRecord(cut, 5));
  EXPECT_TRUE(common::meetsPartialRecord(cut, 6));  // the cut record rewritten
  EXPECT_TRUE(common::meetsPartialRecord(cut, 7));  // an added one would fill it out
  const common::RecordShape piece = common::recordShape(520, 100);
  EXPECT_TRUE(common::meetsPartialRecord(piece, 6));  // an added one would write over the piece
  EXPECT_FALSE(common::meetsPartialRecord(common::recordShape(600, 100), 7));

  EXPECT_EQ(common::partialRecordText(cut, 550, 100),
            "550 bytes are not whole 100-byte records: record 6 is cut short (50 of its 100 bytes)");
  EXPECT_EQ(common::partialRecordText(piece, 520, 100),
            "520 bytes are not whole 100-byte records: the 20 bytes after record 5 are no record: the next record added "
            "is written over them");
  EXPECT_EQ(common::partialRecordText(common::recordShape(600, 100), 600, 100), "");
}

}  // namespace
