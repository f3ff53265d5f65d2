// map and scores as a sysop runs them: the program's own show of the ANSI bulletin gives
// the bulletin's cells, a board reading the bulletin while scores rewrites it always reads
// a whole one, and map writes its pages where it was told and nowhere in the game folder.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/picture_drawing.h"
#include "e2e/tmux_session.h"
#include "players/player_scores.h"
#include "players/player_writes.h"

namespace {

namespace fs = std::filesystem;

struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

CommandRun run(const std::string& dir, const std::string& arguments) {
  const std::string scratch = e2e::runCommand("mktemp -d /tmp/vorlane-pictures-run-XXXXXX | tr -d '\\n'");
  const std::string command = "cd '" + dir + "' && " VORLANE_BINARY " " + arguments + " </dev/null >'" + scratch +
                              "/out' 2>'" + scratch + "/err'; echo $?";
  CommandRun result;
  result.status = std::stoi(e2e::runCommand(command));
  result.out = e2e::readFileBytes(scratch + "/out");
  result.err = e2e::readFileBytes(scratch + "/err");
  fs::remove_all(scratch);
  return result;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> folderBytes(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    files[entry.path().filename().string()] = e2e::readFileBytes(entry.path().string());
  }
  return files;
}

struct ScratchGame {
  std::string dir = e2e::copySampleGame("pictures");
  ~ScratchGame() { e2e::removeScratchGame(dir); }
};

TEST(ScoresE2E, ShowOfTheAnsiBulletinGivesTheBulletinsCells) {
  ScratchGame game;
  // -o relative to where the command was typed, not to the game folder of -C.
  const fs::path from = fs::path(game.dir) / "elsewhere";
  fs::create_directory(from);
  const CommandRun scores = run(from.string(), "-C " + game.dir + " scores -o bulletin.ans");
  ASSERT_EQ(scores.status, 0) << scores.err;
  ASSERT_TRUE(fs::exists(from / "bulletin.ans"));
  EXPECT_FALSE(fs::exists(fs::path(game.dir) / "bulletin.ans"));
  const CommandRun shown = run(from.string(), "show --format=ans bulletin.ans");
  ASSERT_EQ(shown.status, 0) << shown.err;

  // The bulletin as the program makes it, from the same records on the same day.
  const fs::path previous = fs::current_path();
  fs::current_path(game.dir);
  const std::vector<players::PlayerRecord> records = players::readAllPlayers("player.dat");
  fs::current_path(previous);
  console::Console today = console::headlessConsole();
  const int field = players::scoreField("experience");
  const std::vector<screen::CellRow> rows =
      players::bulletinRows(players::rankPlayers(records, field, 10), field, console::todayDate(today));
  console::Console drawn = console::headlessConsole();
  console::drawPictureBytes(drawn, shown.out);
  ASSERT_LE(rows.size(), 25u);
  for (size_t r = 0; r < 25; ++r) {
    const screen::CellRow expected = r < rows.size() ? rows[r] : screen::CellRow{};
    ASSERT_TRUE(drawn.screen.cells[r] == expected) << "row " << r + 1 << "\n" << screen::dumpScreen(drawn.screen);
  }
  // The format follows the file's ending unless given.
  EXPECT_EQ(run(from.string(), "-C " + game.dir + " scores -o top.html").status, 0);
  EXPECT_EQ(e2e::readFileBytes((from / "top.html").string()).rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(run(from.string(), "-C " + game.dir + " scores --format=json -o top.html").status, 0);
  EXPECT_EQ(e2e::readFileBytes((from / "top.html").string()).rfind("{\"rank\":1,", 0), 0u);
  const CommandRun bad = run(game.dir, "scores --top 0");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("invalid number '0' for '--top' (1 to 32767)"), std::string::npos) << bad.err;
  EXPECT_EQ(run(game.dir, "scores --by playerName").status, 2);
}

TEST(ScoresE2E, AReaderInALoopReadsAWholeBulletinEveryTime) {
  ScratchGame game;
  const std::string small = run(game.dir, "scores --top 2").out;
  const std::string large = run(game.dir, "scores --top 5").out;
  ASSERT_FALSE(small.empty());
  ASSERT_NE(small, large);
  const std::string file = game.dir + "/bulletin.ans";
  ASSERT_EQ(run(game.dir, "scores --top 2 -o bulletin.ans").status, 0);
  std::atomic<bool> writing{true};
  std::atomic<int> reads{0}, torn{0};
  std::set<size_t> sizesSeen;
  std::thread reader([&] {
    while (writing) {
      const std::string bytes = e2e::readFileBytes(file);
      if (bytes != small && bytes != large) ++torn;
      sizesSeen.insert(bytes.size());
      ++reads;
    }
  });
  for (int i = 0; i < 20; ++i) ASSERT_EQ(run(game.dir, std::string("scores -o bulletin.ans --top ") + (i % 2 == 0 ? "5" : "2")).status, 0);
  writing = false;
  reader.join();
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  EXPECT_GT(reads, 20);
  EXPECT_EQ(sizesSeen, (std::set<size_t>{small.size(), large.size()}));
  for (const fs::directory_entry& entry : fs::directory_iterator(game.dir)) {
    EXPECT_EQ(entry.path().filename().string().rfind("bulletin.ans.", 0), std::string::npos) << "left: " << entry.path();
  }
}

TEST(MapE2E, PagesWhereToldAndNothingInTheGameFolder) {
  ScratchGame game;
  const std::map<std::string, std::string> before = folderBytes(game.dir);
  const fs::path from = fs::path(game.dir).parent_path() / (fs::path(game.dir).filename().string() + "-web");
  const CommandRun map = run(fs::path(game.dir).parent_path().string(), "-C " + game.dir + " map -o " + from.filename().string());
  ASSERT_EQ(map.status, 0) << map.err;
  EXPECT_EQ(folderBytes(game.dir), before) << "the game folder is as it was";
  const std::map<std::string, std::string> pages = folderBytes(from.string());
  EXPECT_EQ(pages.size(), 102u) << "a page a room and the index, nothing else";
  ASSERT_TRUE(pages.count("index.html") && pages.count("000.html") && pages.count("100.html"));
  EXPECT_NE(pages.at("013.html").find("013.ans is missing"), std::string::npos);
  EXPECT_NE(pages.at("000.html").find("href=\"001.html\""), std::string::npos);
  // Run again over the pages of the first run: the same pages.
  ASSERT_EQ(run(game.dir, "map -o " + from.string()).status, 0);
  EXPECT_EQ(folderBytes(from.string()), pages);
  fs::remove_all(from);

  // The game folder itself, by any name, or a folder inside it: refused before anything is
  // made. And -o is required.
  const std::string self = "../" + fs::path(game.dir).filename().string();
  for (const std::string& arguments : {std::string("map -o ."), "map -o " + self, std::string("map -o web"),
                                       "map -o " + self + "/web/pages", std::string("map")}) {
    const CommandRun no = run(game.dir, arguments);
    EXPECT_EQ(no.status, 2) << arguments << ": " << no.err;
    EXPECT_FALSE(no.err.empty());
    EXPECT_EQ(folderBytes(game.dir), before) << arguments;
    EXPECT_FALSE(fs::exists(fs::path(game.dir) / "web")) << arguments;
  }
}

}  // namespace
