// clue.dat beside a live board: other processes append clues and hold records while the
// Scroll Editor's code reads and writes. Appends land at the true end, a node's lock keeps
// a write out until it lets go, and a saved edit changes only the lines the operator
// changed. The processes are waited for by what they say, never by time.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scrolls/clue_file.h"
#include "support/record_locker.h"
#include "support/screen_checks.h"

namespace {

using common::WriteOutcome;
using scrolls::ClueRecord;
using testing_support::readFile;
using testing_support::writeFile;

#ifdef _WIN32
// Keeps a visible, skipped test on Windows, where the suite below is not compiled.
TEST(ClueLiveBoard, RealProcesses) { GTEST_SKIP() << "the stand-in game node takes POSIX locks"; }
#else

ClueRecord clueSaying(const std::string& first) {
  ClueRecord clue;
  clue.line1 = scrolls::fitClueLine(first);
  clue.line2 = scrolls::fitClueLine("second line");
  clue.line3 = scrolls::fitClueLine("third line");
  clue.line4 = scrolls::fitClueLine("fourth line");
  return clue;
}

// Every test starts from a clue.dat of two records, "one" and "two", 320 bytes in all. The fixture
// keeps one locker process at a time; a test that needs a second must finish the first before
// starting it.
class ClueLiveBoard : public testing_support::InScratchDir {
 protected:
  void SetUp() override {
    // The base class goes first: clue.dat is a relative name and has to land in the scratch
    // folder.
    InScratchDir::SetUp();
    writeFile("clue.dat", scrolls::encodeClue(clueSaying("one")) + scrolls::encodeClue(clueSaying("two")));
  }
  void TearDown() override {
    // Finished here as well, since a failed ASSERT leaves a test early with the locker still
    // holding its lock. It must be gone before the folder is cleaned up.
    testing_support::finishLocker(locker);
    InScratchDir::TearDown();
  }
  // Reads the disk directly and not through a ClueFile, so a check sees what was stored, not what
  // the editor's code remembers. Record 2 starts at byte (2 - 1) * 160 = 160.
  static ClueRecord clueAt(int n) {
    return scrolls::decodeClue(readFile("clue.dat").substr(static_cast<size_t>(n - 1) * 160, 160));
  }
  testing_support::LockerProcess locker;
};

TEST_F(ClueLiveBoard, TwoAddsAtOnceAppendEveryClue) {
  constexpr int each = 100;
  // Both children wait at this line until it is released, so that their appends overlap rather
  // than run one after the other.
  testing_support::StartLine line = testing_support::makeStartLine();
  std::vector<pid_t> children;
  for (const char* name : {"first", "second"}) {
    children.push_back(testing_support::startChild(line, [name] {
      // One Add's opening each, as the Scroll Editor opens the file for one Add: the count
      // at the opening is already behind when the other process appends.
      for (int k = 1; k <= each; ++k) {
        scrolls::ClueFile file;
        const int count = scrolls::openClueFile(file);
        // count + 1 asks for an append, not for a fixed place. If the other process has appended
        // since the opening, the clue must still go to the true end instead of over the other's
        // record.
        const scrolls::ClueWrite write = scrolls::writeClue(file, count + 1, clueSaying(name + std::to_string(k)));
        scrolls::closeClueFile(file);
        // A child reports failure through its exit status, which the parent compares with 0.
        if (write.outcome != WriteOutcome::Written) return 1;
      }
      return 0;
    }));
  }
  testing_support::releaseStartLine(line);
  for (const pid_t child : children) EXPECT_EQ(testing_support::waitForChild(child), 0);
  const std::string bytes = readFile("clue.dat");
  // Two records from the start and 100 from each child: 202 * 160 = 32320 bytes. A clue written
  // over another would leave the file shorter.
  ASSERT_EQ(bytes.size(), (2u + 2 * each) * 160);
  std::set<std::string> firstLines;
  for (size_t at = 2 * 160; at < bytes.size(); at += 160) firstLines.insert(scrolls::decodeClue(bytes.substr(at, 160)).line1);
  // The length alone would not show a clue stored twice and another lost; 200 different first
  // lines do.
  EXPECT_EQ(firstLines.size(), 2u * each) << "every clue once";
}

TEST_F(ClueLiveBoard, AnAddWaitsForTheEndANodeHolds) {
  scrolls::ClueFile file;
  const int count = scrolls::openClueFile(file);
  // Locks from byte 320, the end of the file. In a POSIX lock a length of 0 reaches to the end
  // however far the file grows, so the place of the next record is covered.
  locker = testing_support::startLocker({"hold", "clue.dat", "320", "0"});
  ASSERT_TRUE(testing_support::waitForLine(locker, "locked"));
  // noLockWait makes the write report Busy at once instead of waiting for a locker that this same
  // test has yet to finish.
  EXPECT_EQ(scrolls::writeClue(file, count + 1, clueSaying("three"), common::noLockWait).outcome, WriteOutcome::Busy);
  EXPECT_EQ(readFile("clue.dat").size(), 320u) << "nothing written";
  ASSERT_EQ(testing_support::finishLocker(locker), 0);
  // Meanwhile a node appended one of its own: the Add goes behind it.
  locker = testing_support::startLocker({"append", "clue.dat", "160", "1", "node"});
  ASSERT_TRUE(testing_support::waitForLine(locker, "appended"));
  // count is still 2 from the opening, so this asks for record 3, which the node has taken by now.
  // The clue is stored as record 4, and the result carries that number.
  const scrolls::ClueWrite write = scrolls::writeClue(file, count + 1, clueSaying("three"), common::noLockWait);
  scrolls::closeClueFile(file);
  EXPECT_EQ(write.outcome, WriteOutcome::Written);
  EXPECT_EQ(write.number, 4);
  EXPECT_EQ(clueAt(3).line1, scrolls::fitClueLine("node 1").substr(0, 40));
  EXPECT_EQ(clueAt(4).line1, scrolls::fitClueLine("three"));
}

// The writer compares the clue as first read with the edited one, line by line. A line that is
// equal in both was not touched by the operator and keeps what the disk holds now.
TEST_F(ClueLiveBoard, ASavedEditChangesOnlyTheLinesTheOperatorChanged) {
  const struct {
    const char* what;
    const char* there;  // line 2 on the disk meanwhile; null: unchanged
    const char* here;   // line 1 as the operator typed it; null: unchanged
    const char* line1;
    const char* line2;
  } cases[] = {
      {"changed here", nullptr, "edited", "edited", "second line"},
      {"changed there", "the game's", nullptr, "two", "the game's"},
      {"changed in both, other lines", "the game's", "edited", "edited", "the game's"},
  };
  for (const auto& k : cases) {
    writeFile("clue.dat", scrolls::encodeClue(clueSaying("one")) + scrolls::encodeClue(clueSaying("two")));
    scrolls::ClueFile file;
    scrolls::openClueFile(file);
    ClueRecord original;
    ASSERT_EQ(scrolls::readClue(file, 2, original), common::LockResult::Held);
    if (k.there != nullptr) {
      ClueRecord changed = original;
      changed.line2 = scrolls::fitClueLine(k.there);
      writeFile("clue.dat", scrolls::encodeClue(clueSaying("one")) + scrolls::encodeClue(changed));
    }
    ClueRecord edited = original;
    if (k.here != nullptr) edited.line1 = scrolls::fitClueLine(k.here);
    const scrolls::ClueWrite write = scrolls::writeClueChanges(file, 2, original, edited);
    scrolls::closeClueFile(file);
    EXPECT_EQ(write.outcome, WriteOutcome::Written) << k.what;
    EXPECT_EQ(clueAt(2).line1, scrolls::fitClueLine(k.line1)) << k.what;
    EXPECT_EQ(clueAt(2).line2, scrolls::fitClueLine(k.line2)) << k.what;
    EXPECT_EQ(write.clue.line2, scrolls::fitClueLine(k.line2)) << k.what << ": the editor holds the clue as stored";
  }
}

TEST_F(ClueLiveBoard, AClueANodeHoldsIsNeitherReadNorWritten) {
  // Byte 160, length 160: exactly record 2, which leaves record 1 free.
  locker = testing_support::startLocker({"hold", "clue.dat", "160", "160"});
  ASSERT_TRUE(testing_support::waitForLine(locker, "locked"));
  scrolls::ClueFile file;
  scrolls::openClueFile(file);
  ClueRecord clue = clueSaying("untouched");
  EXPECT_EQ(scrolls::readClue(file, 2, clue, common::noLockWait), common::LockResult::Busy);
  // A read that ends in Busy leaves the caller's clue as it was.
  EXPECT_EQ(clue.line1, scrolls::fitClueLine("untouched"));
  EXPECT_EQ(scrolls::writeClueChanges(file, 2, clueSaying("two"), clueSaying("edited"), common::noLockWait).outcome,
            WriteOutcome::Busy);
  EXPECT_EQ(scrolls::readClue(file, 1, clue, common::noLockWait), common::LockResult::Held) << "record 1 is free";
  ASSERT_EQ(testing_support::finishLocker(locker), 0);
  // The same call that was refused above succeeds once the locker has ended, without reopening the
  // file.
  EXPECT_EQ(scrolls::writeClueChanges(file, 2, clueSaying("two"), clueSaying("edited"), common::noLockWait).outcome,
            WriteOutcome::Written);
  scrolls::closeClueFile(file);
  EXPECT_EQ(clueAt(2).line1, scrolls::fitClueLine("edited"));
}

#endif  // _WIN32

}  // namespace
