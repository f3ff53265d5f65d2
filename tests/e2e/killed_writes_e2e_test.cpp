// compile, scores -o and map -o killed (strace's injected SIGKILL) while their new copies are
// written: the files they replace are whole and old, and a copy left in the game folder is
// named by check until it is removed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "e2e/script_run.h"
#include "e2e/tmux_session.h"

namespace {

using e2e::runScript;
using e2e::ScriptRun;

const char* const noLeakCheck = "ASAN_OPTIONS=detect_leaks=0 ";  // the leak check cannot run under ptrace

// Every file of the folder by name, with its bytes.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    all[entry.path().filename().string()] = e2e::readFileBytes(entry.path());
  }
  return all;
}

// The files of `before` as they were (others may have come beside them).
bool keeps(const std::map<std::string, std::string>& now, const std::map<std::string, std::string>& before) {
  for (const auto& [name, bytes] : before) {
    if (!now.contains(name) || now.at(name) != bytes) return false;
  }
  return true;
}

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(KilledWritesE2E, AKilledReplacementLeavesTheOldFilesAndCheckNamesItsCopies) {
  if (!e2e::straceAvailable()) GTEST_SKIP() << "strace is not installed";
  const struct {
    const char* command;  // {out} stands for a folder outside the game
    const char* call;     // killed as it enters this call the first time
    const char* watched;  // the folder whose files must stay as they were: "" the game's, else below {out}
    int copiesNamed;      // copies that check names afterwards
  } cases[] = {
      // The new copies written, before they are on the disk; and before the first rename.
      {"compile -q", "fsync", "", 2},
      {"compile -q", "renameat", "", 2},
      {"scores -o {out}/scores.html", "fsync", "/", 0},
      {"map -o {out}/map", "fsync", "/map", 0},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.command) + " at " + c.call;
    const std::string dir = e2e::copySampleGame("killed-writes"), out = dir + "-out";
    // The old pages and bulletin made, then a clue and a player changed, so every new copy differs.
    const std::string setUp = "mkdir " + out + " && \"$VU\" map -o " + out + "/map && \"$VU\" scores -o " + out +
                              "/scores.html && \"$VU\" clues set 1 --line 1 changed && \"$VU\" players set 1 experience=1";
    ASSERT_EQ(runScript(dir, setUp).status, 0);
    std::string command = c.command;
    if (const size_t at = command.find("{out}"); at != std::string::npos) command.replace(at, 5, out);
    const std::string watchedDir = *c.watched == '\0' ? dir : out + c.watched;
    const auto game = snapshot(dir), watched = snapshot(watchedDir);
    const ScriptRun killed = runScript(dir, std::string(noLeakCheck) + "strace -f -o /dev/null -e trace=" + c.call +
                                                " -e inject=" + c.call + ":signal=KILL:when=1 \"$VU\" " + command);
    EXPECT_NE(killed.status, 0) << what;
    EXPECT_TRUE(keeps(snapshot(watchedDir), watched)) << what << ": the old files whole";
    const ScriptRun check = runScript(dir, "\"$VU\" check");
    EXPECT_EQ(countOf(check.out, "that a compile stopped before it finished left behind; the game never reads it: "
                                 "remove it once no compile is running [copy-left]\n"),
              static_cast<size_t>(c.copiesNamed))
        << what << ": " << check.out;
    // Following the advice: the copies removed, check names none, and the game is as before.
    ASSERT_EQ(runScript(dir, "rm -f linkscrl.dat.?????? report.lst.??????").status, 0);
    EXPECT_EQ(runScript(dir, "\"$VU\" check").out.find("[copy-left]"), std::string::npos) << what;
    EXPECT_TRUE(snapshot(dir) == game) << what;
    e2e::removeScratchGame(dir);
    e2e::removeScratchGame(out);
  }
}

}  // namespace
