// The terminal end's costs, measured on the real program in a pseudo-terminal of 80 x 25
// at TERM=xterm-256color: the bytes of the first frame of the main screen, the bytes of
// one bar move (Down) on the main menu, the CPU time used while the main menu waits two
// seconds, and the peak resident memory. The goals stand beside the figures; the byte
// goals are what a curses program sends for the same screen and the same move. Then the
// start-up, which has no goal: the time from starting the program to the last byte of its
// first complete frame, and its peak resident memory at that point, over fresh starts.
//
// Usage: terminal_bench [program]   (another build of the program, to compare start-ups)
#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr long firstFrameGoal = 2869;
constexpr long barMoveGoal = 98;
constexpr double idleCpuGoalPercent = 1.0;
constexpr long rssGoalKb = 4096;
constexpr int startRuns = 15;

using Clock = std::chrono::steady_clock;

// Reads what the program sends until it has been quiet for `quietMs`; `lastByte` is when
// the last of it came.
long drain(int fd, int quietMs, int firstWaitMs = 3000, Clock::time_point* lastByte = nullptr) {
  long total = 0;
  int waitMs = firstWaitMs;
  for (;;) {
    struct pollfd in {fd, POLLIN, 0};
    if (::poll(&in, 1, waitMs) <= 0) return total;
    char buffer[8192];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return total;
    if (lastByte != nullptr) *lastByte = Clock::now();
    total += got;
    waitMs = quietMs;
  }
}

// The program started in a new pseudo-terminal of 80 x 25 in `dir`; its pty in `master`.
pid_t startProgram(const char* program, const char* dir, int& master) {
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    if (::chdir(dir) != 0) _exit(127);
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("COLORTERM");
    ::execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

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

// Peak resident memory in kB (VmHWM).
long peakRssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

template <typename T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void row(const char* what, double figure, const char* unit, double goal, bool atMost) {
  const bool met = atMost ? figure <= goal : figure < goal;
  std::printf("%-36s %10.2f %-6s goal %s %8.2f  %s\n", what, figure, unit, atMost ? "<=" : "< ", goal,
              met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const char* const program = argc > 1 ? argv[1] : VORLANE_BINARY;
  char scratch[] = "/tmp/vorlane-bench-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) return 1;
  int master = -1;
  const pid_t child = startProgram(program, scratch, master);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }

  const long firstFrame = drain(master, 300);
  ::write(master, "\x1b[B", 3);  // Down
  const long barMove = drain(master, 300, 2000);

  const double cpuBefore = cpuMs(child);
  const auto start = std::chrono::steady_clock::now();
  const long idleBytes = drain(master, 2000, 2000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpuAfter = cpuMs(child);
  const long rss = peakRssKb(child);

  ::write(master, "\x1b[A\x1b[A\r", 7);  // Up to the first item, Up wraps to "Quit and Exit", Enter
  drain(master, 300, 2000);
  int status = 0;
  if (::waitpid(child, &status, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (::waitpid(child, &status, WNOHANG) == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
  }
  ::close(master);

  std::vector<double> startMs;
  std::vector<long> startRssKb;
  for (int run = 0; run < startRuns; ++run) {
    startMs.push_back(-1);
    startRssKb.push_back(-1);
    int pty = -1;
    const Clock::time_point started = Clock::now();
    const pid_t fresh = startProgram(program, scratch, pty);
    if (fresh < 0) break;
    Clock::time_point lastByte = started;
    if (drain(pty, 300, 3000, &lastByte) > 0) {
      startMs.back() = std::chrono::duration<double, std::milli>(lastByte - started).count();
      startRssKb.back() = peakRssKb(fresh);
    }
    ::kill(fresh, SIGTERM);
    drain(pty, 50, 1000);
    ::waitpid(fresh, nullptr, 0);
    ::close(pty);
  }
  ::rmdir(scratch);

  std::printf("vorlane-util in a pty, 80 x 25, TERM=xterm-256color\n");
  row("first frame of the main screen", static_cast<double>(firstFrame), "bytes", firstFrameGoal, true);
  row("one bar move (Down) on the main menu", static_cast<double>(barMove), "bytes", barMoveGoal, true);
  const double idlePercent = seconds > 0 ? (cpuAfter - cpuBefore) / (seconds * 1000.0) * 100.0 : -1;
  row("CPU while the menu waits", idlePercent, "%", idleCpuGoalPercent, false);
  std::printf("%-36s %10.2f %-6s (%ld bytes sent meanwhile)\n", "  over", seconds, "s", idleBytes);
  row("peak resident memory", static_cast<double>(rss) / 1024.0, "MB", static_cast<double>(rssGoalKb) / 1024.0, false);
  std::printf("%-36s %s\n", "exit after Quit and Exit",
              WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)).c_str() : "killed");
  std::printf("start-up, %d fresh starts (medians; no goal)\n", startRuns);
  std::printf("%-36s %10.2f ms\n", "to the first complete frame", median(startMs));
  std::printf("%-36s %10.2f MB\n", "peak resident memory at that frame", static_cast<double>(median(startRssKb)) / 1024.0);
  return 0;
}
