// Start-up of the real program in a pseudo-terminal of 80 x 25 at TERM=xterm-256color, over
// fresh starts: the time from starting it to the last byte of its first complete frame,
// and its peak resident memory at that point. There is no goal; another build of the
// program may be given to compare its start-up in the same run.
//
// Usage: startup_bench [program ...]   (default: this build's program)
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
#include <string>
#include <vector>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> programs;
  for (int i = 1; i < argc; ++i) programs.push_back(argv[i]);
  if (programs.empty()) programs.push_back(VORLANE_BINARY);
  char scratch[] = "/tmp/vorlane-bench-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) return 1;
  std::printf("start-up in a pty, 80 x 25, TERM=xterm-256color, %d fresh starts each (medians; no goal)\n", startRuns);
  for (const char* program : programs) {
    std::vector<double> startMs;
    std::vector<long> startRssKb;
    for (int run = 0; run < startRuns; ++run) {
      int pty = -1;
      const Clock::time_point started = Clock::now();
      const pid_t fresh = startProgram(program, scratch, pty);
      if (fresh < 0) break;
      Clock::time_point lastByte = started;
      if (drain(pty, 300, 3000, &lastByte) > 0) {
        startMs.push_back(std::chrono::duration<double, std::milli>(lastByte - started).count());
        startRssKb.push_back(peakRssKb(fresh));
      }
      ::kill(fresh, SIGTERM);
      drain(pty, 50, 1000);
      ::waitpid(fresh, nullptr, 0);
      ::close(pty);
    }
    std::printf("%s\n", program);
    if (startMs.empty()) {
      std::printf("  no frame came\n");
      continue;
    }
    std::printf("  %-36s %10.2f ms\n", "to the first complete frame", median(startMs));
    std::printf("  %-36s %10.2f MB\n", "peak resident memory at that frame",
                static_cast<double>(median(startRssKb)) / 1024.0);
  }
  ::rmdir(scratch);
  return 0;
}
