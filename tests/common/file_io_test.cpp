// The file layer's calls on the system it was built for (POSIX, or Windows under wine): a
// record written at its place and flushed, a replacement that leaves the old file whole
// until the rename, bytes that a text mode would change read as they are, and the errors.
#include "common/files/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/screen_checks.h"

namespace {

using testing_support::folderNames;
using testing_support::readFile;
using testing_support::writeFile;

// The tests use relative names, which lie in the scratch folder entered before each test.
// GoogleTest runs TearDown even after a failed ASSERT, so the folder is left in that case too.
class FileIo : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::enterScratchDir(); }
  void TearDown() override { testing_support::leaveScratchDir(dir_); }

  // The whole file through the layer's own reads.
  static std::string readAll(const std::string& name) {
    // The checks are EXPECT because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    common::FileHandle file;
    EXPECT_EQ(common::openForReading(name, file), 0) << name;
    long long size = -1;
    EXPECT_EQ(common::fileSize(file, size), 0);
    // The buffer is 10 bytes longer than the file, so a matching count shows that the read stopped
    // at the file's end and not at the buffer's. Should the size stay at -1, the unsigned sum
    // wraps round to 9 and the buffer is still small.
    std::string bytes(static_cast<size_t>(size) + 10, '?');
    size_t got = 0;
    EXPECT_EQ(common::readAt(file, 0, bytes.data(), bytes.size(), got), 0);
    EXPECT_EQ(got, static_cast<size_t>(size)) << "a read stops at the end, and only there";
    EXPECT_EQ(common::closeFile(file), 0);
    bytes.resize(got);
    return bytes;
  }

  testing_support::ScratchDir dir_;
};

// A record is 100 bytes, so the second one starts at offset 100.
std::string record(char fill) { return std::string(100, fill); }

TEST_F(FileIo, ARecordWrittenAtItsPlaceIsFlushedAndReadBack) {
  common::FileHandle file;
  ASSERT_EQ(common::openForReadWrite("player.dat", file), 0) << "a missing file is created";
  EXPECT_TRUE(common::isOpen(file));
  // The second record is written first, which leaves a gap of 100 bytes for the next call to fill.
  // This shows that the offset decides the place, not the order of the writes.
  EXPECT_EQ(common::writeAt(file, 100, record('b')), 0);
  EXPECT_EQ(common::writeAt(file, 0, record('a')), 0);
  EXPECT_EQ(common::writeAt(file, 100, "B"), 0) << "a rewrite in place";
  EXPECT_EQ(common::flushToDisk(file), 0);
  long long size = 0;
  EXPECT_EQ(common::fileSize(file, size), 0);
  EXPECT_EQ(size, 200);
  std::string back(100, '?');
  size_t got = 0;
  EXPECT_EQ(common::readAt(file, 100, back.data(), back.size(), got), 0);
  EXPECT_EQ(got, 100u);
  EXPECT_EQ(back, "B" + record('b').substr(1));
  // The file ends at 200, so only 50 of the 100 bytes asked for exist from offset 150. The short
  // count comes with the answer 0, not with an error.
  EXPECT_EQ(common::readAt(file, 150, back.data(), back.size(), got), 0);
  EXPECT_EQ(got, 50u) << "a read across the end gets what is there";
  EXPECT_EQ(common::closeFile(file), 0);
  // Closing also resets the caller's handle, so a closed file cannot be taken for an open one.
  EXPECT_FALSE(common::isOpen(file));
  EXPECT_EQ(readFile("player.dat"), record('a') + "B" + record('b').substr(1));
}

TEST_F(FileIo, AReplacementLeavesTheOldFileWholeUntilTheRename) {
  const std::string oldBytes = "Link Scrolls/room data file\r\nold\r\n";
  writeFile("linkscrl.dat", oldBytes);
  common::FileHandle temp;
  // The temporary file stands in the same folder as the old one, as a rename cannot move a file to
  // another file system. The exclusive creation would refuse a name left behind earlier.
  ASSERT_EQ(common::createExclusive("linkscrl.dat.tmp", temp), 0);
  std::string written;
  for (int line = 0; line < 50; ++line) {
    const std::string text = "0010101" + std::to_string(100 + line) + "\r\n";
    // The length written so far is the next offset. Each line has 12 bytes, so the second starts
    // at 12 and the file ends at 600.
    EXPECT_EQ(common::writeAt(temp, static_cast<long long>(written.size()), text), 0);
    written += text;
    if (line == 25) {
      EXPECT_EQ(readFile("linkscrl.dat"), oldBytes) << "half way";
    }
  }
  EXPECT_EQ(common::flushToDisk(temp), 0);
  EXPECT_EQ(common::closeFile(temp), 0);
  EXPECT_EQ(readFile("linkscrl.dat"), oldBytes) << "written and closed, not yet renamed";
  EXPECT_EQ(common::replaceFile("linkscrl.dat.tmp", "linkscrl.dat"), 0);
  EXPECT_EQ(readFile("linkscrl.dat"), written);
  // The temporary name must be gone, since the replacement moves the file and does not copy it.
  EXPECT_EQ(folderNames(), std::vector<std::string>{"linkscrl.dat"});
  EXPECT_EQ(common::replaceFile("linkscrl.dat", "report.lst"), 0) << "onto a name that is free";
  EXPECT_EQ(folderNames(), std::vector<std::string>{"report.lst"});
}

// A picture holds line feeds, carriage returns and the end-of-file mark 26 of DOS text,
// which a text-mode file would turn, drop or stop at.
TEST_F(FileIo, EveryByteIsReadAndWrittenAsItIs) {
  std::string picture = "\x1b[1;33mrow one\r\nrow two\nrow three\r\r\n\x1a after the mark\x1a\n";
  // Appending one char at a time also takes in the zero byte, at which a plain literal would have
  // ended.
  for (int code = 0; code < 256; ++code) picture += static_cast<char>(code);
  writeFile("007.ans", picture);
  // Reading and writing are tested apart: here the helper writes and the layer reads, below the
  // layer writes and the helper reads. A change made in one direction cannot be undone by the
  // other and so go unseen.
  EXPECT_EQ(readAll("007.ans"), picture);

  common::FileHandle file;
  ASSERT_EQ(common::createExclusive("copy.ans", file), 0);
  EXPECT_EQ(common::writeAt(file, 0, picture), 0);
  EXPECT_EQ(common::closeFile(file), 0);
  EXPECT_EQ(readFile("copy.ans"), picture);
}

TEST_F(FileIo, TheFileIsCutOrLengthenedWithZeros) {
  common::FileHandle file;
  ASSERT_EQ(common::openForReadWrite("clue.dat", file), 0);
  EXPECT_EQ(common::writeAt(file, 0, record('x') + record('y')), 0);
  // Of the 200 bytes, 150 stay: all of the x record and half of the y record.
  EXPECT_EQ(common::setFileSize(file, 150), 0);
  long long size = 0;
  EXPECT_EQ(common::fileSize(file, size), 0);
  EXPECT_EQ(size, 150);
  // The 10 bytes gained must be zeros, not the y bytes that stood there before the cut.
  EXPECT_EQ(common::setFileSize(file, 160), 0);
  EXPECT_EQ(common::closeFile(file), 0);
  EXPECT_EQ(readFile("clue.dat"), record('x') + record('y').substr(0, 50) + std::string(10, '\0'));
}

TEST_F(FileIo, RefusalsComeAsErrnoNumbers) {
  writeFile("player.dat", "kept");
  std::filesystem::create_directory("folder");
  // One handle serves all the calls. They run from top to bottom while the table is filled, before
  // the loop checks any answer, so the file and the folder have to exist by then.
  common::FileHandle file;
  struct Case {
    const char* what;
    int error;  // what the call answered
    int expected;
  } cases[] = {
      {"reading a missing file", common::openForReading("missing.dat", file), ENOENT},
      {"reading in a missing folder", common::openForReading("nowhere/missing.dat", file), ENOENT},
      {"reading a folder", common::openForReading("folder", file), EISDIR},
      {"writing a folder", common::openForReadWrite("folder", file), EISDIR},
      {"creating over a file", common::createExclusive("player.dat", file), EEXIST},
      {"creating over a folder", common::createExclusive("folder", file), EEXIST},
      {"replacing from a missing file", common::replaceFile("missing.tmp", "player.dat"), ENOENT},
      {"removing a missing file", common::removeFile("missing.dat"), ENOENT},
  };
  for (const Case& k : cases) EXPECT_EQ(k.error, k.expected) << k.what << ": " << std::strerror(k.error);
  // No refused call may leave the shared handle open, and the checks below show that none of them
  // changed or made anything in the folder.
  EXPECT_FALSE(common::isOpen(file));
  EXPECT_EQ(readFile("player.dat"), "kept");
  EXPECT_EQ(folderNames(), (std::vector<std::string>{"folder", "player.dat"}));
  EXPECT_EQ(common::removeFile("player.dat"), 0);
  EXPECT_EQ(folderNames(), std::vector<std::string>{"folder"});
}

// On Windows the names go to the system as UTF-16: a name in UTF-8 is the same name there.
TEST_F(FileIo, NamesAreUtf8) {
  const std::string name = "v\xC3\xB8rlane-\xC3\xBC.dat";
  common::FileHandle file;
  ASSERT_EQ(common::createExclusive(name, file), 0);
  EXPECT_EQ(common::closeFile(file), 0);
  // The name is looked up through std::filesystem and not through the layer. If the layer garbled
  // names alike when creating and opening, its own calls would still agree with each other.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(u8"v\u00F8rlane-\u00FC.dat")));
#ifdef _WIN32
  // C3 opens a sequence of two bytes, but 28 is a plain bracket and cannot continue it.
  EXPECT_EQ(common::openForReading("\xC3\x28.dat", file), EILSEQ) << "bytes that are no UTF-8 name no file";
#endif
}

// What a writer that replaces a file asks: what the old file is, a write in place from its
// start, the folder's names, and whether the system itself matches names in any case.
TEST_F(FileIo, WhatAReplacingWriterAsks) {
  common::FileHandle file;
  // The flag says whether a missing file may be created: false reports ENOENT, true makes the
  // file.
  EXPECT_EQ(common::openAnyForWriting("report.lst", false, file), ENOENT) << "nothing is created unasked";
  ASSERT_EQ(common::openAnyForWriting("report.lst", true, file), 0);
  common::FileInfo info;
  ASSERT_EQ(common::fileInfo(file, info), 0);
  EXPECT_TRUE(info.regular);
  // The count of hard links matters to a writer that replaces by rename: the other names of a
  // linked file would keep the old contents.
  EXPECT_EQ(info.links, 1);
  // writeNext takes no offset. The open handle keeps the position, so the two lines follow each
  // other.
  EXPECT_EQ(common::writeNext(file, "Scroll #001\r\n"), 0);
  EXPECT_EQ(common::writeNext(file, "Scroll #002\r\n"), 0) << "goes on where the first ended";
  EXPECT_EQ(common::closeFile(file), 0);
  EXPECT_EQ(readFile("report.lst"), "Scroll #001\r\nScroll #002\r\n");

  ASSERT_EQ(common::openForReading("report.lst", file), 0);
  // Each line has exactly 13 bytes with its CR and LF, so every read yields one whole line.
  std::string piece(13, '?');
  size_t got = 0;
  EXPECT_EQ(common::readNext(file, piece.data(), piece.size(), got), 0);
  EXPECT_EQ(piece.substr(0, got), "Scroll #001\r\n");
  EXPECT_EQ(common::readNext(file, piece.data(), piece.size(), got), 0);
  EXPECT_EQ(piece.substr(0, got), "Scroll #002\r\n");
  // The end of the file is reported as success with a count of 0, so a reading loop has to test
  // the count as well as the answer.
  EXPECT_EQ(common::readNext(file, piece.data(), piece.size(), got), 0);
  EXPECT_EQ(got, 0u) << "the end";
  EXPECT_EQ(common::closeFile(file), 0);

  std::filesystem::create_directory("rooms");
  std::vector<std::string> names;
  ASSERT_EQ(common::folderNames(".", names), 0);
  // The layer's folderNames fills a list and returns an error number, unlike the test helper of
  // the same name. Its order is not relied on, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"report.lst", "rooms"}));
  EXPECT_EQ(common::folderNames("missing", names), ENOENT);
  EXPECT_TRUE(common::isRegularFile("report.lst"));
  EXPECT_FALSE(common::isRegularFile("rooms"));
  EXPECT_FALSE(common::isRegularFile("missing.lst"));
  // The file exists in small letters only. It is found under capitals just where the system
  // ignores case, and namesIgnoreCase has to agree with what the folder really does.
  EXPECT_EQ(common::isRegularFile("REPORT.LST"), common::namesIgnoreCase());
#ifdef _WIN32
  EXPECT_TRUE(common::namesIgnoreCase());
#endif

  std::string target;
  EXPECT_EQ(common::followLinks("report.lst", target), 0);
  EXPECT_EQ(target, "report.lst") << "a plain file stands for itself";
}

TEST_F(FileIo, APlantedLinkOrPipeIsNeverFollowedOrWaitedFor) {
#ifdef _WIN32
  GTEST_SKIP() << "links and pipes in a folder are POSIX's; Windows makes links only with privileges";
#else
  // One link leads to an existing file and the other to a missing one, as following them would do
  // different harm: the first would open outside.dat for writing, the second would create
  // nowhere.dat.
  writeFile("outside.dat", "outside");
  ASSERT_EQ(::symlink("outside.dat", "linked.tmp"), 0);
  ASSERT_EQ(::symlink("nowhere.dat", "dangling.tmp"), 0);
  ASSERT_EQ(::mkfifo("pipe.ans", 0600), 0);
  common::FileHandle file;
  EXPECT_EQ(common::createExclusive("linked.tmp", file), EEXIST);
  EXPECT_EQ(common::createExclusive("dangling.tmp", file), EEXIST);
  // Opening a pipe for reading normally waits until a writer comes. There is none here, so a
  // waiting open would hang the test instead of returning ENODEV.
  EXPECT_EQ(common::openForReading("pipe.ans", file), ENODEV);
  EXPECT_EQ(common::openForReadWrite("pipe.ans", file), ENODEV);
  EXPECT_FALSE(common::isOpen(file));
  EXPECT_EQ(readFile("outside.dat"), "outside");
  EXPECT_FALSE(std::filesystem::exists("nowhere.dat"));
#endif
}

// A folder held open is where its files are made and renamed, wherever it is moved after
// the opening; whether it lies inside another is asked of where it stands now.
TEST_F(FileIo, AHeldFolderStaysTheFolderItWasWhenMoved) {
  ASSERT_TRUE(std::filesystem::create_directories("game/data"));
  ASSERT_TRUE(std::filesystem::create_directory("elsewhere"));
  common::FolderHandle game, data;
  ASSERT_EQ(common::openFolder("game", game), 0);
  ASSERT_EQ(common::openFolder("game/data", data), 0);
  bool inside = false;
  EXPECT_EQ(common::folderLiesIn(data, game, inside), 0);
  EXPECT_TRUE(inside);
  // A folder counts as lying in itself.
  EXPECT_EQ(common::folderLiesIn(game, game, inside), 0);
  EXPECT_TRUE(inside);
  common::FileHandle file;
  ASSERT_EQ(common::createExclusiveIn(data, "made.tmp", file), 0);
  EXPECT_EQ(common::writeNext(file, "made"), 0);
  common::closeFile(file);
  // The held folder refuses a name already in use, just as createExclusive does for a path.
  EXPECT_EQ(common::createExclusiveIn(data, "made.tmp", file), EEXIST);
#ifndef _WIN32
  // Moved out of the game folder, and a link put in its place: the held folder is the moved
  // one, no longer inside, and its files go on being found there.
  ASSERT_EQ(::rename("game/data", "elsewhere/data"), 0);
  // The link's target is read from the folder that holds the link, so ../elsewhere/data leads from
  // game to the moved folder. The path game/data still reaches it, yet the answer below must go by
  // where it really stands.
  ASSERT_EQ(::symlink("../elsewhere/data", "game/data"), 0);
  EXPECT_EQ(common::folderLiesIn(data, game, inside), 0);
  EXPECT_FALSE(inside);
  EXPECT_EQ(common::folderLiesIn(game, data, inside), 0);
  EXPECT_FALSE(inside);
  // Both names are relative to the held folder, so the file turns up under elsewhere/data without
  // any path being opened again.
  EXPECT_EQ(common::renameIn(data, "made.tmp", "made.dat"), 0);
  EXPECT_EQ(readFile("elsewhere/data/made.dat"), "made");
  EXPECT_EQ(common::removeIn(data, "made.dat"), 0);
  EXPECT_FALSE(std::filesystem::exists("elsewhere/data/made.dat"));
#endif
  common::closeFolder(data);
  common::closeFolder(game);
}

}  // namespace
