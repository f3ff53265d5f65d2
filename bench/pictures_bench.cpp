// The game as pictures: `map` over 101 rooms of corpus-sized pictures (the corpus
// pictures as rooms 000-100, in turn) and `scores` over a player.dat of 32,000 records, each
// timed as the program a sysop runs (the median of several runs, wall clock, the pages and
// the bulletin written by the safe replacement and flushed to the disk), and the work
// inside it in process. Beside them in the same run, where bench/pictures.cmake found
// them: libvterm drawing the same 101 pictures, and sqlite3 answering the same top ten
// from the same 32,000 players in a table of its own. Goals: map within 1 s, scores within
// 50 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/text/text.h"
#include "compiler/room_map.h"
#include "console/console.h"
#include "players/player_file.h"
#include "players/player_scores.h"
#include "players/player_writes.h"
#include "screen/cp437.h"

#ifdef VORLANE_HAVE_VTERM
#include <vterm.h>
#endif
#ifdef VORLANE_HAVE_SQLITE
#include <sqlite3.h>
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Both makeGame and sqliteTopTen count from 1 to this number, so player.dat and the sqlite3 table
// hold the same players and the two top tens rank the same data.
constexpr int playerRecords = 32000;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Takes its values by copy, so the sort leaves the caller's list in run order. The list must not
// be empty. The run counts used here are odd, so the result is a time really measured: index 2 of
// 5 runs, index 5 of 11.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Binary mode keeps every byte as stored, and a file that can't be opened gives an empty string
// rather than an error.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The error code form of the iterator turns a folder that can't be opened into an empty list,
// which main checks for, instead of an exception.
std::vector<std::string> corpus() {
  std::vector<fs::path> names;
  std::error_code failed;
  for (const fs::directory_entry& entry : fs::directory_iterator(VORLANE_CORPUS_DIR, failed)) {
    if (entry.path().extension() == ".ans") names.push_back(entry.path());
  }
  // A folder is listed in no fixed order; sorting ties each picture to the same room on every run.
  std::sort(names.begin(), names.end());
  std::vector<std::string> pictures;
  for (const fs::path& name : names) pictures.push_back(readBytes(name));
  return pictures;
}

// The record depends on nothing but `i`, which lets the game file and the sqlite3 table be filled
// separately and still agree.
players::PlayerRecord benchPlayer(int i) {
  players::PlayerRecord r;
  r.playerName = common::fixedText("PLAYER NUMBER " + std::to_string(i), players::playerNameWidth);
  r.alias = r.playerName;
  r.lastCalled = "01-02-2027";
  r.coordinates = "0720";
  // Scatters the scores so that the file is not already in ranking order: 1262 gives 9,993,778,
  // while 1263 gives 10,001,697, which wraps to 1,697. As 7919 shares no factor with 10,000,000,
  // no two of the 32,000 players have equal experience.
  r.experience = (i * 7919) % 10000000;
  r.level = static_cast<int16_t>(1 + i % 4);
  r.gold = (i * 104729) % 10000000;
  return r;
}

// A game folder of 101 corpus rooms, the sample's clues, a compile's links and 32,000
// players.
void makeGame(const fs::path& dir, const std::vector<std::string>& pictures) {
  fs::create_directories(dir);
  // The pictures are dealt out by remainder: with 28 of them, room 27 gets the last and room 28
  // starts again at the first. The list must not be empty, or the remainder would divide by zero.
  for (int room = 0; room <= 100; ++room) {
    // The stream is a temporary, closed at the end of the statement, so each room is fully handed
    // to the system before the compile below starts.
    std::ofstream(dir / compiler::roomFileName(room), std::ios::binary) << pictures[static_cast<size_t>(room) % pictures.size()];
  }
  fs::copy_file(fs::path(VORLANE_SOURCE_DIR) / "examples/game/clue.dat", dir / "clue.dat");
  std::string all;
  for (int i = 1; i <= playerRecords; ++i) all += players::encodePlayerRecord(benchPlayer(i));
  std::ofstream(dir / "player.dat", std::ios::binary) << all;
  // The `cd` happens in the shell that std::system starts, so this process stays in its own
  // folder. VORLANE_BINARY has to be a string literal, since it is joined to its neighbours by the
  // preprocessor's literal pasting.
  const std::string compile = "cd '" + dir.string() + "' && " VORLANE_BINARY " compile -q";
  // A failed compile is only reported; the measurements go on without its links.
  if (std::system(compile.c_str()) != 0) std::printf("(compile failed: linkscrl.dat left missing)\n");
}

// Each time includes starting the shell as well as the program. A failed run is reported but its
// time still counts towards the median, and `runs` must be at least 1.
double timedCommand(const std::string& command, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0) std::printf("(failed: %s)\n", command.c_str());
    times.push_back(msSince(start));
  }
  return median(times);
}

#ifdef VORLANE_HAVE_VTERM
double vtermRooms(const std::vector<std::string>& pictures) {
  // The conversion to UTF-8 is done once, ahead of the clock, so libvterm is charged for drawing
  // alone.
  std::vector<std::string> utf8;
  for (int room = 0; room <= 100; ++room) {
    std::string text;
    for (const char ch : pictures[static_cast<size_t>(room) % pictures.size()]) {
      const auto code = static_cast<uint8_t>(ch);
      // Byte 26 is the end-of-file mark; whatever follows it in the file is not part of the
      // picture.
      if (code == 26) break;
      text += code < 128 ? std::string(1, ch) : std::string(screen::glyphUtf8(code));
    }
    utf8.push_back(text);
  }
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    // Each run gets a new terminal, made before the clock starts and freed after it stops.
    VTerm* vt = vterm_new(25, 80);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    const Clock::time_point start = Clock::now();
    for (const std::string& text : utf8) {
      // The reset lets each picture start on a cleared screen instead of on what the one before it
      // left.
      vterm_screen_reset(screen, 1);
      vterm_input_write(vt, text.data(), text.size());
    }
    times.push_back(msSince(start));
    vterm_free(vt);
  }
  return median(times);
}
#endif

#ifdef VORLANE_HAVE_SQLITE
// Fills the table first and times only the query, so the figure is to be set beside the in-process
// ranking, not beside the whole `scores` command.
double sqliteTopTen() {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "CREATE TABLE players(number INTEGER PRIMARY KEY, name TEXT, experience INTEGER, level INTEGER, gold INTEGER)",
               nullptr, nullptr, nullptr);
  // One transaction round all the inserts spares a commit for each row.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO players VALUES(?,?,?,?,?)", -1, &insert, nullptr);
  for (int i = 1; i <= playerRecords; ++i) {
    const players::PlayerRecord r = benchPlayer(i);
    sqlite3_bind_int(insert, 1, i);
    // SQLITE_TRANSIENT makes sqlite3 take its own copy of the name, as `r` is gone at the end of
    // each pass.
    sqlite3_bind_text(insert, 2, r.playerName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 3, r.experience);
    sqlite3_bind_int(insert, 4, r.level);
    sqlite3_bind_int(insert, 5, r.gold);
    sqlite3_step(insert);
    // A stepped statement must be reset before new values can be bound for the next player.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  std::vector<double> times;
  for (int run = 0; run < 11; ++run) {
    // Preparing and finalizing the query are inside the timing along with its rows.
    const Clock::time_point start = Clock::now();
    sqlite3_stmt* query = nullptr;
    // The table has no index on experience, so each query has to go through all the players. The
    // number comes last to settle any remaining tie, which makes the order complete.
    sqlite3_prepare_v2(db, "SELECT number, name, experience FROM players ORDER BY experience DESC, level DESC, gold DESC, number LIMIT 10",
                       -1, &query, nullptr);
    // The rows are fetched and dropped; stepping through them is what makes sqlite3 do the work.
    while (sqlite3_step(query) == SQLITE_ROW) {
    }
    sqlite3_finalize(query);
    times.push_back(msSince(start));
  }
  sqlite3_close(db);
  return median(times);
}
#endif

}  // namespace

int main() {
  const std::vector<std::string> pictures = corpus();
  // Stops before anything is created, and keeps an empty list away from the remainders taken in
  // makeGame, vtermRooms and the sum below.
  if (pictures.empty()) {
    std::printf("pictures_bench: no corpus at %s: nothing measured\n", VORLANE_CORPUS_DIR);
    return 0;
  }
  // An array and not a pointer to the literal, because mkdtemp writes the name it chose over the
  // X's.
  char pattern[] = "/tmp/vorlane-pictures-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  // The game gets a folder of its own below the scratch one, with the web pages and the bulletin
  // written beside it, so the output never mixes with the game's files and one removal at the end
  // clears it all.
  const fs::path dir = fs::path(pattern) / "game";
  makeGame(dir, pictures);
  size_t roomBytes = 0;
  for (int room = 0; room <= 100; ++room) roomBytes += pictures[static_cast<size_t>(room) % pictures.size()].size();
  std::printf("map: 101 rooms of the corpus's %zu pictures (%zu KB of pictures)\n", pictures.size(), roomBytes / 1024);
  const std::string web = (fs::path(pattern) / "web").string();
  // The output folder is not emptied between the five runs, so the runs after the first find the
  // earlier pages there.
  const double mapMs = timedCommand("cd '" + dir.string() + "' && " VORLANE_BINARY " map -o '" + web + "'", 5);
  std::printf("  vorlane-util map -o DIR, the 102 pages written: median %.1f ms of 5 runs (goal < 1000 ms)\n", mapMs);
  {
    // The drawing is given no folder, so the process moves into the game's for these runs and back
    // afterwards.
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    std::vector<double> draw, pages;
    for (int run = 0; run < 5; ++run) {
      // A new map and console for each run, made before the clock starts, so no run profits from
      // rooms already drawn.
      compiler::GameMap map;
      auto c = std::make_unique<console::Console>(console::headlessConsole());
      Clock::time_point start = Clock::now();
      compiler::drawMapRooms(*c, map);
      draw.push_back(msSince(start));
      start = Clock::now();
      // The index page and the 101 room pages make up the 102 that the command writes; here they
      // are only built in memory and their sizes added up.
      size_t bytes = compiler::mapIndexPage(map).size();
      for (int room = 0; room <= 100; ++room) bytes += compiler::mapRoomPage(map, room).size();
      pages.push_back(msSince(start));
      if (run == 0) std::printf("  in process: %zu KB of pages\n", bytes / 1024);
    }
    fs::current_path(previous);
    std::printf("  in process: the rooms drawn twice each (as shown, as compiled) %.1f ms, the pages made %.1f ms\n",
                median(draw), median(pages));
  }
#ifdef VORLANE_HAVE_VTERM
  std::printf("  libvterm drawing the same 101 pictures (UTF-8): median %.1f ms\n", vtermRooms(pictures));
#else
  std::printf("  libvterm: not built (install libvterm-dev and configure again)\n");
#endif

  std::printf("scores: a player.dat of %d records\n", playerRecords);
  for (const char* format : {"ans", "html", "json"}) {
    // All three formats write to the same file name, each run replacing the result of the last.
    const double ms = timedCommand("cd '" + dir.string() + "' && " VORLANE_BINARY " scores --format=" + format + " -o '" +
                                       (fs::path(pattern) / "scores").string() + "'",
                                   11);
    std::printf("  vorlane-util scores --format=%s -o FILE: median %.1f ms of 11 runs (goal < 50 ms)\n", format, ms);
  }
  {
    const fs::path previous = fs::current_path();
    // player.dat is opened below by its bare name, so the game folder must be the current one
    // until the runs are over.
    fs::current_path(dir);
    std::vector<double> read, rank;
    // Looked up once, outside the timing, and used for both the ranking and the bulletin's rows.
    const int field = players::scoreField("experience");
    for (int run = 0; run < 11; ++run) {
      Clock::time_point start = Clock::now();
      const std::vector<players::PlayerRecord> records = players::readAllPlayers("player.dat");
      read.push_back(msSince(start));
      // The clock is restarted so that reading and ranking are separate figures; neither includes
      // a process start or writing the bulletin to disk.
      start = Clock::now();
      const auto ranked = players::rankPlayers(records, field, 10);
      const std::string bulletin = players::bulletinAns(players::bulletinRows(ranked, field, "01-03-2027"), "01-03-2027");
      rank.push_back(msSince(start));
    }
    fs::current_path(previous);
    std::printf("  in process: the records read and decoded %.2f ms, ranked and the bulletin made %.2f ms\n", median(read),
                median(rank));
  }
#ifdef VORLANE_HAVE_SQLITE
  std::printf("  sqlite3, the same top ten from the same players in an in-memory table: median %.2f ms\n", sqliteTopTen());
#else
  std::printf("  sqlite3: not built (install libsqlite3-dev and configure again)\n");
#endif
  // Removes the whole scratch folder: game, pages and bulletin. It has to come after the last
  // command that uses them.
  fs::remove_all(pattern);
  return 0;
}
