// Opening the Player Editor on a player.dat of 32767 records, the most the 16-bit count
// allows: the time until the list and the menu bar stand ready for a key, the read
// system calls spent on the names (these must not grow with the file), and the bytes the
// resting screen costs the terminal.
//
// In-process figures drive the editor on the test end of the console and render its
// screen with the terminal renderer. When the real program can run in a pseudo-terminal,
// the same road is also timed there, from Enter on the main menu to the last byte of the
// resting screen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/text/text.h"
#include "players/player_editor.h"
#include "players/player_file.h"
#include "shell/context.h"
#include "shell/main_menu.h"
#include "codec/renderer.h"

namespace {

constexpr int records = 32767;
constexpr int runs = 15;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

long long readCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "syscr:") return value;
  }
  return -1;
}

void writePlayerFile(int count) {
  std::string all;
  all.reserve(static_cast<size_t>(count) * players::playerRecordLength);
  players::PlayerRecord r;
  for (int i = 1; i <= count; ++i) {
    r.playerName = common::fixedText("PLAYER NUMBER " + std::to_string(i), players::playerNameWidth);
    r.gold = i;
    all += players::encodePlayerRecord(r);
  }
  std::ofstream("player.dat", std::ios::binary) << all;
}

shell::Context benchContext() {
  shell::Context ctx;
  ctx.console = console::scriptConsole();
  shell::startUp(ctx);
  return ctx;
}

// Runs the editor until it waits in its menu bar: the script has no keys, so the wait
// ends the run.
double timeToRestingScreen(shell::Context& ctx) {
  const auto start = std::chrono::steady_clock::now();
  try {
    players::runPlayerEditor(shell::playerEditor(ctx));
  } catch (const console::ScriptExhausted&) {
  }
  return millisecondsSince(start);
}

void inProcessFigures() {
  std::vector<double> times;
  size_t frameBytes = 0;
  for (int run = 0; run < runs; ++run) {
    shell::Context ctx = benchContext();
    times.push_back(timeToRestingScreen(ctx));
    codec::RenderState state;
    frameBytes = codec::renderFrame(state, ctx.console.screen, false).size();
  }
  std::sort(times.begin(), times.end());
  std::printf("in process, %d records, %d runs:\n", records, runs);
  std::printf("  time to the resting screen: median %.2f ms, best %.2f ms, worst %.2f ms (goal < 100 ms)\n",
              times[times.size() / 2], times.front(), times.back());
  std::printf("  bytes of the resting screen drawn on a blank terminal: %zu%s\n", frameBytes,
              frameBytes == 0 ? " (the renderer produced nothing)" : "");

  // The probe itself reads /proc/self/io: its own cost is taken off the counts.
  long long before = readCalls();
  const long long probeReads = readCalls() - before;
  shell::Context ctx = benchContext();
  before = readCalls();
  players::readPlayerNames(ctx.players, ctx.playerFileName);
  const long long manyReads = readCalls() - before - probeReads;
  writePlayerFile(1);
  before = readCalls();
  players::readPlayerNames(ctx.players, ctx.playerFileName);
  const long long oneReads = readCalls() - before - probeReads;
  writePlayerFile(records);
  std::printf("  read system calls for the names: %lld for %d records, %lld for 1 record%s\n", manyReads, records,
              oneReads, before < 0 ? " (no /proc/self/io: not counted)" : "");
}

// Reads what the program sends until it has been quiet for `quietMs`; returns the bytes
// and sets `lastByteMs` to when the last of them arrived, counted from `start`.
std::string drain(int fd, int quietMs, std::chrono::steady_clock::time_point start, double& lastByteMs) {
  std::string got;
  char buffer[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, quietMs) <= 0) return got;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return got;
    got.append(buffer, static_cast<size_t>(n));
    lastByteMs = millisecondsSince(start);
  }
}

void ptyFigures(const std::string& workDir) {
  int master = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::printf("in a pseudo-terminal: not measured (no pty here)\n");
    return;
  }
  if (child == 0) {
    if (::chdir(workDir.c_str()) != 0) std::_Exit(127);
    ::setenv("TERM", "xterm-256color", 1);
    ::execl(VORLANE_BINARY, VORLANE_BINARY, static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  double last = 0;
  const std::string startScreen = drain(master, 500, std::chrono::steady_clock::now(), last);
  int status = 0;
  if (::waitpid(child, &status, WNOHANG) == child) {
    std::printf("in a pseudo-terminal: not measured (the program ended at start: %s)\n",
                common::trimTrailingBlanks(startScreen).c_str());
    ::close(master);
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  if (::write(master, "\r", 1) != 1) std::perror("pty");
  const std::string editor = drain(master, 300, start, last);
  std::printf("in a pseudo-terminal, %d records:\n", records);
  std::printf("  Enter on the main menu to the last byte of the resting screen: %.2f ms (goal < 100 ms)\n", last);
  std::printf("  bytes sent to the terminal on the way: %zu\n", editor.size());
  ::kill(child, SIGTERM);
  ::waitpid(child, &status, 0);
  ::close(master);
}

}  // namespace

int main() {
  const std::filesystem::path previous = std::filesystem::current_path();
  char templ[] = "/tmp/vorlane-bench-XXXXXX";
  if (::mkdtemp(templ) == nullptr) return 1;
  std::filesystem::current_path(templ);
  writePlayerFile(records);
  inProcessFigures();
  ptyFigures(templ);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(templ);
  return 0;
}
