// A nightly job run as root in the folders of the board's user: every file and folder it
// makes belongs to that user, so the door game, running as the board's user, can still
// write the game's files, and the user can replace the pages and the bulletin.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/script_run.h"
#include "e2e/tmux_session.h"

namespace {

using e2e::runScript;
using e2e::ScriptRun;

constexpr uid_t boardUser = 65534;

TEST(RootJobE2E, WhatRootMakesInTheBoardUsersFoldersIsTheBoardUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const std::string game = e2e::copySampleGame("root-job");
  const std::string www = game + "-www";
  ::mkdir(www.c_str(), 0755);
  for (const char* name : {"player.dat", "clue.dat", "linkscrl.dat", "report.lst"}) {
    std::filesystem::remove(game + "/" + name);
  }
  ASSERT_EQ(std::system(("chown -R 65534:65534 " + e2e::shellQuote(game) + " " + e2e::shellQuote(www)).c_str()), 0);
  e2e::writeFile(www + "/rows.csv", "playerName\nNEW ONE\n");
  e2e::writeFile(www + "/clues.json", "{\"lines\":[\"a\",\"b\",\"c\",\"d\"]}\n");
  const ScriptRun run = runScript(game, "umask 077; \"$VU\" players import " + www + "/rows.csv && \"$VU\" clues import " +
                                            www + "/clues.json && \"$VU\" compile -q && \"$VU\" scores -o " + www +
                                            "/scores.html && \"$VU\" map -o " + www + "/map");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const std::string& made : {game + "/player.dat", game + "/clue.dat", game + "/linkscrl.dat", game + "/report.lst",
                                  www + "/scores.html", www + "/map", www + "/map/index.html", www + "/map/000.html"}) {
    struct stat info {};
    ASSERT_EQ(::lstat(made.c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_uid, boardUser) << made;
    EXPECT_EQ(info.st_gid, boardUser) << made;
  }
  for (const std::string& dir : {game, www}) e2e::removeScratchGame(dir);
}

// The board's user's link in the folder above the pages, to a folder of the system: map
// makes no folder there, scores no file, and both name the link.
TEST(RootJobE2E, ALinkOfTheBoardUserAboveTheOutputLeadsNothingElsewhere) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const std::string game = e2e::copySampleGame("root-link");
  const std::string www = game + "-www", system = game + "-system";
  ::mkdir(www.c_str(), 0755);
  ::mkdir(system.c_str(), 0755);
  ASSERT_EQ(::symlink(system.c_str(), (www + "/pub").c_str()), 0);
  ASSERT_EQ(::lchown((www + "/pub").c_str(), boardUser, boardUser), 0);
  ASSERT_EQ(::chown(www.c_str(), boardUser, boardUser), 0);
  for (const std::string& command : {"map -o " + www + "/pub/map", "scores -o " + www + "/pub/scores.html"}) {
    const ScriptRun run = runScript(game, "\"$VU\" " + command);
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_EQ(run.err.rfind("vorlane-util: " + www + "/pub: a symbolic link of another user that leads out of the game "
                            "folder: not followed: nothing was written",
                            0),
              0u)
        << command << ": " << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(system)) << command;
  }
  for (const std::string& dir : {game, www, system}) e2e::removeScratchGame(dir);
}

}  // namespace
