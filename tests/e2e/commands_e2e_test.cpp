// The commands as plain processes: compile leaves the same two files as the interactive
// Scroll Compiler driven in tmux (the sample game, and the corpus pictures as rooms), the
// exit statuses, output without an escape byte in a pipe, show's text and picture forms
// of the corpus against the picture display's own cells, and show on a terminal.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/formats/json_lines.h"
#include "console/console.h"
#include "console/picture_drawing.h"
#include "e2e/tmux_session.h"
#include "screen/cp437.h"
#include "support/replacement_leftovers.h"

namespace {

namespace fs = std::filesystem;

struct ProcessRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string quote(const std::string& text) {
  std::string quoted = "'";
  for (const char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

// The binary with `arguments` in `dir`, standard input from /dev/null, standard output into
// a pipe; `prefix` runs it under another command (another user).
ProcessRun runIn(const std::string& dir, const std::string& arguments, const std::string& prefix = "") {
  char scratch[] = "/tmp/vorlane-run-XXXXXX";
  ProcessRun run;
  if (::mkdtemp(scratch) == nullptr) return run;
  const std::string base = scratch;
  const std::string command = "cd " + quote(dir) + " && { " + prefix + " " VORLANE_BINARY " " + arguments +
                              " </dev/null 2>" + quote(base + "/err") + "; echo $? >" + quote(base + "/status") +
                              "; } | cat >" + quote(base + "/out");
  std::system(command.c_str());
  const std::string status = e2e::readFileBytes(base + "/status");
  run.status = status.empty() ? -1 : std::stoi(status);
  run.out = e2e::readFileBytes(base + "/out");
  run.err = e2e::readFileBytes(base + "/err");
  fs::remove_all(base);
  return run;
}

std::string emptyScratch(const std::string& label) {
  std::string pattern = "/tmp/vorlane-" + label + "-XXXXXX";
  return ::mkdtemp(pattern.data()) == nullptr ? "" : pattern;
}

std::vector<std::string> corpusPictures() {
  std::vector<std::string> names;
  DIR* listing = ::opendir(VORLANE_CORPUS_DIR);
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".ans") names.push_back(name);
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

// The interactive Scroll Compiler in tmux on `dir`: chosen, answered Y, back at the menu.
void compileInteractively(const std::string& dir) {
  e2e::TmuxSession session = e2e::startSession(VORLANE_BINARY, dir, 80, 25, {"COLORTERM="});
  ASSERT_EQ(e2e::runCompilerFromTheMenu(session), "");
  e2e::sendKeys(session, "Up Enter");  // Quit and Exit
  EXPECT_EQ(e2e::waitForExit(session), 0);
  e2e::killSession(session);
}

// The same folder compiled both ways gives the same files, byte for byte.
void expectCompileAsInteractive(const std::string& interactiveDir, const std::string& commandDir,
                                const std::string& expectedLine) {
  compileInteractively(interactiveDir);
  const ProcessRun run = runIn("/", "-C " + quote(commandDir) + " compile");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find(expectedLine), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  for (const char* name : {"linkscrl.dat", "report.lst"}) {
    ASSERT_TRUE(fs::exists(interactiveDir + "/" + name)) << name;
    const std::string interactive = e2e::readFileBytes(interactiveDir + "/" + name);
    EXPECT_EQ(e2e::readFileBytes(commandDir + "/" + name), interactive) << name;
    EXPECT_FALSE(fs::exists(commandDir + "/" + name + ".tmp")) << name;
  }
}

TEST(CommandsE2E, CompileGivesTheFilesOfTheInteractiveRun) {
  if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::string interactive = e2e::copySampleGame("compile-tmux");
  const std::string command = e2e::copySampleGame("compile-command");
  // An earlier run's files, replaced whole by both.
  for (const std::string& dir : {interactive, command}) {
    std::system(("printf 'stale\\r\\n' >" + quote(dir + "/linkscrl.dat")).c_str());
  }
  expectCompileAsInteractive(interactive, command, "Scrolls linked: 52\n");
  EXPECT_EQ(e2e::readFileBytes(command + "/report.lst"),
            e2e::readFileBytes(std::string(VORLANE_SOURCE_DIR) + "/examples/game/report.lst"));
  e2e::removeScratchGame(interactive);
  e2e::removeScratchGame(command);
}

TEST(CommandsE2E, CompileOfTheCorpusAsRoomsGivesTheFilesOfTheInteractiveRun) {
  if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> pictures = corpusPictures();
  if (pictures.empty()) GTEST_SKIP() << "no picture corpus at " << VORLANE_CORPUS_DIR;
  const std::string interactive = emptyScratch("corpus-tmux");
  const std::string command = emptyScratch("corpus-command");
  for (size_t i = 0; i < pictures.size(); ++i) {
    const std::string room = "/" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + ".ans";
    for (const std::string& dir : {interactive, command}) {
      fs::copy_file(std::string(VORLANE_CORPUS_DIR) + "/" + pictures[i], dir + room);
    }
  }
  expectCompileAsInteractive(interactive, command, "Rooms scanned: " + std::to_string(pictures.size()) + "\n");
  e2e::removeScratchGame(interactive);
  e2e::removeScratchGame(command);
}

TEST(CommandsE2E, ExitStatuses) {
  const std::string dir = e2e::copySampleGame("statuses");
  struct Case { const char* arguments; int status; const char* err; } cases[] = {
      {"compile", 0, ""},
      {"check", 0, "check: 4 notes, 0 warnings, 0 errors\n"},  // notes alone are nothing to report
      {"show 007.ans", 0, ""},
      {"compile --frobnicate", 2, "unrecognized option '--frobnicate'"},
      {"check --format=xml", 2, "invalid argument 'xml' for '--format'"},
      {"show", 2, "show needs a picture file"},
      {"compile extra", 2, "compile takes no file or word"},
      {"show 013.ans", 1, "013.ans: No such file or directory"},
      {"-C /nonexistent compile", 1, "/nonexistent: No such file or directory"},
  };
  for (const auto& k : cases) {
    const ProcessRun run = runIn(dir, k.arguments);
    EXPECT_EQ(run.status, k.status) << k.arguments << "\n" << run.err;
    EXPECT_NE(run.err.find(k.err), std::string::npos) << k.arguments << "\n" << run.err;
    if (k.status == 2 || k.status == 1) {
      EXPECT_EQ(run.out, "") << k.arguments;
    }
  }
  // A link file that is not what compile would write now is something to report.
  std::system(("printf 'stale\\r\\n' >" + quote(dir + "/linkscrl.dat")).c_str());
  const ProcessRun stale = runIn(dir, "check");
  EXPECT_EQ(stale.status, 3) << stale.out;
  EXPECT_NE(stale.out.find("run compile"), std::string::npos) << stale.out;
  // A folder whose rooms hold no scroll checks clean after a compile: notes alone are
  // nothing to report.
  const std::string empty = emptyScratch("clean");
  std::system(("printf 'an empty room' >" + quote(empty + "/000.ans")).c_str());
  EXPECT_EQ(runIn(empty, "compile -q").status, 0);
  const ProcessRun clean = runIn(empty, "check");
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_NE(clean.out.find("100.ans:0:0: note:"), std::string::npos) << clean.out;
  e2e::removeScratchGame(empty);
  e2e::removeScratchGame(dir);
}

// A folder without a single room picture (a wrong -C, the rooms moved away): compile is
// refused and leaves both files as they were; check finds the one error.
TEST(CommandsE2E, AFolderWithoutRoomsIsRefused) {
  const std::string dir = emptyScratch("no-rooms");
  const std::string links = "Link Scrolls/room data file\r\nRRRrrcc###\r\nooooooo\r\nooowwll\r\nmmm----\r\n0070512001\r\n";
  const std::string report = "Scroll #001 - Room#: 007.ans at [05,12]\r\n";
  std::system(("printf '%s' " + quote(links) + " >" + quote(dir + "/linkscrl.dat")).c_str());
  std::system(("printf '%s' " + quote(report) + " >" + quote(dir + "/report.lst")).c_str());
  const std::string parent = fs::path(dir).parent_path().string();
  const std::string name = fs::path(dir).filename().string();
  const struct {
    std::string where;
    std::string arguments;
    std::string named;
  } runs[] = {{dir, "compile -q", fs::canonical(dir).string()}, {parent, "-C " + name + " compile", name}};
  for (const auto& k : runs) {
    const ProcessRun run = runIn(k.where, k.arguments);
    EXPECT_EQ(run.status, 1) << k.arguments << "\n" << run.out << run.err;
    EXPECT_EQ(run.err, "vorlane-util: no room pictures (000.ans to 100.ans) in " + k.named + "\n") << k.arguments;
    EXPECT_EQ(run.out, "") << k.arguments;
    EXPECT_EQ(e2e::readFileBytes(dir + "/linkscrl.dat"), links) << k.arguments;
    EXPECT_EQ(e2e::readFileBytes(dir + "/report.lst"), report) << k.arguments;
  }
  // One error, and no advice to run the compile that refuses: not the link files' findings.
  const ProcessRun check = runIn(parent, "-C " + name + " check");
  EXPECT_EQ(check.status, 3);
  EXPECT_EQ(check.out, ".:0:0: error: no room pictures (000.ans to 100.ans) in this folder: compile refuses to run "
                       "here [rooms-none]\n");
  EXPECT_EQ(check.err, "check: 0 notes, 0 warnings, 1 error\n");
  e2e::removeScratchGame(dir);
}

// A scroll's place as the report writes it ("Scroll #004 - Room#: 007.ans at [06,12]") in
// the words of the compile's messages ("007.ans row 6 col 12").
std::string reportPlace(const std::string& line) {
  return line.substr(21, 7) + " row " + std::to_string(std::stoi(line.substr(33, 2))) + " col " +
         std::to_string(std::stoi(line.substr(36, 2)));
}

// The sample game without 007.ans, which held scrolls #4 and #5: each later clue goes to the
// scroll two on, and the last two keep none. check says so before anything is written,
// --dry-run lists exactly that and writes nothing, --keep-links refuses, compile says it
// as it writes, and a compile that moves nothing says nothing more.
TEST(CommandsE2E, ARoomGoneMovesTheLaterCluesAndTheCommandsSaySo) {
  const std::string dir = e2e::copySampleGame("moves");
  const std::string links = e2e::readFileBytes(dir + "/linkscrl.dat");
  const std::string report = e2e::readFileBytes(dir + "/report.lst");
  std::vector<std::string> before;  // the places of clues 1, 2, 3 ... as the sample links them
  for (size_t at = 0; at + 39 <= report.size(); at += 41) before.push_back(reportPlace(report.substr(at, 39)));
  ASSERT_EQ(before.size(), 52u);
  std::vector<std::string> after;
  for (const std::string& place : before) {
    if (place.rfind("007.ans", 0) != 0) after.push_back(place);
  }
  std::string moves;
  for (size_t n = 1; n <= before.size(); ++n) {
    if (n <= after.size() && before[n - 1] != after[n - 1]) {
      moves += "clue #" + std::to_string(n) + " moves from " + before[n - 1] + " to " + after[n - 1] + "\n";
    } else if (n > after.size()) {
      moves += "clue #" + std::to_string(n) + " loses its scroll at " + before[n - 1] + ", and is shown nowhere\n";
    }
  }
  ASSERT_TRUE(fs::remove(dir + "/007.ans"));
  const auto filesKept = [&](const char* what) {
    EXPECT_EQ(e2e::readFileBytes(dir + "/linkscrl.dat"), links) << what;
    EXPECT_EQ(e2e::readFileBytes(dir + "/report.lst"), report) << what;
  };

  const ProcessRun check = runIn(dir, "check");
  EXPECT_EQ(check.status, 3);
  EXPECT_NE(check.out.find("007.ans:0:0: error: no room picture, but linkscrl.dat links scrolls #4 (row 6 col 12), #5 "
                           "(row 9 col 36) here: compile would move clues #4-#50 to other scrolls (clue #4 moves from "
                           "007.ans row 6 col 12 to 009.ans row 6 col 14, and so on) and leave clues #51-#52 without a "
                           "scroll"),
            std::string::npos)
      << check.out;
  EXPECT_EQ(check.out.find("run compile"), std::string::npos) << check.out;

  const ProcessRun dry = runIn(dir, "compile --dry-run");
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, moves);
  EXPECT_EQ(dry.err, "compile --dry-run: 47 clues move, 2 lose theirs, 0 gain a scroll, 3 stay; nothing written\n");
  filesKept("--dry-run");

  const ProcessRun json = runIn(dir, "compile --dry-run --format=json");
  EXPECT_EQ(json.status, 0) << json.err;
  const std::vector<common::JsonLine> changes = common::readJsonLines(json.out);
  ASSERT_EQ(changes.size(), 49u);
  EXPECT_EQ(json.out.substr(0, json.out.find('\n')),
            "{\"change\":\"move\",\"clue\":4,\"from\":{\"file\":\"007.ans\",\"room\":7,\"row\":6,\"column\":12},"
            "\"to\":{\"file\":\"009.ans\",\"room\":9,\"row\":6,\"column\":14}}");
  for (const common::JsonLine& line : changes) EXPECT_EQ(line.error, "") << line.line;
  EXPECT_NE(json.out.find("{\"change\":\"loss\",\"clue\":52,\"from\":{\"file\":\"099.ans\""), std::string::npos);
  filesKept("--dry-run --format=json");

  const ProcessRun kept = runIn(dir, "compile --keep-links");
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.out, "");
  EXPECT_EQ(kept.err, moves + "vorlane-util: 47 clues would move to other scrolls, 2 clues would lose theirs: nothing "
                              "written (--keep-links)\n");
  filesKept("--keep-links");
  EXPECT_EQ(testing_support::replacementLeftovers(dir), std::vector<std::string>{});

  const ProcessRun written = runIn(dir, "compile -q");
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(written.err, moves + "vorlane-util: 47 clues moved to other scrolls, 2 clues lost theirs: the door game now "
                                 "shows each clue's text at its new scroll\n");
  EXPECT_NE(e2e::readFileBytes(dir + "/linkscrl.dat"), links);
  const ProcessRun again = runIn(dir, "compile --keep-links");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(runIn(dir, "compile --dry-run").out, "");
  e2e::removeScratchGame(dir);
}

// Both files written in place (each with a second name in the door's folder) under a file
// size limit they do not fit: the program is not ended by SIGXFSZ halfway, and both files
// stay as they were under both names.
TEST(CommandsE2E, AFileSizeLimitLeavesTheInPlacePairAsItWas) {
  const std::string dir = e2e::copySampleGame("size-limit");
  const std::string links = "Link Scrolls/room data file\r\nRRRrrcc###\r\nooooooo\r\nooowwll\r\nmmm----\r\n";
  fs::remove(dir + "/report.lst");
  std::system(("printf '%s' " + quote(links) + " >" + quote(dir + "/linkscrl.dat") + " && : >" +
               quote(dir + "/report.lst") + " && mkdir " + quote(dir + "/door")).c_str());
  for (const char* name : {"linkscrl.dat", "report.lst"}) {
    fs::create_hard_link(dir + "/" + name, dir + "/door/" + name);
  }
  const ProcessRun run = runIn(dir, "compile -q", "ulimit -f 1;");  // 512 bytes in sh's blocks
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("file size limit, ulimit -f, is 512 bytes): nothing written"), std::string::npos) << run.err;
  for (const std::string& folder : {dir, dir + "/door"}) {
    EXPECT_EQ(e2e::readFileBytes(folder + "/linkscrl.dat"), links) << folder;
    EXPECT_EQ(e2e::readFileBytes(folder + "/report.lst"), "") << folder;
  }
  EXPECT_EQ(testing_support::replacementLeftovers(dir), std::vector<std::string>{});
  e2e::removeScratchGame(dir);
}

// A nightly compile run as root in a folder that the BBS's user may write: a link at
// linkscrl.dat that this user made, to a file outside the folder, is refused; the same link
// made by root, or one that stays inside the folder, is followed.
TEST(CommandsE2E, ALinkOfAnotherUserOutOfTheFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a link to another user";
  const std::string dir = e2e::copySampleGame("links");
  const std::string outside = emptyScratch("outside");
  const std::string system = outside + "/passwd";
  std::system(("printf 'root:x:0:0\\n' >" + quote(system)).c_str());
  const std::string systemBytes = e2e::readFileBytes(system);
  const std::string report = e2e::readFileBytes(dir + "/report.lst");
  const std::string expected = e2e::readFileBytes(dir + "/linkscrl.dat");
  const std::string link = dir + "/linkscrl.dat";
  fs::remove(link);
  fs::create_directory(dir + "/data");
  const struct {
    const char* what;
    std::string to;
    bool nobody;
    int status;
  } cases[] = {
      {"the BBS user's link out of the folder", system, true, 1},
      {"root's link out of the folder", system, false, 0},
      {"the BBS user's link inside the folder", "data/linkscrl.dat", true, 0},
  };
  std::ofstream(dir + "/data/linkscrl.dat", std::ios::binary) << "old\r\n";  // a link that leads to a file
  for (const auto& k : cases) {
    fs::remove(link);
    fs::create_symlink(k.to, link);
    if (k.nobody) {
      ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    }
    const ProcessRun run = runIn(dir, "compile -q");
    EXPECT_EQ(run.status, k.status) << k.what << "\n" << run.err;
    if (k.status == 1) {
      EXPECT_EQ(run.err, "vorlane-util: linkscrl.dat: a symbolic link of another user that leads out of the game "
                         "folder: not followed: nothing was written, linkscrl.dat and report.lst are as they were\n")
          << k.what;
      EXPECT_EQ(e2e::readFileBytes(system), systemBytes) << k.what;
      EXPECT_EQ(e2e::readFileBytes(dir + "/report.lst"), report) << k.what << ": nothing written";
    } else {
      EXPECT_EQ(e2e::readFileBytes(link), expected) << k.what;
      EXPECT_TRUE(fs::is_symlink(link)) << k.what;
    }
  }
  e2e::removeScratchGame(outside);
  e2e::removeScratchGame(dir);
}

// A read-only link file in a read-only folder: the run is refused with status 1 and the
// old files stay. Permission bits do not stop root, so as root the binary runs as nobody.
// Both streams into one file, as a cron job's log takes them: what standard output holds is
// written before the count goes to standard error, so the count is the last line.
TEST(CommandsE2E, TheCountIsTheLastLineWhenBothStreamsGoToOneFile) {
  const std::string dir = e2e::copySampleGame("one-log");
  std::system(("printf 'stale\\r\\n' >" + quote(dir + "/linkscrl.dat")).c_str());
  std::system(("cd " + quote(dir) + " && " VORLANE_BINARY " check >log 2>&1 </dev/null").c_str());
  const std::string log = e2e::readFileBytes(dir + "/log");
  ASSERT_FALSE(log.empty());
  const size_t lastLine = log.rfind('\n', log.size() - 2);
  ASSERT_NE(lastLine, std::string::npos) << log;
  EXPECT_EQ(log.substr(lastLine + 1), "check: 4 notes, 1 warning, 2 errors\n") << log;
  EXPECT_EQ(log.rfind("013.ans:0:0: note: ", 0), 0u) << log;
  e2e::removeScratchGame(dir);
}

// A folder as linkscrl.dat and a pipe as a room: check lists both and all the rest, with
// status 3; show refuses the pipe at once, saying what it is.
TEST(CommandsE2E, FilesThatAreNoFilesAreFindingsOfCheckAndRefusedByShow) {
  const std::string dir = e2e::copySampleGame("not-files");
  fs::remove(dir + "/linkscrl.dat");
  fs::create_directory(dir + "/linkscrl.dat");
  ASSERT_EQ(::mkfifo((dir + "/013.ans").c_str(), 0600), 0);
  const ProcessRun check = runIn(dir, "check");
  EXPECT_EQ(check.status, 3) << check.out << check.err;
  for (const char* line : {
           "013.ans:0:0: warning: the room picture cannot be read (Is a pipe or a device, not a file): compile finds "
           "nothing in it [room-unreadable]\n",
           "042.ans:0:0: note: no room picture: the room shows nothing and holds no scroll [room-missing]\n",
           "097.ans:0:0: note: no room picture",
           "linkscrl.dat:0:0: error: the file cannot be read (Is a directory): what depends on it is not checked "
           "[file-unreadable]\n",
       }) {
    EXPECT_NE(check.out.find(line), std::string::npos) << line << "\nin:\n" << check.out;
  }
  EXPECT_EQ(check.out.find("links-"), std::string::npos) << check.out;
  EXPECT_EQ(check.err, "check: 3 notes, 1 warning, 1 error\n");
  const ProcessRun show = runIn(dir, "show 013.ans");
  EXPECT_EQ(show.status, 1);
  EXPECT_EQ(show.out, "");
  EXPECT_EQ(show.err, "vorlane-util: 013.ans: Is a pipe or a device, not a file\n");
  e2e::removeScratchGame(dir);
}

TEST(CommandsE2E, AReadOnlyLinkFileEndsWithStatus1) {
  const std::string dir = e2e::copySampleGame("read-only");
  ASSERT_EQ(runIn(dir, "compile -q").status, 0);
  const std::string links = e2e::readFileBytes(dir + "/linkscrl.dat");
  std::string prefix;
  if (::geteuid() == 0) {
    prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    if (std::system((prefix + " true 2>/dev/null").c_str()) != 0) {
      e2e::removeScratchGame(dir);
      GTEST_SKIP() << "cannot run as another user here";
    }
  }
  ::chmod((dir + "/linkscrl.dat").c_str(), 0444);
  ::chmod((dir + "/report.lst").c_str(), 0444);
  ::chmod(dir.c_str(), 0555);
  const ProcessRun compile = runIn(dir, "compile", prefix);
  EXPECT_EQ(compile.status, 1) << compile.out << compile.err;
  EXPECT_EQ(compile.err, "vorlane-util: linkscrl.dat: Permission denied: nothing was written, linkscrl.dat and report.lst are as they were\n");
  EXPECT_EQ(compile.out, "");
  // A check only reads, so it runs (and finds the sample clean); a link file it may not
  // read is an error it reports, and it goes on with the rest.
  EXPECT_EQ(runIn(dir, "check", prefix).status, 0);
  ::chmod((dir + "/linkscrl.dat").c_str(), 0);
  const ProcessRun check = runIn(dir, "check", prefix);
  EXPECT_EQ(check.status, 3) << check.out << check.err;
  EXPECT_NE(check.out.find("linkscrl.dat:0:0: error: the file cannot be read (Permission denied)"), std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("097.ans:0:0: note:"), std::string::npos) << check.out;
  EXPECT_EQ(check.err, "check: 4 notes, 0 warnings, 1 error\n");
  ::chmod(dir.c_str(), 0755);
  ::chmod((dir + "/linkscrl.dat").c_str(), 0644);
  EXPECT_EQ(e2e::readFileBytes(dir + "/linkscrl.dat"), links);
  EXPECT_FALSE(fs::exists(dir + "/linkscrl.dat.tmp"));
  EXPECT_FALSE(fs::exists(dir + "/report.lst.tmp"));
  e2e::removeScratchGame(dir);
}

TEST(CommandsE2E, NoEscapeByteInAPipe) {
  const std::string dir = e2e::copySampleGame("pipe");
  for (const char* arguments : {"compile", "check", "check --format=json", "show 007.ans", "show --scan 099.ans",
                                "show --format=text 007.ans", "--help"}) {
    const ProcessRun run = runIn(dir, arguments);
    EXPECT_FALSE(run.out.empty()) << arguments;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << arguments;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << arguments;
  }
  const ProcessRun quiet = runIn(dir, "compile -q");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out + quiet.err, "");
  // JSON Lines: one object a line, the same findings as the text form.
  const ProcessRun text = runIn(dir, "check");
  const ProcessRun json = runIn(dir, "check --format=json");
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), std::count(text.out.begin(), text.out.end(), '\n'));
  EXPECT_EQ(json.out.rfind("{\"file\":\"013.ans\",\"row\":0,\"column\":0,\"level\":\"note\",\"code\":\"room-missing\"", 0),
            0u)
      << json.out;
  e2e::removeScratchGame(dir);
}

// The corpus pictures as the picture display draws them onto a cleared screen.
console::Console drawnInProcess(const std::string& bytes) {
  console::Console c = console::headlessConsole();
  console::drawPictureBytes(c, bytes);
  return c;
}

TEST(CommandsE2E, ShowTextAndAnsOfTheCorpusAreTheDisplaysCells) {
  const std::vector<std::string> pictures = corpusPictures();
  if (pictures.empty()) GTEST_SKIP() << "no picture corpus at " << VORLANE_CORPUS_DIR;
  for (const std::string& name : pictures) {
    const std::string path = std::string(VORLANE_CORPUS_DIR) + "/" + name;
    const console::Console expected = drawnInProcess(e2e::readFileBytes(path));

    const ProcessRun text = runIn("/", "show --format=text " + quote(path));
    ASSERT_EQ(text.status, 0) << name << text.err;
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.out.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.out.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 25u) << name;
    for (int row = 1; row <= 25; ++row) {
      std::string glyphs;
      for (int column = 1; column <= 80; ++column) glyphs += screen::glyphUtf8(console::cellChar(expected, row, column));
      while (!glyphs.empty() && glyphs.back() == ' ') glyphs.pop_back();  // codes 0, 32 and 255 show as blanks
      EXPECT_EQ(lines[static_cast<size_t>(row - 1)], glyphs) << name << " row " << row;
    }

    const ProcessRun ans = runIn("/", "show --format=ans " + quote(path));
    ASSERT_EQ(ans.status, 0) << name << ans.err;
    const console::Console again = drawnInProcess(ans.out);
    EXPECT_TRUE(again.screen.cells == expected.screen.cells)
        << name << "\ndrawn from show's picture:\n" << screen::dumpScreen(again.screen) << "the picture itself:\n"
        << screen::dumpScreen(expected.screen);
  }
}

TEST(CommandsE2E, ShowOnATerminalStaysUntilAKey) {
  if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::string dir = e2e::copySampleGame("show-tmux");
  e2e::TmuxSession session = e2e::startSession(std::string(VORLANE_BINARY) + " show --scan 007.ans", dir, 80, 30,
                                               {"COLORTERM="});
  ASSERT_TRUE(e2e::waitForText(session, " Room 7 ")) << e2e::capturePane(session);
  std::vector<std::string> rows = e2e::paneLines(session);
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(rows[1].find(" Room 7 "), 4u) << rows[1];  // row 2, from column 3 after the frame's two cells
  // The R: white on blue, as their nearest of the 256 colours (tmux-256color inside tmux).
  EXPECT_EQ(e2e::rowAttributes(session, 2)[3], "38;5;231/48;5;19");
  EXPECT_EQ(e2e::waitForExit(session, 300), -1) << "show ended before a key";
  e2e::sendKeys(session, "x", true);
  EXPECT_EQ(e2e::waitForExit(session), 0);
  // The picture stays, the scan's list below it.
  ASSERT_TRUE(e2e::waitForText(session, "scroll at row 9, column 36")) << e2e::capturePane(session);
  rows = e2e::paneLines(session);
  EXPECT_NE(rows[1].find(" Room 7 "), std::string::npos);
  e2e::killSession(session);
  e2e::removeScratchGame(dir);
}

}  // namespace
