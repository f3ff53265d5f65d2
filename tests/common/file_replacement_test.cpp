// The safe replacement of a file: what the new file keeps of the old one (mode, owner,
// symbolic and hard links), what it never touches (things planted under temporary names),
// and several files finished together or abandoned.
#include "common/files/file_replacement.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files/file_failure.h"
#include "support/replacement_leftovers.h"
#include "support/screen_checks.h"

namespace {

using testing_support::readFile;
using testing_support::writeFile;

const std::vector<std::string> noFiles;
const std::string newBytes = "new contents\r\n";

// What the replacement of game.dat may leave beside it.
std::vector<std::string> leftovers(const std::string& folder, const std::vector<std::string>& planted = {}) {
  return testing_support::replacementLeftovers(folder, planted, {"game.dat", "new.dat"});
}

class FileReplacement : public testing_support::InScratchDir {};

TEST_F(FileReplacement, TheOldFileStaysWholeUntilTheEndOrWhenAbandoned) {
  writeFile("game.dat", "old\r\n");
  common::FileReplacement file = common::beginReplacement("game.dat");
  // More than one piece, so part of it is in the temporary file already.
  const std::string large(common::replacementPieceBytes + 10, 'x');
  common::writeReplacement(file, large);
  EXPECT_EQ(readFile("game.dat"), "old\r\n");
  EXPECT_EQ(leftovers(".").size(), 1u);
  common::abandonReplacement(file);
  EXPECT_EQ(readFile("game.dat"), "old\r\n");
  EXPECT_EQ(leftovers("."), noFiles);

  file = common::beginReplacement("game.dat");
  common::writeReplacement(file, large);
  common::finishReplacements({&file});
  EXPECT_EQ(readFile("game.dat"), large);
  EXPECT_EQ(leftovers("."), noFiles);
}

TEST_F(FileReplacement, SeveralFilesFinishTogether) {
  writeFile("game.dat", "old one\r\n");
  common::FileReplacement first = common::beginReplacement("game.dat");
  common::FileReplacement second = common::beginReplacement("new.dat");
  common::writeReplacement(second, "second\r\n");
  common::writeReplacement(first, "first\r\n");
  EXPECT_EQ(readFile("game.dat"), "old one\r\n");
  EXPECT_FALSE(testing_support::fileExists("new.dat"));
  common::finishReplacements({&first, &second});
  EXPECT_EQ(readFile("game.dat"), "first\r\n");
  EXPECT_EQ(readFile("new.dat"), "second\r\n");
  EXPECT_EQ(leftovers("."), noFiles);
}

#ifdef _WIN32
TEST_F(FileReplacement, WhatTheReplacedFileKeeps) {
  GTEST_SKIP() << "owners, modes, symbolic links and FIFOs are POSIX's";
}
#else

// game.dat replaced by newBytes, in two writes.
void replaceGameFile() {
  common::FileReplacement file = common::beginReplacement("game.dat");
  common::writeReplacement(file, newBytes.substr(0, 4));
  common::writeReplacement(file, newBytes.substr(4));
  common::finishReplacements({&file});
}

struct FileFacts {
  bool exists = false;
  bool symlink = false;
  mode_t mode = 0;  // permission bits
  uid_t owner = 0;
  gid_t group = 0;
  ino_t inode = 0;
};

FileFacts factsOf(const std::string& path) {
  FileFacts facts;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return facts;
  facts.exists = true;
  facts.symlink = S_ISLNK(info.st_mode);
  facts.mode = info.st_mode & 07777;
  facts.owner = info.st_uid;
  facts.group = info.st_gid;
  facts.inode = info.st_ino;
  return facts;
}

TEST_F(FileReplacement, TheNewFilesKeepTheOldModeAndOwner) {
  const mode_t umaskBefore = ::umask(077);
  struct Case { const char* what; bool old; mode_t oldMode; mode_t expected; } cases[] = {
      {"group-writable, readable by all", true, 0664, 0664},
      {"read-only for others", true, 0640, 0640},
      {"no old file: the umask decides", false, 0, 0600},
  };
  // Only root may give the new file to another owner: then the old file's owner is kept.
  const bool root = ::geteuid() == 0;
  for (const Case& k : cases) {
    std::remove("game.dat");
    if (k.old) {
      writeFile("game.dat", "old\r\n");
      ASSERT_EQ(::chmod("game.dat", k.oldMode), 0);
      if (root) {
        ASSERT_EQ(::chown("game.dat", 1234, 5678), 0);
      }
    }
    replaceGameFile();
    const FileFacts facts = factsOf("game.dat");
    EXPECT_EQ(facts.mode, k.expected) << k.what;
    if (root && k.old) {
      EXPECT_EQ(facts.owner, 1234u) << k.what;
      EXPECT_EQ(facts.group, 5678u) << k.what;
    }
    EXPECT_EQ(readFile("game.dat"), newBytes) << k.what;
  }
  ::umask(umaskBefore);
}

TEST_F(FileReplacement, ALinkedFileIsReplacedAtItsTargetAndTheLinkStays) {
  ASSERT_EQ(::mkdir("shared", 0755), 0);
  ASSERT_EQ(::mkdir("shared/deeper", 0755), 0);
  struct Case { const char* what; const char* link; const char* target; } cases[] = {
      {"a relative link", "shared/game.dat", "shared/game.dat"},
      {"a link to a link", "shared/hop", "shared/deeper/game.dat"},
  };
  ASSERT_EQ(::symlink("deeper/game.dat", "shared/hop"), 0);
  for (const Case& k : cases) {
    std::remove("game.dat");
    writeFile(k.target, "old\r\n");
    ASSERT_EQ(::symlink(k.link, "game.dat"), 0);
    replaceGameFile();
    EXPECT_TRUE(factsOf("game.dat").symlink) << k.what;
    char pointsTo[256] = {};
    ASSERT_GT(::readlink("game.dat", pointsTo, sizeof pointsTo - 1), 0);
    EXPECT_STREQ(pointsTo, k.link) << k.what;
    EXPECT_EQ(readFile(k.target), newBytes) << k.what;
    for (const char* folder : {".", "shared", "shared/deeper"}) {
      EXPECT_EQ(leftovers(folder), noFiles) << k.what << " in " << folder;
    }
  }
}

// A pipe under the name would take the bytes away (or hold the run up): refused as no
// file, with a reader at its other end or without, and nothing is left beside it.
TEST_F(FileReplacement, APipeAtTheNameIsRefusedAsNoFile) {
  ASSERT_EQ(::mkfifo("game.dat", 0644), 0);
  for (const bool withReader : {false, true}) {
    const int reader = withReader ? ::open("game.dat", O_RDONLY | O_NONBLOCK) : -1;
    try {
      common::beginReplacement("game.dat");
      ADD_FAILURE() << "a pipe taken for a file";
    } catch (const common::FileFailure& failure) {
      EXPECT_EQ(failure.message, "game.dat: Is a pipe or a device, not a file") << withReader;
    }
    if (reader >= 0) ::close(reader);
    EXPECT_EQ(testing_support::folderNames("."), (std::vector<std::string>{"game.dat"})) << withReader;
  }
}

// No file is made where a link leads to nothing, even through the running user's own link:
// the link is named, and nothing is made anywhere.
TEST_F(FileReplacement, NothingIsMadeThroughALinkToAFileThatIsNotThere) {
  ASSERT_EQ(::mkdir("shared", 0755), 0);
  ASSERT_EQ(::symlink("shared/new.dat", "game.dat"), 0);
  try {
    common::beginReplacement("game.dat");
    ADD_FAILURE() << "a file made through a link that leads to nothing";
  } catch (const common::FileFailure& failure) {
    EXPECT_EQ(failure.fileName, "game.dat");
    EXPECT_EQ(failure.message, "game.dat: a symbolic link to a file that is not there: no file is made through it");
  }
  EXPECT_FALSE(testing_support::fileExists("shared/new.dat"));
  EXPECT_EQ(leftovers("shared"), noFiles);
  EXPECT_EQ(testing_support::folderNames("."), (std::vector<std::string>{"game.dat", "shared"}));
}

TEST_F(FileReplacement, AFileWithOtherHardLinksIsRewrittenUnderEveryName) {
  ASSERT_EQ(::mkdir("door", 0755), 0);
  writeFile("game.dat", "old\r\n");
  ASSERT_EQ(::link("game.dat", "door/game.dat"), 0);
  const ino_t inode = factsOf("game.dat").inode;
  replaceGameFile();
  EXPECT_EQ(readFile("door/game.dat"), newBytes);
  EXPECT_EQ(readFile("game.dat"), newBytes);
  EXPECT_EQ(factsOf("game.dat").inode, inode);
}

// Whatever lies under the names the temporary files once had is passed by: nothing there
// is opened, followed or written, and the replacement finishes.
TEST_F(FileReplacement, ThingsPlantedAtTheOldTemporaryNamesAreLeftAlone) {
  ASSERT_EQ(::mkdir("outside", 0755), 0);
  const std::string outsideBytes = "not the game's file\n";
  struct Case { const char* what; int kind; } cases[] = {{"a FIFO", 0}, {"a hard link to a file elsewhere", 1},
                                                        {"a symbolic link", 2}, {"a directory", 3}};
  const std::vector<std::string> planted = {"game.dat.tmp"};
  for (const Case& k : cases) {
    writeFile("outside/file", outsideBytes);
    for (const std::string& name : planted) {
      std::filesystem::remove_all(name);
      switch (k.kind) {
        case 0: ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0); break;
        case 1: ASSERT_EQ(::link("outside/file", name.c_str()), 0); break;
        case 2: ASSERT_EQ(::symlink("outside/file", name.c_str()), 0); break;
        case 3: ASSERT_EQ(::mkdir(name.c_str(), 0755), 0); break;
      }
    }
    ::alarm(30);  // a replacement stuck in opening a FIFO ends the test here
    replaceGameFile();
    ::alarm(0);
    EXPECT_EQ(readFile("game.dat"), newBytes) << k.what;
    EXPECT_EQ(readFile("outside/file"), outsideBytes) << k.what;
    EXPECT_TRUE(factsOf("game.dat.tmp").exists) << k.what;
    EXPECT_EQ(leftovers(".", planted), noFiles) << k.what;
  }
}

// Links that another user made are followed only into the game folder (the current
// directory): root, replacing a game file in a folder that the BBS's user may write, must
// not be led to any file of the system. Every link on the way is checked, a folder's in the
// middle of the path included. The links here are given to nobody, which only root may do.
TEST_F(FileReplacement, ALinkOfAnotherUserIsFollowedOnlyIntoTheGameFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a link to another user";
  constexpr uid_t nobody = 65534;
  ASSERT_EQ(::mkdir("game", 0755), 0);
  ASSERT_EQ(::mkdir("game/data", 0755), 0);
  ASSERT_EQ(::mkdir("outside", 0755), 0);
  ASSERT_EQ(::symlink("../outside", "game/away"), 0);  // a folder link out of the game folder
  ASSERT_EQ(::lchown("game/away", nobody, nobody), 0);
  ASSERT_EQ(::symlink("data", "game/rooms"), 0);  // a folder link inside it
  ASSERT_EQ(::lchown("game/rooms", nobody, nobody), 0);
  const std::string outsideBytes = "a file of the system\n";
  struct Hop {
    const char* link;  // in game/
    const char* to;
    bool others;  // given to nobody
  };
  const struct {
    const char* what;
    std::vector<Hop> hops;  // the first is game.dat
    const char* refused;    // the link named (from game/); null when followed
    const char* written;    // where the new bytes land when followed
  } cases[] = {
      {"another user's link out of the folder", {{"game.dat", "../outside/file", true}}, "game.dat", nullptr},
      {"another user's link through a folder link", {{"game.dat", "away/file", true}}, "away", nullptr},
      {"root's link through another user's folder link out", {{"game.dat", "away/file", false}}, "away", nullptr},
      {"root's link out of the folder", {{"game.dat", "../outside/file", false}}, nullptr, "outside/file"},
      {"another user's link into the folder", {{"game.dat", "data/file", true}}, nullptr, "game/data/file"},
      {"root's link through another user's folder link inside", {{"game.dat", "rooms/file", false}}, nullptr,
       "game/data/file"},
      {"another user's link to a file that is not there", {{"game.dat", "data/missing", true}}, "game.dat", nullptr},
      {"a chain leaving at its second link",
       {{"game.dat", "data/hop", true}, {"data/hop", "../../outside/file", true}},
       "data/hop",
       nullptr},
      {"a chain of root's last link",
       {{"game.dat", "data/hop", true}, {"data/hop", "../../outside/file", false}},
       nullptr,
       "outside/file"},
  };
  for (const auto& k : cases) {
    writeFile("outside/file", outsideBytes);
    writeFile("game/data/file", "old\r\n");
    for (const Hop& hop : k.hops) {
      const std::string link = std::string("game/") + hop.link;
      std::remove(link.c_str());
      ASSERT_EQ(::symlink(hop.to, link.c_str()), 0) << k.what;
      if (hop.others) {
        ASSERT_EQ(::lchown(link.c_str(), nobody, nobody), 0) << k.what;
      }
    }
    std::string refused;
    ASSERT_EQ(::chdir("game"), 0);
    try {
      common::FileReplacement file = common::beginReplacement("game.dat");
      common::writeReplacement(file, newBytes);
      common::finishReplacements({&file});
    } catch (const common::FileFailure& failure) {
      refused = failure.fileName;
      EXPECT_EQ(failure.message.rfind(failure.fileName + ": a symbolic link ", 0), 0u) << failure.message;
    }
    ASSERT_EQ(::chdir(".."), 0);
    EXPECT_EQ(refused, k.refused ? k.refused : "") << k.what;
    EXPECT_EQ(readFile("outside/file"), k.written && std::string(k.written) == "outside/file" ? newBytes : outsideBytes)
        << k.what;
    if (k.written) {
      EXPECT_EQ(readFile(k.written), newBytes) << k.what;
    }
    EXPECT_FALSE(testing_support::fileExists("game/data/missing")) << k.what;
    for (const char* folder : {"game", "game/data", "outside"}) {
      EXPECT_EQ(testing_support::replacementLeftovers(folder, {}, {"game.dat", "file", "hop"}), noFiles)
          << k.what << " in " << folder;
    }
    for (const Hop& hop : k.hops) std::remove((std::string("game/") + hop.link).c_str());
  }
}

#endif  // _WIN32

}  // namespace
