// The terminal end's costs, measured on the real program in a pseudo-terminal of 80 x 25
// at TERM=xterm-256color: the bytes of the first frame of the main screen, the bytes of
// one bar move (Down) on the main menu, the CPU time used while the main menu waits two
// seconds, and the peak resident memory. The goals stand beside the figures; the byte
// goals are what a curses program sends for the same screen and the same move. Then the
// bytes with REP (CSI n b, which xterm-256color has) beside the same without it
// (VORLANE_REP=off): the first frame, and a whole compile of the sample game with the time
// it takes at 9,600 bit/s, every room's frame sent (VORLANE_PACING=off, so that the two
// send the same frames; bench/slow_link_bench measures the pacing). Then the blink drawn by the program (--blink=soft): with no
// blinking character on the screen it must send nothing and stay idle; with one (the
// Scroll Editor's blinking X where a link points at no scroll) the bytes per second it
// costs. The first frames are those of the 16 colours (--colours=16) beside those of the
// 256 colours' entries, which xterm-256color without COLORTERM gets.
#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <vector>

#include "pty_reading.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr long firstFrameGoal = 2869;
constexpr long firstFrameWithRepeatGoal = 1800;
constexpr long firstFrameOf256WithRepeatGoal = 2300;
constexpr long barMoveGoal = 98;
constexpr double idleCpuGoalPercent = 1.0;
constexpr long rssGoalKb = 4096;
constexpr long softBlinkIdleBytesGoal = 0;

// User plus system CPU time of a process in milliseconds, from /proc.
double cpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atof(field.c_str());
    if (i == 15) stime = std::atof(field.c_str());
  }
  return (utime + stime) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void row(const char* what, double figure, const char* unit, double goal, bool atMost) {
  const bool met = atMost ? figure <= goal : figure < goal;
  std::printf("%-36s %10.2f %-6s goal %s %8.2f  %s\n", what, figure, unit, atMost ? "<=" : "< ", goal,
              met ? "met" : "MISSED");
}

struct Program {
  pid_t pid = -1;
  int master = -1;
};

// The program on a fresh 80 x 25 pseudo-terminal in `dir`, with `arguments`, and
// VORLANE_REP=off unless `repeat`, VORLANE_PACING=off unless `paced`.
Program spawn(const char* dir, const std::vector<const char*>& arguments, bool repeat = true, bool paced = true) {
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  Program p;
  p.pid = ::forkpty(&p.master, nullptr, nullptr, &size);
  if (p.pid < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  if (p.pid == 0) {
    if (::chdir(dir) != 0) _exit(127);
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("COLORTERM");
    if (repeat) {
      ::unsetenv("VORLANE_REP");
    } else {
      ::setenv("VORLANE_REP", "off", 1);
    }
    if (paced) {
      ::unsetenv("VORLANE_PACING");
    } else {
      ::setenv("VORLANE_PACING", "off", 1);
    }
    std::vector<char*> argv{const_cast<char*>(VORLANE_BINARY)};
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    ::execv(VORLANE_BINARY, argv.data());
    _exit(127);
  }
  return p;
}

void typeKeys(const Program& p, const char* keys) {
  if (::write(p.master, keys, std::strlen(keys)) < 0) std::perror("write");
}

// Ends the program with Quit and Exit from the main menu (or kills it); its exit status.
std::string finish(Program& p, const char* keysToQuit) {
  typeKeys(p, keysToQuit);
  bench::drain(p.master, 300, 2000);
  int status = 0;
  if (::waitpid(p.pid, &status, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (::waitpid(p.pid, &status, WNOHANG) == 0) {
      ::kill(p.pid, SIGKILL);
      ::waitpid(p.pid, &status, 0);
    }
  }
  ::close(p.master);
  return WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : "killed";
}

// Bytes sent and CPU used over `ms` of waiting (read to the end of the time, however busy).
struct Quiet {
  long bytes;
  double seconds;
  double cpuPercent;
};

Quiet measureWait(const Program& p, int ms) {
  const double cpuBefore = cpuMs(p.pid);
  const auto start = std::chrono::steady_clock::now();
  long bytes = 0;
  std::string tail;
  for (;;) {
    const auto left = ms - std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (left <= 0) break;
    struct pollfd in {p.master, POLLIN, 0};
    if (::poll(&in, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[8192];
    const ssize_t got = ::read(p.master, buffer, sizeof buffer);
    if (got <= 0) break;
    bench::answerRequests(p.master, buffer, static_cast<size_t>(got), tail);
    bytes += got;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = cpuMs(p.pid) - cpuBefore;
  return Quiet{bytes, seconds, seconds > 0 ? cpu / (seconds * 1000.0) * 100.0 : -1};
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes of the main screen's first frame, and of a whole compile of the sample game (from
// the answer to the last room, before the closing pause), with or without REP.
struct CompileBytes {
  long firstFrame = 0;
  long compile = 0;
};

CompileBytes measureCompileBytes(bool repeat) {
  const std::filesystem::path sample = std::filesystem::path(VORLANE_SOURCE_DIR) / "examples" / "game";
  char scratch[] = "/tmp/vorlane-bench-compile-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) return {};
  std::filesystem::copy(sample, scratch, std::filesystem::copy_options::recursive);
  CompileBytes bytes;
  Program p = spawn(scratch, {}, repeat, false);
  bytes.firstFrame = bench::drain(p.master, 300);
  typeKeys(p, "\x1b[B\x1b[B\r");  // Scroll Compiler
  bench::drain(p.master, 300, 2000);
  typeKeys(p, "Y\r");
  // The rooms go by without a break; the closing pause of two seconds is the first quiet.
  bytes.compile = bench::drain(p.master, 1000, 5000);
  bench::drain(p.master, 300, 3000);  // the main menu again
  finish(p, "\x1b[A\r");     // from Scroll Compiler: Quit and Exit
  std::filesystem::remove_all(scratch);
  return bytes;
}

// Bytes of the main screen's first frame with these arguments, with or without REP.
long firstFrameBytes(const std::vector<const char*>& arguments, bool repeat) {
  char scratch[] = "/tmp/vorlane-bench-frame-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) return 0;
  Program p = spawn(scratch, arguments, repeat);
  const long bytes = bench::drain(p.master, 300);
  finish(p, "\x1b[A\r");
  ::rmdir(scratch);
  return bytes;
}

}  // namespace

int main() {
  char scratch[] = "/tmp/vorlane-bench-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) return 1;

  Program p = spawn(scratch, {});
  bench::drain(p.master, 300);  // the first frame, measured below in each form
  typeKeys(p, "\x1b[B");  // Down
  const long barMove = bench::drain(p.master, 300, 2000);
  const Quiet idle = measureWait(p, 2000);
  const long rss = bench::peakRssKb(p.pid);
  // Up to the first item, Up wraps to "Quit and Exit", Enter.
  const std::string exitStatus = finish(p, "\x1b[A\x1b[A\r");

  // Soft blink, nothing blinking: the main menu.
  Program soft = spawn(scratch, {"--blink=soft"});
  bench::drain(soft.master, 300);
  const Quiet softIdle = measureWait(soft, 2000);
  finish(soft, "\x1b[A\r");

  // Soft blink with one blinking character: clue 1 links to a room without a picture, so
  // the Scroll Editor marks the place with a blinking X and waits ten seconds.
  writeFile(std::string(scratch) + "/clue.dat", std::string(160, ' '));
  writeFile(std::string(scratch) + "/linkscrl.dat", "0000101001\r\n");
  Program blinking = spawn(scratch, {"--blink=soft"});
  bench::drain(blinking.master, 300);
  typeKeys(blinking, "\x1b[B\r");  // Scroll Editor
  bench::drain(blinking.master, 300, 2000);
  typeKeys(blinking, "\r");  // Edit
  bench::drain(blinking.master, 300, 2000);
  typeKeys(blinking, "1\r");
  measureWait(blinking, 600);  // the message and the tones; the blinking never lets it be quiet
  const Quiet blinkCost = measureWait(blinking, 2000);
  typeKeys(blinking, "x");  // ends the pause
  bench::drain(blinking.master, 300, 2000);
  finish(blinking, "\x1b[D\r\x1b[A\r");  // Quit, then Quit and Exit

  for (const char* name : {"/clue.dat", "/linkscrl.dat"}) std::remove((std::string(scratch) + name).c_str());
  ::rmdir(scratch);

  const long sixteen = firstFrameBytes({"--colours=16"}, false);
  const long sixteenWithRepeat = firstFrameBytes({"--colours=16"}, true);
  const CompileBytes withRepeat = measureCompileBytes(true);
  const CompileBytes withoutRepeat = measureCompileBytes(false);

  std::printf("vorlane-util in a pty, 80 x 25, TERM=xterm-256color\n");
  row("first frame, 16 colours", static_cast<double>(sixteen), "bytes", firstFrameGoal, true);
  row("one bar move (Down) on the main menu", static_cast<double>(barMove), "bytes", barMoveGoal, true);
  row("CPU while the menu waits", idle.cpuPercent, "%", idleCpuGoalPercent, false);
  std::printf("%-36s %10.2f %-6s (%ld bytes sent meanwhile)\n", "  over", idle.seconds, "s", idle.bytes);
  row("peak resident memory", static_cast<double>(rss) / 1024.0, "MB", static_cast<double>(rssGoalKb) / 1024.0, false);
  std::printf("%-36s %s\n", "exit after Quit and Exit", exitStatus.c_str());
  std::printf("REP (CSI n b) beside the same without it (VORLANE_REP=off)\n");
  row("first frame with REP, 16 colours", static_cast<double>(sixteenWithRepeat), "bytes", firstFrameWithRepeatGoal, true);
  row("first frame with REP, the 256", static_cast<double>(withRepeat.firstFrame), "bytes", firstFrameOf256WithRepeatGoal,
      true);
  std::printf("%-36s %10ld bytes (%.0f %% of it)\n", "  without REP", withoutRepeat.firstFrame,
              100.0 * static_cast<double>(withRepeat.firstFrame) / static_cast<double>(withoutRepeat.firstFrame));
  constexpr double slowLink = 9600.0 / 10;  // bytes a second at 9,600 bit/s, 8N1
  std::printf("%-36s %10ld bytes, %5.1f s at 9,600 bit/s\n", "compile, every frame, REP", withRepeat.compile,
              static_cast<double>(withRepeat.compile) / slowLink);
  std::printf("%-36s %10ld bytes, %5.1f s at 9,600 bit/s (%.0f %% of it)\n", "  without REP", withoutRepeat.compile,
              static_cast<double>(withoutRepeat.compile) / slowLink,
              100.0 * static_cast<double>(withRepeat.compile) / static_cast<double>(withoutRepeat.compile));
  std::printf("--blink=soft\n");
  row("bytes in 2 s, nothing blinking", static_cast<double>(softIdle.bytes), "bytes", softBlinkIdleBytesGoal, true);
  row("CPU meanwhile", softIdle.cpuPercent, "%", idleCpuGoalPercent, false);
  std::printf("%-36s %10.2f %-6s\n", "one blinking character", blinkCost.bytes / blinkCost.seconds, "B/s");
  std::printf("%-36s %10.2f %-6s\n", "  CPU meanwhile", blinkCost.cpuPercent, "%");
  return 0;
}
