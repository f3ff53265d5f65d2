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

}  // namespace
