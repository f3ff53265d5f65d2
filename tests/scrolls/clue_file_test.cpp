// The clue file on disk: counting, appending, rewriting, partial records, line fitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "scrolls/clue_file.h"
#include "support/screen_checks.h"
#include "support/small_disk.h"

namespace {

using namespace testing_support;

class ClueFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = enterScratchDir(); }
  void TearDown() override {
    std::filesystem::current_path(dir.path);
    unmountSmallDisk(disk);
    leaveScratchDir(dir);
  }
  // The game folder on a small disk of its own; false (the test then skips) where no disk
  // can be mounted.
  bool enterSmallDisk(long bytes) {
    disk = mountSmallDisk("disk", bytes);
    return !disk.path.empty() && ::chdir(disk.path.c_str()) == 0;
  }
  ScratchDir dir;
  SmallDisk disk;
};

// A file of `length` bytes whose byte i is 'a' + i % 26, so any shifted or rewritten byte
// shows.
std::string patterned(size_t length) {
  std::string bytes;
  for (size_t i = 0; i < length; ++i) bytes += static_cast<char>('a' + i % 26);
  return bytes;
}

scrolls::ClueRecord sampleClue() {
  scrolls::ClueRecord clue;
  clue.line1 = scrolls::fitClueLine("Seek the well");
  clue.line2 = scrolls::fitClueLine("beneath the old oak");
  clue.line3 = scrolls::fitClueLine("");
  clue.line4 = scrolls::fitClueLine("\x9c" "5 to the ferryman");
  return clue;
}

TEST_F(ClueFileTest, MissingFileIsCreatedEmptyAndFirstAppendIsRecordOne) {
  scrolls::ClueFile file;
  EXPECT_EQ(scrolls::openClueFile(file), 0);
  EXPECT_TRUE(fileExists("clue.dat"));
  scrolls::writeClue(file, file.count + 1, sampleClue());
  scrolls::closeClueFile(file);
  EXPECT_EQ(readFile("clue.dat"), scrolls::encodeClue(sampleClue()));
}

TEST_F(ClueFileTest, CountRoundsAndAppendLandsBehindTheRoundedCount) {
  struct Case {
    size_t length;      // bytes before the append
    int count;          // rounded record count
    size_t appendAt;    // first byte of the appended record
  };
  const Case cases[] = {
      {0, 0, 0},     {160, 1, 160}, {200, 1, 160}, {240, 2, 320},
      {250, 2, 320}, {400, 2, 320}, {480, 3, 480},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE("file of " + std::to_string(test.length) + " bytes");
    const std::string before = patterned(test.length);
    writeFile("clue.dat", before);
    scrolls::ClueFile file;
    EXPECT_EQ(scrolls::openClueFile(file), test.count);
    scrolls::writeClue(file, file.count + 1, sampleClue());
    scrolls::closeClueFile(file);

    const std::string after = readFile("clue.dat");
    const size_t expectedLength = std::max(test.appendAt + 160, test.length);
    ASSERT_EQ(after.size(), expectedLength);
    // What stood before the new record is kept; a gap behind the old end is blanks.
    const size_t kept = std::min(test.length, test.appendAt);
    EXPECT_EQ(after.substr(0, kept), before.substr(0, kept));
    EXPECT_EQ(after.substr(kept, test.appendAt - kept), std::string(test.appendAt - kept, ' '));
    EXPECT_EQ(after.substr(test.appendAt, 160), scrolls::encodeClue(sampleClue()));
    // Anything the file held behind the new record stays.
    if (test.length > test.appendAt + 160) {
      EXPECT_EQ(after.substr(test.appendAt + 160), before.substr(test.appendAt + 160));
    }
  }
}

TEST_F(ClueFileTest, RecordReadAndWrittenBackLeavesFileUnchanged) {
  std::string before;
  for (int i = 0; i < 3 * 160; ++i) before += static_cast<char>(i % 256);  // every byte value
  writeFile("clue.dat", before);
  scrolls::ClueFile file;
  ASSERT_EQ(scrolls::openClueFile(file), 3);
  for (int n = 1; n <= 3; ++n) {
    scrolls::ClueRecord clue;
    scrolls::readClue(file, n, clue);
    scrolls::writeClue(file, n, clue);
  }
  scrolls::closeClueFile(file);
  EXPECT_EQ(readFile("clue.dat"), before);
}

TEST_F(ClueFileTest, RewriteInPlaceTouchesOnlyThatRecord) {
  const std::string before = patterned(3 * 160);
  writeFile("clue.dat", before);
  struct stat original {};
  ASSERT_EQ(::stat("clue.dat", &original), 0);
  scrolls::ClueFile file;
  ASSERT_EQ(scrolls::openClueFile(file), 3);
  scrolls::writeClue(file, 2, sampleClue());
  scrolls::closeClueFile(file);
  EXPECT_EQ(readFile("clue.dat"), before.substr(0, 160) + scrolls::encodeClue(sampleClue()) + before.substr(320));
  // The same file, not a replacement: the door game may hold it open.
  struct stat after {};
  ASSERT_EQ(::stat("clue.dat", &after), 0);
  EXPECT_EQ(after.st_ino, original.st_ino);
}

TEST_F(ClueFileTest, PartialLastRecordReadsAsBlanksWhereTheFileEnds) {
  // 240 bytes: record 2 counts (1.5 rounds to 2) but the file holds only its first 80.
  const std::string bytes = std::string(160, 'x') + std::string(40, 'A') + std::string(40, 'B');
  writeFile("clue.dat", bytes);
  scrolls::ClueFile file;
  ASSERT_EQ(scrolls::openClueFile(file), 2);
  scrolls::ClueRecord clue;
  scrolls::readClue(file, 2, clue);
  scrolls::closeClueFile(file);
  EXPECT_EQ(clue.line1, std::string(40, 'A'));
  EXPECT_EQ(clue.line2, std::string(40, 'B'));
  EXPECT_EQ(clue.line3, std::string(40, ' '));
  EXPECT_EQ(clue.line4, std::string(40, ' '));
}

// What a write that the system refuses leaves: the failure, and the file as it was.
struct Refusal {
  std::string fileName;
  int error = 0;
};
Refusal writeRefused(scrolls::ClueFile& file, int n) {
  Refusal refusal;
  try {
    scrolls::writeClue(file, n, sampleClue());
  } catch (const common::FileFailure& failure) {
    refusal = {failure.fileName, failure.error};
  }
  scrolls::closeClueFile(file);
  return refusal;
}

TEST_F(ClueFileTest, AnAppendTheDiskCannotTakeLeavesTheFileAsItWas) {
  if (!enterSmallDisk(8192)) GTEST_SKIP() << "no memory file system can be mounted here";
  // 25 records in one page of the disk, the other page full: 96 bytes of the appended
  // record would fit.
  const std::string old = patterned(4000);
  writeFile("clue.dat", old);
  fillSmallDisk(disk);
  scrolls::ClueFile file;
  ASSERT_EQ(scrolls::openClueFile(file), 25);
  const Refusal refusal = writeRefused(file, 26);
  EXPECT_EQ(refusal.fileName, "clue.dat");
  EXPECT_EQ(refusal.error, ENOSPC);
  EXPECT_EQ(readFile("clue.dat"), old);
}

TEST_F(ClueFileTest, AReadOnlyFileIsReadAndOnlyTheWriteIsRefused) {
  if (!enterSmallDisk(65536)) GTEST_SKIP() << "no memory file system can be mounted here";
  const std::string old = patterned(320);
  writeFile("clue.dat", old);
  ASSERT_TRUE(makeSmallDiskReadOnly(disk));
  scrolls::ClueFile file;
  ASSERT_EQ(scrolls::openClueFile(file), 2);
  scrolls::ClueRecord clue;
  scrolls::readClue(file, 2, clue);
  EXPECT_EQ(clue.line1, old.substr(160, 40));
  const Refusal refusal = writeRefused(file, 1);
  EXPECT_EQ(refusal.fileName, "clue.dat");
  EXPECT_EQ(refusal.error, EROFS);
  EXPECT_EQ(readFile("clue.dat"), old);
}

TEST(FitClueLine, CutsOrFillsToForty) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {std::string(45, 'L'), std::string(40, 'L')},
      {"Short", "Short" + std::string(35, ' ')},
      {"", std::string(40, ' ')},
      {std::string(40, 'x'), std::string(40, 'x')},
      {"  lead", "  lead" + std::string(34, ' ')},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(scrolls::fitClueLine(test.text), test.expected) << "text: \"" << test.text << "\"";
  }
}

TEST(ClueBytes, LinesSitAtTheirOffsets) {
  scrolls::ClueRecord clue;
  clue.line1 = "one";  // not yet fitted: encoding fits every line
  clue.line2 = std::string(50, '2');
  clue.line3 = scrolls::fitClueLine("three");
  clue.line4 = scrolls::fitClueLine("four");
  const std::string bytes = scrolls::encodeClue(clue);
  ASSERT_EQ(bytes.size(), 160u);
  EXPECT_EQ(bytes.substr(0, 40), scrolls::fitClueLine("one"));
  EXPECT_EQ(bytes.substr(40, 40), std::string(40, '2'));
  EXPECT_EQ(bytes.substr(80, 40), scrolls::fitClueLine("three"));
  EXPECT_EQ(bytes.substr(120, 40), scrolls::fitClueLine("four"));
  const scrolls::ClueRecord back = scrolls::decodeClue(bytes);
  EXPECT_EQ(scrolls::encodeClue(back), bytes);
}

}  // namespace
