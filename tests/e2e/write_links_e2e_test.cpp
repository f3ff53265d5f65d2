// As root (a nightly job) in a game folder that the BBS's user may write: symbolic links at
// player.dat and clue.dat, through every command that writes them and the Player Editor's
// Add over --telnet. Another user's link (nobody's here, which only root may give) is
// followed only into the game folder, every link on the way checked, a folder's in the
// middle of the path included, and nothing is ever made through a link that leads to
// nothing; root's own link is root's choice. A refusal names the link and writes nothing:
// the files outside stay byte for byte as they were.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/pty_program.h"
#include "e2e/telnet_link.h"
#include "e2e/tmux_session.h"
#include "support/telnet_client.h"
#include "support/terminal_model.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;

struct CommandRun {
  int status = -1;
  std::string err;
};

// The binary with `arguments` in `dir`, standard input from /dev/null; its standard error.
CommandRun runIn(const fs::path& dir, const std::vector<std::string>& arguments) {
  const fs::path errFile = dir.parent_path() / "stderr.txt";
  std::vector<char*> argv{const_cast<char*>(VORLANE_BINARY)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || err < 0 || ::chdir(dir.c_str()) != 0) _exit(127);
    ::dup2(in, 0);
    ::dup2(err, 1);
    ::dup2(err, 2);
    ::execv(VORLANE_BINARY, argv.data());
    _exit(127);
  }
  CommandRun run;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid) run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.err = e2e::readFileBytes(errFile.string());
  return run;
}

// Every name under `dir` with what it holds (a link: where it leads), links not followed.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().lexically_relative(dir).string();
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      files[name] = e2e::readFileBytes(entry.path().string());
    } else {
      files[name] = "(folder)";
    }
  }
  return files;
}

void makeLink(const std::string& to, const fs::path& at, bool others) {
  fs::remove(at);
  fs::create_symlink(to, at);
  if (others) {
    ASSERT_EQ(::lchown(at.c_str(), nobody, nobody), 0) << at;
  }
}

// One arrangement of links at a record file.
struct LinkCase {
  const char* what;
  const char* to;       // where the record file's link leads, from the game folder
  bool others;          // that link is nobody's
  bool leadsNowhere;    // to a file that is not there
  const char* refused;  // the link a refusal names ("" when followed; "=" for the file's own name)
  const char* reason;   // the refusal's words after the link's name
  const char* written;  // the file that a write followed changes, from the base folder
};

const char* const leadsOut = "a symbolic link of another user that leads out of the game folder: not followed";
const char* const madeThrough = "a symbolic link to a file that is not there: no file is made through it";

const LinkCase linkCases[] = {
    {"another user's link out of the folder", "../outside/victim", true, false, "=", leadsOut, ""},
    {"another user's link out of the folder, to a file that is not there", "../outside/missing", true, true, "=",
     leadsOut, ""},
    {"another user's link inside the folder, to a file that is not there", "data/missing", true, true, "=", madeThrough,
     ""},
    {"root's own link to a file that is not there", "data/missing", false, true, "=", madeThrough, ""},
    {"another user's link inside the folder", "data/inside", true, false, "", "", "game/data/inside"},
    {"root's own link out of the folder", "../outside/victim", false, false, "", "", "outside/victim"},
    {"root's link through another user's folder link out", "away/victim", false, false, "away", leadsOut, ""},
    {"root's link through another user's folder link inside", "rooms/inside", false, false, "", "", "game/data/inside"},
};

class WriteLinksE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only root gives a link to another user";
    ::signal(SIGPIPE, SIG_IGN);
    char pattern[] = "/tmp/vorlane-write-links-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    base = pattern;
    fs::create_directories(base / "game" / "data");
    fs::create_directories(base / "outside");
    makeLink("../outside", base / "game" / "away", true);  // the BBS user's folder links
    makeLink("data", base / "game" / "rooms", true);
    std::ofstream(base / "rows.csv", std::ios::binary) << "number,gold\n1,5\n";
    std::ofstream(base / "added.csv", std::ios::binary) << "playerName,gold\nNewcomer,5\n";
    std::ofstream(base / "clues.jsonl", std::ios::binary) << "{\"number\":1,\"lines\":[\"a\",\"b\",\"c\",\"d\"]}\n";
    std::ofstream(base / "added.jsonl", std::ios::binary) << "{\"lines\":[\"a\",\"b\",\"c\",\"d\"]}\n";
  }
  void TearDown() override {
    e2e::stop(program);
    if (!base.empty()) fs::remove_all(base);
  }

  // The record file's link as the case has it, the files it may reach holding `records`.
  void arrange(const LinkCase& k, const std::string& file, const std::string& records) {
    std::ofstream(base / "outside" / "victim", std::ios::binary) << records;
    std::ofstream(base / "game" / "data" / "inside", std::ios::binary) << records;
    fs::remove(base / "outside" / "missing");
    fs::remove(base / "game" / "data" / "missing");
    makeLink(k.to, base / "game" / file, k.others);
  }

  // After a writer ran: refused with the link's name and nothing changed anywhere, or
  // followed, and only the file the link leads to changed.
  // A writer that changes record 1 finds no record through a link that leads to nothing
  // (the file reads as missing) and says so; one that adds is refused as above.
  // The menu's messages have no "vorlane-util: " before them.
  void expectOutcome(const LinkCase& k, const std::string& file, const std::string& writer, bool adds,
                     const std::string& errPrefix, int status, const std::string& err,
                     const std::map<std::string, std::string>& before) {
    const std::string what = file + ", " + writer + ", " + k.what;
    std::map<std::string, std::string> all = snapshot(base);
    std::map<std::string, std::string> was = before;
    for (const char* log : {"stderr.txt", "game/stderr.txt"}) {
      all.erase(log);
      was.erase(log);
    }
    if (*k.refused != '\0') {
      const std::string link = std::string(k.refused) == "=" ? file : k.refused;
      if (!adds && k.leadsNowhere) {
        EXPECT_NE(status, 0) << what << "\n" << err;
      } else {
        // The last line names the link, then (from a command) what the files are now.
        const std::string refusal = errPrefix + link + ": " + k.reason;
        const size_t last = err.rfind('\n', err.size() - 2);
        EXPECT_EQ(status, 1) << what << "\n" << err;
        EXPECT_EQ(err.compare(last == std::string::npos ? 0 : last + 1, refusal.size(), refusal), 0)
            << what << ": the last line names the link\n" << err;
      }
      EXPECT_EQ(all, was) << what << ": nothing written, nothing made";
      return;
    }
    EXPECT_EQ(status, 0) << what << "\n" << err;
    EXPECT_NE(all.at(k.written), was.at(k.written)) << what << ": written where the link leads\n" << err;
    all.erase(k.written);
    was.erase(k.written);
    EXPECT_EQ(all, was) << what << ": nothing else changed";
  }

  fs::path base;
  e2e::PtyProgram program;
};

const std::string twoPlayers = std::string(100, 'A') + std::string(100, 'B');
const std::string twoClues = std::string(160, 'x') + std::string(160, 'y');

TEST_F(WriteLinksE2E, EveryCommandThatWritesFollowsLinksOnlyByTheRule) {
  const struct {
    const char* file;
    const std::string* records;
    const char* writer;
    bool adds;
    std::vector<std::string> arguments;
  } writers[] = {
      {"player.dat", &twoPlayers, "players set", false, {"players", "set", "1", "gold=5"}},
      {"player.dat", &twoPlayers, "players import", false, {"players", "import", "../rows.csv"}},
      {"player.dat", &twoPlayers, "players import of an added row", true, {"players", "import", "../added.csv"}},
      {"clue.dat", &twoClues, "clues set", false, {"clues", "set", "1", "--line", "1", "TEXT"}},
      {"clue.dat", &twoClues, "clues import", false, {"clues", "import", "../clues.jsonl"}},
      {"clue.dat", &twoClues, "clues import of an added clue", true, {"clues", "import", "../added.jsonl"}},
  };
  for (const auto& w : writers) {
    for (const LinkCase& k : linkCases) {
      arrange(k, w.file, *w.records);
      const std::map<std::string, std::string> before = snapshot(base);
      const CommandRun run = runIn(base / "game", w.arguments);
      expectOutcome(k, w.file, w.writer, w.adds, "vorlane-util: ", run.status, run.err, before);
      fs::remove(base / "game" / w.file);
    }
  }
}

// The Player Editor's Add on a telnet connection, as a caller of the board's own server
// would run it: a refused link ends the run with the message (status 1), as any refused
// file does; a link followed lands the new record where it leads.
TEST_F(WriteLinksE2E, ThePlayerEditorsAddOverTelnetFollowsLinksOnlyByTheRule) {
  for (const LinkCase& k : linkCases) {
    arrange(k, "player.dat", twoPlayers);
    const std::map<std::string, std::string> before = snapshot(base);
    program = e2e::startOnSocket({"--telnet"}, (base / "game").string());
    testing_support::TelnetClient client;
    testing_support::TerminalModel model;
    model.charset = codec::Charset::Cp437;
    ASSERT_TRUE(e2e::readThroughClient(program, client, model, "Quit and Exit", 20000)) << k.what;
    ASSERT_TRUE(e2e::typeAtClient(program, client, "\r"));  // Player Editor
    ASSERT_TRUE(e2e::readThroughClient(program, client, model, "Player Editor!", 20000)) << k.what;
    ASSERT_TRUE(e2e::typeAtClient(program, client, "M\r"));  // Add
    if (*k.refused == '\0') {
      ASSERT_TRUE(e2e::readThroughClient(program, client, model, "Enter Letter to edit", 20000)) << k.what;
      ::close(program.master);  // the caller hangs up
      program.master = -1;
    } else {
      e2e::readQuiet(program, 20000, 20000);  // to the end of the connection
    }
    const int status = e2e::waitForEnd(program, 30000);
    const std::string err = e2e::readFileBytes((base / "game" / "stderr.txt").string());
    expectOutcome(k, "player.dat", "the Player Editor's Add over --telnet", true, "", status, err, before);
    fs::remove(base / "game" / "stderr.txt");
    fs::remove(base / "game" / "player.dat");
  }
}

}  // namespace
