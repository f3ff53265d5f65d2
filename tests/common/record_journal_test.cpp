// The journal's bytes: read back whole, refused when cut short or torn anywhere; and the
// finish of an entry field by field, a node's newer field kept.
#include <gtest/gtest.h>

#include <string>

#include "common/records/record_journal.h"

namespace {

common::RecordJournal twoEntries() {
  common::RecordJournal journal;
  journal.recordLength = 6;
  journal.fieldWidths = {2, 4};
  journal.emptyRecord = "  \0\0\0\0";
  journal.emptyRecord.resize(6, '\0');
  journal.fileLength = 12;
  journal.entries = {{1, "abWXYZ", "cdWXYZ"}, {3, "", "efGHIJ"}};
  return journal;
}

TEST(RecordJournal, ReadsBackWholeAndRefusesEveryCutOrTornForm) {
  const std::string bytes = common::encodeJournal(twoEntries());
  common::RecordJournal read;
  ASSERT_TRUE(common::decodeJournal(bytes, read));
  EXPECT_EQ(read.recordLength, 6);
  EXPECT_EQ(read.fieldWidths, (std::vector<int>{2, 4}));
  EXPECT_EQ(read.fileLength, 12);
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[0].before, "abWXYZ");
  EXPECT_EQ(read.entries[1].before, "");
  EXPECT_EQ(read.entries[1].after, "efGHIJ");
  // Cut anywhere (a write stopped short), or one byte changed (a torn sector): no journal.
  for (size_t size = 0; size < bytes.size(); ++size) EXPECT_FALSE(common::decodeJournal(bytes.substr(0, size), read)) << size;
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string torn = bytes;
    torn[at] = static_cast<char>(torn[at] ^ 0x20);
    EXPECT_FALSE(common::decodeJournal(torn, read)) << at;
  }
  EXPECT_FALSE(common::decodeJournal(bytes + "x", read));
}

TEST(RecordJournal, AFinishPutsTheNewBytesOnlyIntoFieldsThatStillHoldTheOld) {
  const common::RecordJournal journal = twoEntries();
  const common::JournalEntry change{1, "abWXYZ", "cdQRST"};
  const struct {
    const char* current;
    const char* finished;
  } cases[] = {
      {"abWXYZ", "cdQRST"},  // untouched: the whole change
      {"cdQRST", "cdQRST"},  // written already: nothing more
      {"abNODE", "cdNODE"},  // a node changed the second field since: its bytes stay
      {"zzWXYZ", "zzQRST"},  // and the first
  };
  for (const auto& c : cases) EXPECT_EQ(common::finishedRecord(journal, change, c.current), c.finished) << c.current;
}

}  // namespace
