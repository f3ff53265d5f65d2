// Every command that writes, refused by the system as it writes (the file size limit, and a
// real full disk where a small one can be mounted): one line saying which file failed, the
// system's words, and what the game's files are now; the files as they were, and nothing
// left beside them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/script_run.h"
#include "e2e/tmux_session.h"

namespace {

using e2e::runScript;
using e2e::ScriptRun;

struct WriteCase {
  std::string command;
  std::string failing;  // the file named first
  bool newCopy;         // written aside first: the line names the copy after the system's words
  std::string left;
};

// The game's files by name and bytes, and the folder's names.
std::string snapshot(const std::string& dir) {
  std::string all;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    all += name + (name.ends_with(".dat") || name == "report.lst" ? "=" + e2e::readFileBytes(entry.path()) : "") + "\n";
  }
  return all;
}

// Runs every write command on the game in `game`, its inputs and outputs in `work` (where
// the run's own outputs go too), the program's limits set by `limits` (shell words), and
// expects the system's text `why` in one line that says what the files are now.
void expectNothingWritten(const std::string& work, const std::string& game, const std::string& limits,
                          const std::string& why) {
  e2e::writeFile(work + "/rows.csv", "number,gold\n1,12345\n");
  e2e::writeFile(work + "/clues.json", "{\"number\":1,\"lines\":[\"a\",\"b\",\"c\",\"d\"]}\n");
  const std::string players = "nothing was written, player.dat is as it was";
  const std::string clues = "nothing was written, clue.dat is as it was";
  const WriteCase cases[] = {
      {"compile", "report.lst", true, "nothing was written, linkscrl.dat and report.lst are as they were"},
      {"players import " + work + "/rows.csv", "player.dat-journal", false, players},
      {"players set 1 gold=5", "player.dat-journal", false, players},
      {"players delete 1", "player.dat-journal", false, players},
      {"players purge --not-called-since 01-01-2100", "player.dat-journal", false, players},
      {"clues import " + work + "/clues.json", "clue.dat-journal", false, clues},
      {"clues set 1 --line 1 changed", "clue.dat-journal", false, clues},
      {"scores -o " + game + "-scores.html", game + "-scores.html", true,
       "nothing was written, " + game + "-scores.html is as it was"},
      {"map -o " + game + "-map", game + "-map/index.html", true,
       "nothing was written, the pages in " + game + "-map are as they were"},
  };
  const std::string before = snapshot(game);
  for (const WriteCase& c : cases) {
    // The program's messages through a pipe, which no file size limit or full disk stops.
    const std::string line = "(" + limits + " exec \"$VU\" -C " + game + " " + c.command + ") 2>&1 | cat >&2; exit ${PIPESTATUS[0]}";
    const ScriptRun run = runScript(work, "bash -c " + e2e::shellQuote(line));
    EXPECT_EQ(run.status, 1) << c.command << ": " << run.err;
    // The copy's name ends in six random letters: the line is matched around them.
    const std::string start = "vorlane-util: " + c.failing + ": " + why + (c.newCopy ? " (writing its new copy " + c.failing + "." : ": ");
    EXPECT_EQ(run.err.rfind(start, 0), 0u) << c.command << ": " << run.err;
    EXPECT_TRUE(run.err.ends_with((c.newCopy ? "): " : "") + c.left + "\n")) << c.command << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.command << ": " << run.err;
    EXPECT_EQ(snapshot(game), before) << c.command;
    EXPECT_FALSE(std::filesystem::exists(game + "-scores.html")) << c.command;
    EXPECT_TRUE(!std::filesystem::exists(game + "-map") || std::filesystem::is_empty(game + "-map")) << c.command;
  }
}

TEST(WriteFailuresE2E, TheFileSizeLimitWritesNothingAndSaysSo) {
  const std::string game = e2e::copySampleGame("size-limit");
  const std::string work = game + "-work";
  ::mkdir(work.c_str(), 0755);
  // Each file may hold no byte: every write is refused, as on a disk with no room left.
  expectNothingWritten(work, game, "trap '' XFSZ; ulimit -f 0;", "File too large");
  for (const std::string& dir : {game, work, game + "-map"}) e2e::removeScratchGame(dir);
}

TEST(WriteFailuresE2E, AFullDiskWritesNothingAndSaysSo) {
  char pattern[] = "/tmp/vorlane-full-disk-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string disk = pattern;
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) {
    const int error = errno;
    ::rmdir(disk.c_str());
    GTEST_SKIP() << "no small disk to fill here: " << std::strerror(error);
  }
  const std::string game = disk + "/game", work = disk + "-work";
  std::filesystem::copy(std::filesystem::path(VORLANE_SOURCE_DIR) / "examples" / "game", game,
                        std::filesystem::copy_options::recursive);
  ::mkdir(work.c_str(), 0755);
  // Filled a page at a time until the disk takes no more: less than a page is no room.
  const int fill = ::open((disk + "/fill").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fill, 0);
  const std::string block(4096, '\0');
  while (::write(fill, block.data(), block.size()) > 0) {
  }
  ::close(fill);
  expectNothingWritten(work, game, "", "No space left on device");
  ::umount2(disk.c_str(), MNT_DETACH);
  ::rmdir(disk.c_str());
  e2e::removeScratchGame(work);
}

// A symbolic link where a journal goes (planted, or left by hand) is no run writing and no
// journal to finish: leading nowhere, the command that writes says so at once instead of
// waiting and asking to try again; leading to a file, every command says so first, and
// never reads or writes through it.
TEST(WriteFailuresE2E, ALinkWhereTheJournalGoesIsNamedAtOnce) {
  const std::string game = e2e::copySampleGame("journal-link");
  e2e::writeFile(game + "-other", "not a journal\n");
  for (const char* file : {"player.dat", "clue.dat"}) {
    const std::string journal = std::string(file) + "-journal";
    const std::string refusal = "vorlane-util: " + journal + ": a symbolic link where the journal of " + file +
                                " goes: no journal is made or read through it; remove it";
    const std::string command = file == std::string("player.dat") ? "players set 1 gold=5" : "clues set 1 --line 1 x";
    for (const std::string& to : {std::string("/nowhere/at/all"), game + "-other"}) {
      ASSERT_EQ(::symlink(to.c_str(), (game + "/" + journal).c_str()), 0);
      const std::string before = snapshot(game);
      const ScriptRun run = runScript(game, "\"$VU\" " + command);
      EXPECT_EQ(run.status, 1) << file << " to " << to;
      const bool nowhere = to.front() == '/' && to.starts_with("/nowhere");
      EXPECT_EQ(run.err, refusal + (nowhere ? std::string(": nothing was written, ") + file + " is as it was\n" : "\n"))
          << file << " to " << to;
      EXPECT_EQ(snapshot(game), before) << file;
      EXPECT_EQ(e2e::readFileBytes(game + "-other"), "not a journal\n");
      ::unlink((game + "/" + journal).c_str());
    }
  }
  e2e::removeScratchGame(game);
  ::unlink((game + "-other").c_str());
}

}  // namespace
