// The link file and the report: number forms, line layouts, the header, the writer's
// replace-at-the-end behaviour and the reading rule.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "common/files/file_failure.h"
#include "compiler/link_file.h"
#include "support/replacement_leftovers.h"
#include "support/screen_checks.h"

namespace {

using compiler::ScrollLink;
using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;

// What a run puts before its links, byte for byte. None of these lines ends in three digits, so a
// search for a clue number can't hit the header.
const std::string headerBytes =
    "Link Scrolls/room data file\r\nRRRrrcc###\r\nooooooo\r\nooowwll\r\nmmm----\r\n";
// Expected from replacementLeftovers once a run has been closed or abandoned.
const std::vector<std::string> noFiles;
console::Console headless = console::headlessConsole();

// One run that finds the two links below, and what it leaves in both files.
void runWithTwoLinks() {
  // The order of a run: create, write each link, close. The files in the folder take their new
  // contents at the close. A FileFailure passes through to the caller, which runAsOrdinaryUser
  // relies on.
  compiler::LinkFiles files = compiler::createLinkFiles(headless);
  compiler::writeLink(files, {7, 5, 12, 1});
  compiler::writeLink(files, {100, 13, 40, 2});
  compiler::closeLinkFiles(headless, files);
}
// Each line is room (3 digits), row (2), column (2) and clue (3) without separators: {7, 5, 12, 1}
// becomes 007 05 12 001. The report has the same links in the same order, but no header.
const std::string twoLinks = headerBytes + "0070512001\r\n1001340002\r\n";
const std::string twoReportLines =
    "Scroll #001 - Room#: 007.ans at [05,12]\r\nScroll #002 - Room#: 100.ans at [13,40]\r\n";

// Too large a number loses its leading digits instead of widening the field, so 32767 at width 3
// becomes "767". The lines keep their fixed layout that way.
TEST(LinkFormats, ZeroPaddedKeepsTheLastDigits) {
  struct Case { long long n; int width; const char* expected; } cases[] = {
      {7, 3, "007"}, {12, 2, "12"}, {100, 3, "100"}, {0, 3, "000"}, {1000, 3, "000"},
      {1001, 3, "001"}, {1234, 3, "234"}, {5, 2, "05"}, {32767, 3, "767"}};
  for (const Case& k : cases) EXPECT_EQ(compiler::zeroPadded(k.n, k.width), k.expected) << k.n << " width " << k.width;
}

TEST(LinkFormats, RoomFileNames) {
  EXPECT_EQ(compiler::roomFileName(0), "000.ans");
  EXPECT_EQ(compiler::roomFileName(7), "007.ans");
  EXPECT_EQ(compiler::roomFileName(100), "100.ans");
}

// Clues 1 and 1001 both end in 001, and clue 1000 ends in 000: only the last three digits of a
// clue number reach either file.
TEST(LinkFormats, LinkAndReportLines) {
  struct Case { ScrollLink link; const char* line; const char* report; } cases[] = {
      {{7, 5, 12, 1}, "0070512001", "Scroll #001 - Room#: 007.ans at [05,12]"},
      {{0, 1, 1, 2}, "0000101002", "Scroll #002 - Room#: 000.ans at [01,01]"},
      {{100, 13, 40, 27}, "1001340027", "Scroll #027 - Room#: 100.ans at [13,40]"},
      {{55, 3, 9, 1000}, "0550309000", "Scroll #000 - Room#: 055.ans at [03,09]"},
      {{55, 3, 9, 1001}, "0550309001", "Scroll #001 - Room#: 055.ans at [03,09]"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(compiler::linkLine(k.link), k.line) << "clue " << k.link.clueNumber;
    EXPECT_EQ(compiler::reportLine(k.link), k.report) << "clue " << k.link.clueNumber;
    // The length holds for every case, since each number in the line has a fixed width.
    EXPECT_EQ(compiler::reportLine(k.link).size(), 39u);
  }
}

// The fixture has the same name as the struct compiler::LinkFiles, so the tests below must write
// the struct with its namespace. The bare relative file names in them refer to the scratch folder.
class LinkFiles : public testing_support::InScratchDir {};

// Both old files must give way even when nothing was found: the link file shrinks to its header
// and the report to zero bytes, so no link of an earlier run survives.
TEST_F(LinkFiles, ARunWithoutLinksLeavesTheHeaderAndAnEmptyReport) {
  writeFile("linkscrl.dat", "old contents\r\n");
  writeFile("report.lst", "old report\r\n");
  compiler::LinkFiles files = compiler::createLinkFiles(headless);
  compiler::closeLinkFiles(headless, files);
  EXPECT_EQ(readFile("linkscrl.dat"), headerBytes);
  EXPECT_EQ(readFile("report.lst"), "");
  EXPECT_EQ(testing_support::replacementLeftovers("."), noFiles);
}

TEST_F(LinkFiles, LinksGoToBothFilesInOrder) {
  runWithTwoLinks();
  EXPECT_EQ(readFile("linkscrl.dat"), twoLinks);
  EXPECT_EQ(readFile("report.lst"), twoReportLines);
}

TEST_F(LinkFiles, OldFilesStayWholeUntilTheRunCloses) {
  writeFile("linkscrl.dat", headerBytes + "0000101001\r\n");
  writeFile("report.lst", "Scroll #001 - Room#: 000.ans at [01,01]\r\n");
  compiler::LinkFiles files = compiler::createLinkFiles(headless);
  // This link would read 0030205001, which differs from the old 0000101001 for the same clue, so
  // the checks below can tell which run a reader sees.
  compiler::writeLink(files, {3, 2, 5, 1});
  // Cut off here: what a reader sees is still the previous run.
  EXPECT_EQ(readFile("linkscrl.dat"), headerBytes + "0000101001\r\n");
  // findLink reads the file in the folder, not the open run, so it still answers with the previous
  // run's line.
  EXPECT_EQ(compiler::findLink("001"), "0000101001");
  // The other way to end a run: the new contents are dropped, both old files stay as they were and
  // nothing is left beside them.
  compiler::abandonLinkFiles(files);
  EXPECT_EQ(readFile("linkscrl.dat"), headerBytes + "0000101001\r\n");
  EXPECT_EQ(readFile("report.lst"), "Scroll #001 - Room#: 000.ans at [01,01]\r\n");
  EXPECT_EQ(testing_support::replacementLeftovers("."), noFiles);
}

TEST_F(LinkFiles, ASecondRunLeavesNothingOfTheFirst) {
  compiler::LinkFiles first = compiler::createLinkFiles(headless);
  // Three links first and one afterwards: the second run's files are shorter, so any tail of the
  // first run that wasn't cut off would show up in the comparison.
  for (int n = 1; n <= 3; ++n) compiler::writeLink(first, {1, n, 1, n});
  compiler::closeLinkFiles(headless, first);
  compiler::LinkFiles second = compiler::createLinkFiles(headless);
  compiler::writeLink(second, {2, 1, 1, 1});
  compiler::closeLinkFiles(headless, second);
  EXPECT_EQ(readFile("linkscrl.dat"), headerBytes + "0020101001\r\n");
  EXPECT_EQ(readFile("report.lst"), "Scroll #001 - Room#: 002.ans at [01,01]\r\n");
}

// The existing file is matched without regard to case and keeps its spelling. The report, which
// has no old file to follow, gets its lower-case name.
TEST_F(LinkFiles, AnUpperCaseLinkFileIsReplacedUnderItsOwnName) {
  writeFile("LINKSCRL.DAT", "old\r\n");
  compiler::LinkFiles files = compiler::createLinkFiles(headless);
  compiler::closeLinkFiles(headless, files);
  EXPECT_EQ(readFile("LINKSCRL.DAT"), headerBytes);
  // Compares the whole folder listing, since on a case-sensitive file system a linkscrl.dat could
  // otherwise appear beside the old file unnoticed.
  EXPECT_EQ(testing_support::folderNames(), (std::vector<std::string>{"LINKSCRL.DAT", "report.lst"})) << "no second link file";
}

TEST_F(LinkFiles, FindLinkTakesTheFirstLineEndingInTheKey) {
  std::string five = headerBytes;
  // Each link has its own room, row and column, so a wrong line can't pass for the right one: n =
  // 5 gives 015 05 10 005.
  for (int n = 1; n <= 5; ++n) five += compiler::linkLine({10 + n, n, 2 * n, n}) + "\r\n";
  writeFile("linkscrl.dat", five);
  EXPECT_EQ(compiler::findLink("005"), "0150510005");  // line 10 of the file
  EXPECT_EQ(compiler::findLink("001"), "0110102001");
  EXPECT_EQ(compiler::findLink("006"), std::nullopt);

  // Two lines for one clue: the earlier one wins, and the later one is never returned.
  writeFile("linkscrl.dat", headerBytes + "0010101007\r\n0020202007\r\n");
  EXPECT_EQ(compiler::findLink("007"), "0010101007");

  writeFile("linkscrl.dat", headerBytes);
  EXPECT_EQ(compiler::findLink("001"), std::nullopt);
  EXPECT_EQ(compiler::findLink("---"), "mmm----");  // header lines are read like any other
}

// The key is compared with the end of the item, not of the raw line. That is why 999 after a comma
// isn't found, while the quoted item is matched by its 004 although more text follows the closing
// quote.
TEST_F(LinkFiles, FindLinkReadsEachLineAsOneItem) {
  struct Case { const char* file; const char* key; std::optional<std::string> expected; } cases[] = {
      {"   0010101003  \r\n", "003", "0010101003"},        // blanks around the line dropped
      {"0010101003,999\r\n", "003", "0010101003"},        // a comma ends the item
      {"0010101003,999\r\n", "999", std::nullopt},
      {"\"00101,01004\" x\r\n", "004", "00101,01004"},    // a quoted item keeps its comma
      {"0010101005", "005", "0010101005"},                // no line end after the last line
      {"0010101006\n", "006", "0010101006"},              // a bare line feed ends a line too
      {"06\r\n", "006", std::nullopt},                    // too short to end in the key
  };
  for (const Case& k : cases) {
    writeFile("linkscrl.dat", k.file);
    EXPECT_EQ(compiler::findLink(k.key), k.expected) << "file " << k.file << " key " << k.key;
  }
}

TEST_F(LinkFiles, FindLinkReadsFilesAsATextEditorWritesThem) {
  const std::string header = "Link Scrolls/room data file";
  // A Ctrl-Z ends the file for the reader, even directly behind a line's last digit. Where digits
  // follow it, the literal is split in two, because a hex escape would otherwise take them in as
  // part of itself.
  struct Case { const char* what; std::string file; const char* key; std::optional<std::string> expected; } cases[] = {
      {"Ctrl-Z after the last line", header + "\r\n0010101001\r\n\x1a", "001", "0010101001"},
      {"nothing after a Ctrl-Z is read", header + "\r\n0010101001\r\n\x1a" "0020202002\r\n", "002", std::nullopt},
      {"Ctrl-Z right after a line", header + "\r\n0010101001\x1a", "001", "0010101001"},
      {"no line end at the end", header + "\r\n0010101001\r\n0020202002", "002", "0020202002"},
      {"CR only, a middle line", header + "\r0010101001\r0020202002\r", "001", "0010101001"},
      {"CR only, the last line", header + "\r0010101001\r0020202002\r", "002", "0020202002"},
      {"LF only", header + "\n0010101001\n0020202002\n", "002", "0020202002"},
      {"all three mixed, empty lines", header + "\r\n\r\r\n\n0010101001\r0020202002\n0030303003\r\n", "003", "0030303003"},
  };
  for (const Case& k : cases) {
    writeFile("linkscrl.dat", k.file);
    EXPECT_EQ(compiler::findLink(k.key), k.expected) << k.what;
  }
}

// A missing link file is an ordinary "not found", not a failure, and looking for a clue must not
// leave an empty file behind.
TEST_F(LinkFiles, FindLinkInANewGameFindsNothingAndCreatesNothing) {
  EXPECT_EQ(compiler::findLink("001"), std::nullopt);
  EXPECT_FALSE(fileExists("linkscrl.dat"));
}

TEST_F(LinkFiles, FindLinkReadsPastItsReadingPiece) {
  // The wanted line across the end of the first 16 KB read.
  std::string file = headerBytes;
  while (file.size() < 16 * 1024) file += "0010101999\r\n";
  // The loop ran to at least 16384 bytes, so this only cuts. The \r\n added next ends the broken
  // filler line at 16381, and the wanted line starts there: its first three characters fall before
  // the 16384 boundary and the other seven after it. The filler's clue is 999, so it can't match
  // 042.
  file.resize(16 * 1024 - 5);
  file += "\r\n0020202042\r\n";
  writeFile("linkscrl.dat", file);
  EXPECT_EQ(compiler::findLink("042"), "0020202042");
}

#ifndef _WIN32
// Opening a FIFO for reading normally waits for a writer, and here there is none. findLink has to
// refuse it with a FileFailure instead of waiting.
TEST_F(LinkFiles, FindLinkRefusesAPipeAtOnce) {
  ASSERT_EQ(::mkfifo("linkscrl.dat", 0644), 0);
  ::alarm(30);  // a reader stuck in opening the FIFO ends the test here
  EXPECT_THROW(compiler::findLink("001"), common::FileFailure);
  ::alarm(0);
}
#endif

// --- both files together ------------------------------------------------------------------
// What one replaced file keeps (mode, owner, links) is tested in
// tests/common/file_replacement_test.cpp.

#ifdef _WIN32
TEST_F(LinkFiles, AFolderThatTakesNoNewFilesHasItsFilesRewrittenInPlace) {
  GTEST_SKIP() << "folders closed to new files are POSIX's";
}
#else

// A run in `folder`, made in a child process by a user who is not root (root may add files
// to any folder): "done", or the message of the run's file failure.
std::string runAsOrdinaryUser(const char* folder) {
  int ends[2] = {-1, -1};
  if (::pipe(ends) != 0) return "no pipe";
  // The change of folder and user happens in the child alone, so the test process keeps its own
  // folder and its rights for the checks and the clean-up afterwards.
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::string outcome = "done";
    // The group is changed before the user, because a process that has given up root may no longer
    // change its group. A process that isn't root skips both and runs as the user it already is.
    if (::chdir(folder) != 0 || (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))) {
      outcome = "could not become an ordinary user";
    } else {
      // An exception can't cross from one process to the other, so the failure goes back as its
      // message through the pipe. The child then leaves by _exit, without running the test
      // program's own exit handlers a second time.
      try {
        runWithTwoLinks();
      } catch (const common::FileFailure& failure) {
        outcome = failure.message;
      }
    }
    (void)!::write(ends[1], outcome.data(), outcome.size());
    ::_exit(0);
  }
  ::close(ends[1]);
  // The parent has just closed its copy of the write end; with that still open, the loop below
  // would never meet the end of the pipe. Reading before waitpid also means the child can't get
  // stuck on a full pipe.
  std::string outcome;
  char buffer[256];
  ssize_t got = 0;
  while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0) outcome.append(buffer, static_cast<size_t>(got));
  ::close(ends[0]);
  ::waitpid(pid, nullptr, 0);
  return outcome;
}

TEST_F(LinkFiles, AFolderThatTakesNoNewFilesHasItsFilesRewrittenInPlace) {
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::chmod(".", 0711), 0);  // the ordinary user passes through the scratch folder
  ASSERT_EQ(::mkdir("game", 0755), 0);
  writeFile("game/linkscrl.dat", "old links\r\n");
  writeFile("game/report.lst", "old report\r\n");
  for (const char* name : {"game", "game/linkscrl.dat", "game/report.lst"}) {
    // Only root needs to hand the files over, so that the child, as an ordinary user, may write to
    // them. Without root the test already owns everything it made.
    if (root) {
      ASSERT_EQ(::chown(name, 65534, 65534), 0);
    }
  }
  // Without write permission on the folder, no file can be added, renamed or removed there, but
  // the contents of existing writable files can still change. It comes last because the files
  // above had to be made first.
  ASSERT_EQ(::chmod("game", 0555), 0);
  EXPECT_EQ(runAsOrdinaryUser("game"), "done");
  EXPECT_EQ(readFile("game/linkscrl.dat"), twoLinks);
  EXPECT_EQ(readFile("game/report.lst"), twoReportLines);
  EXPECT_EQ(testing_support::replacementLeftovers("game"), noFiles);

  // A file missing there cannot be made: the message names it, and the other file stays
  // as it was.
  ASSERT_EQ(::chmod("game", 0755), 0);
  // Removing a file needs write permission on its folder, hence the 0755 just before. The link
  // file gets its old contents back, so that a rewrite by the next run would be seen.
  std::remove("game/report.lst");
  writeFile("game/linkscrl.dat", "old links\r\n");
  ASSERT_EQ(::chmod("game", 0555), 0);
  EXPECT_EQ(runAsOrdinaryUser("game"), "report.lst: Permission denied");
  // The link file could have been rewritten on its own, yet it must not be: a run that can't
  // produce both files changes neither.
  EXPECT_EQ(readFile("game/linkscrl.dat"), "old links\r\n");
  // Opens the folder again, so that a user who isn't root can remove what is in it.
  ASSERT_EQ(::chmod("game", 0755), 0);
}

#endif  // _WIN32

}  // namespace
