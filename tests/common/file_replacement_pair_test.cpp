// Two files replaced as a set on the in-place path (each with other hard links, as a
// door's folder that links the game's files), made to fail at each of its write steps: by
// the file size limit in a child process, and by a full memory disk. Afterwards the set is
// both old or both new, byte for byte, under every name. And root refuses to write over a
// hard-linked file of another user.
#include "common/files/file_replacement.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "common/files/file_failure.h"
#include "common/files/signal_hold.h"
#include "support/replacement_leftovers.h"
#include "support/screen_checks.h"
#include "support/small_disk.h"

namespace {

using testing_support::readFile;
using testing_support::writeFile;

#ifdef _WIN32
TEST(FileReplacementPair, InPlaceAtEveryFailurePoint) { GTEST_SKIP() << "hard links, limits and tmpfs are POSIX's"; }
#else

// The set: its old and new bytes, and whether each has a second name (in place) or not.
struct PairCase {
  const char* what;
  size_t oldFirst, newFirst, oldSecond, newSecond;
  bool secondLinked;   // false: the second goes by a temporary file and a rename
  long long limit;     // file size limit in bytes; -1 none
  bool replaced;       // the set ends new, else old
};

std::string bytesOf(char fill, size_t size) {
  std::string bytes(size, fill);
  for (size_t i = 79; i < size; i += 80) bytes[i] = '\n';
  return bytes;
}

// The set made in `folder`, each file with a second name in folder/door.
void makeSet(const std::string& folder, const PairCase& k) {
  ::mkdir((folder + "/door").c_str(), 0755);
  writeFile(folder + "/report.lst", bytesOf('r', k.oldFirst));
  writeFile(folder + "/linkscrl.dat", bytesOf('l', k.oldSecond));
  ASSERT_EQ(::link((folder + "/report.lst").c_str(), (folder + "/door/report.lst").c_str()), 0);
  if (k.secondLinked) {
    ASSERT_EQ(::link((folder + "/linkscrl.dat").c_str(), (folder + "/door/linkscrl.dat").c_str()), 0);
  }
}

// The replacement of the set, as a compile finishes it; true when it did.
bool replaceSet(const std::string& folder, const PairCase& k) {
  try {
    common::FileReplacement first = common::beginReplacement(folder + "/report.lst");
    common::FileReplacement second;
    try {
      second = common::beginReplacement(folder + "/linkscrl.dat");
      common::writeReplacement(first, bytesOf('R', k.newFirst));
      common::writeReplacement(second, bytesOf('L', k.newSecond));
      common::finishReplacements({&first, &second});
    } catch (...) {
      common::abandonReplacement(first);
      common::abandonReplacement(second);
      throw;
    }
  } catch (const common::FileFailure& failure) {
    std::fprintf(stderr, "%s\n", failure.message.c_str());
    return false;
  }
  return true;
}

// What a file holds, for a message: its size and its first and last bytes.
std::string shape(const std::string& bytes) {
  return std::to_string(bytes.size()) + " bytes" + (bytes.empty() ? "" : ", '" + bytes.substr(0, 1) + "' to '" + bytes.substr(bytes.size() - 2, 1) + "'");
}

void expectBytes(const std::string& path, const std::string& expected, const char* what) {
  const std::string actual = readFile(path);
  EXPECT_TRUE(actual == expected) << what << ": " << path << " holds " << shape(actual) << ", not " << shape(expected);
}

// The set as it must stand: both old or both new, under every name, and nothing left over.
void expectSet(const std::string& folder, const PairCase& k, bool replaced) {
  const std::string first = replaced ? bytesOf('R', k.newFirst) : bytesOf('r', k.oldFirst);
  const std::string second = replaced ? bytesOf('L', k.newSecond) : bytesOf('l', k.oldSecond);
  expectBytes(folder + "/report.lst", first, k.what);
  expectBytes(folder + "/door/report.lst", first, k.what);
  expectBytes(folder + "/linkscrl.dat", second, k.what);
  if (k.secondLinked) expectBytes(folder + "/door/linkscrl.dat", second, k.what);
  EXPECT_EQ(testing_support::replacementLeftovers(folder), std::vector<std::string>{}) << k.what;
}

class FileReplacementPair : public testing_support::InScratchDir {};

// The limit holds for the child alone, which ignores SIGXFSZ as the program does, so that
// a write past the limit fails with EFBIG instead of ending it midway.
TEST_F(FileReplacementPair, UnderAFileSizeLimitAtEveryWriteStep) {
  const PairCase cases[] = {
      {"the first file past the limit", 3000, 9000, 3000, 2000, true, 8192, false},
      {"the second file past the limit", 3000, 2000, 3000, 9000, true, 8192, false},
      {"an old file already past the limit, to be put back", 12000, 2000, 3000, 2000, true, 8192, false},
      {"the renamed file's temporary past the limit", 3000, 2000, 3000, 40000, false, 20000, false},
      {"both within the limit", 3000, 8000, 3000, 8192, true, 8192, true},
      {"the renamed file within it", 3000, 2000, 3000, 9000, false, 9000, true},
  };
  int n = 0;
  for (const PairCase& k : cases) {
    const std::string folder = "set" + std::to_string(++n);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    makeSet(folder, k);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      common::ignoreFileSizeSignal();
      const rlimit limit{static_cast<rlim_t>(k.limit), static_cast<rlim_t>(k.limit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::_exit(replaceSet(folder, k) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << k.what << ": ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), k.replaced ? 0 : 1) << k.what;
    expectSet(folder, k, k.replaced);
  }
}

// On a full disk the file that grows into a new page fails: the first, or the second after
// the first was written over (which must then be put back). A file that stays within its
// pages needs no room and is written.
TEST_F(FileReplacementPair, OnAFullDiskAtEveryWriteStep) {
  const PairCase cases[] = {
      {"the first file grows past the free room", 100, 9000, 100, 2000, true, -1, false},
      {"the second file grows past it, the first written", 100, 3000, 100, 9000, true, -1, false},
      {"the renamed file's temporary finds no room", 100, 3000, 100, 9000, false, -1, false},
      {"both stay within their pages", 4000, 3000, 4000, 4096, true, -1, true},
  };
  for (const PairCase& k : cases) {
    testing_support::SmallDisk disk = testing_support::mountSmallDisk("disk", 1024 * 1024);
    if (disk.path.empty()) GTEST_SKIP() << "no memory file system may be mounted here (needs root)";
    makeSet(disk.path, k);
    testing_support::fillSmallDisk(disk);
    EXPECT_EQ(replaceSet(disk.path, k), k.replaced) << k.what;
    ::unlink((disk.path + "/filler").c_str());
    expectSet(disk.path, k, k.replaced);
    testing_support::unmountSmallDisk(disk);
  }
}

// Where protected_hardlinks is off, anyone who may write the game folder can give a file of
// the system a second name there; root must not write over it in place.
TEST_F(FileReplacementPair, RootRefusesAHardLinkedFileOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user";
  constexpr uid_t nobody = 65534;
  ASSERT_EQ(::mkdir("system", 0755), 0);
  const std::string systemBytes = "root:x:0:0::/root:/bin/sh\n";
  writeFile("system/passwd", systemBytes);
  ASSERT_EQ(::chown("system/passwd", nobody, nobody), 0);
  ASSERT_EQ(::link("system/passwd", "linkscrl.dat"), 0);
  std::string refused;
  try {
    common::FileReplacement file = common::beginReplacement("linkscrl.dat");
    common::writeReplacement(file, "new\r\n");
    common::finishReplacements({&file});
  } catch (const common::FileFailure& failure) {
    refused = failure.message;
    EXPECT_EQ(failure.error, EPERM);
  }
  EXPECT_NE(refused.find("linkscrl.dat: a file with other hard links that belongs to another user (65534)"),
            std::string::npos)
      << refused;
  EXPECT_EQ(readFile("system/passwd"), systemBytes);
  // A file of its own with a second name is written in place, under both names.
  ASSERT_EQ(::chown("system/passwd", 0, 0), 0);
  common::FileReplacement file = common::beginReplacement("linkscrl.dat");
  common::writeReplacement(file, "new\r\n");
  common::finishReplacements({&file});
  EXPECT_EQ(readFile("system/passwd"), "new\r\n");
}

#endif  // _WIN32

}  // namespace
