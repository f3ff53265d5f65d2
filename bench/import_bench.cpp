// players import of 1,000, 5,000 and 20,000 changed rows, on the work disk and on tmpfs,
// beside sqlite3's .import of the same CSV rows into a new database on the same disk, in
// the same run: both are whole programs started for the job, both one transaction flushed
// to the disk. Then the peak memory of an import of 32,000 rows, beside sqlite3's.
//
// Each figure is the median of five runs, every run on a fresh copy of the file; the
// goals: within 3x sqlite3 on the work disk at 20,000 rows, and at most 16 MB for 32,000
// rows.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text/text.h"
#include "players/player_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int runs = 5;

struct Run {
  double ms = 0;
  long maxRssKb = 0;
  int status = -1;
};

// `argv` run in `dir` with its output thrown away: the wall time and the peak memory.
Run runIn(const std::string& dir, const std::vector<std::string>& argv) {
  std::fflush(stdout);  // not printed again by the child
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) std::_Exit(127);
    std::FILE* null = std::freopen("/dev/null", "w", stdout);
    (void)null;
    std::vector<char*> args;
    std::vector<std::string> copies = argv;
    for (std::string& a : copies) args.push_back(a.data());
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    std::_Exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  Run run;
  run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.maxRssKb = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string playerFile(int count) {
  std::string all;
  all.reserve(static_cast<size_t>(count) * players::playerRecordLength);
  players::PlayerRecord r = players::decodePlayerRecord(players::emptyRecordBytes());
  for (int i = 1; i <= count; ++i) {
    r.playerName = common::fixedText("PLAYER NUMBER " + std::to_string(i), players::playerNameWidth);
    r.alias = common::fixedText("ALIAS " + std::to_string(i), players::playerNameWidth);
    r.lastCalled = "12-01-2026";
    r.gold = i;
    r.health = 100;
    all += players::encodePlayerRecord(r);
  }
  return all;
}

// Every record changed: a season's reset of health and gold.
std::string changedRows(int count) {
  std::string csv = "number,gold,health\n";
  for (int i = 1; i <= count; ++i) csv += std::to_string(i) + "," + std::to_string(i + 1000) + ",200\n";
  return csv;
}

void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figures {
  double importMs = 0, sqliteMs = 0;
  long importKb = 0, sqliteKb = 0;
  bool failed = false;
};

Figures measure(const fs::path& dir, int count) {
  fs::create_directories(dir);
  const std::string records = playerFile(count);
  write(dir / "rows.csv", changedRows(count));
  std::vector<double> imports, sqlites;
  Figures figures;
  for (int run = 0; run < runs; ++run) {
    write(dir / "player.dat", records);
    ::sync();
    const Run import = runIn(dir.string(), {VORLANE_BINARY, "players", "import", "rows.csv"});
    figures.failed = figures.failed || import.status != 0;
    imports.push_back(import.ms);
    figures.importKb = std::max(figures.importKb, import.maxRssKb);
    fs::remove(dir / "rows.db");
    ::sync();
    const Run sqlite = runIn(dir.string(), {"sqlite3", "rows.db", ".mode csv", ".import rows.csv players"});
    figures.failed = figures.failed || sqlite.status != 0;
    sqlites.push_back(sqlite.ms);
    figures.sqliteKb = std::max(figures.sqliteKb, sqlite.maxRssKb);
  }
  figures.importMs = median(imports);
  figures.sqliteMs = median(sqlites);
  return figures;
}

bool sqliteAvailable() { return std::system("sqlite3 -version >/dev/null 2>&1") == 0; }

}  // namespace

int main() {
  if (!sqliteAvailable()) {
    std::printf("import_bench: sqlite3 is not installed (scripts/install-deps bench); nothing measured\n");
    return 0;
  }
  // The work disk: where the benchmark is run (the build folder).
  const fs::path disk = fs::current_path() / ("import-bench-" + std::to_string(::getpid()));
  const fs::path tmpfs = fs::path("/dev/shm") / ("import-bench-" + std::to_string(::getpid()));
  std::printf("players import against sqlite3 .import of the same CSV rows, median of %d runs\n", runs);
  std::printf("%-9s %-10s %12s %12s %8s\n", "rows", "disk", "import ms", "sqlite3 ms", "ratio");
  for (const int count : {1000, 5000, 20000}) {
    for (const auto& [name, dir] : {std::pair<const char*, fs::path>{"work disk", disk}, {"tmpfs", tmpfs}}) {
      if (name == std::string("tmpfs") && !fs::exists("/dev/shm")) continue;
      const Figures f = measure(dir, count);
      std::printf("%-9d %-10s %12.1f %12.1f %7.2fx%s\n", count, name, f.importMs, f.sqliteMs, f.importMs / f.sqliteMs,
                  f.failed ? "  (a run failed)" : "");
    }
  }
  const Figures memory = measure(tmpfs, 32000);
  std::printf("peak memory, 32,000 rows: import %.1f MB, sqlite3 %.1f MB (goal: import at most 16 MB)\n",
              memory.importKb / 1024.0, memory.sqliteKb / 1024.0);
  const Figures onDisk = measure(disk, 32000);
  std::printf("peak memory, 32,000 rows on the work disk: import %.1f MB, sqlite3 %.1f MB\n", onDisk.importKb / 1024.0,
              onDisk.sqliteKb / 1024.0);
  std::printf("goal at 20,000 rows on the work disk: within 3x sqlite3\n");
  fs::remove_all(disk);
  fs::remove_all(tmpfs);
  return 0;
}
