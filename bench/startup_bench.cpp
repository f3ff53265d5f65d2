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

#include "pty_reading.h"

namespace {

constexpr int startRuns = 15;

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
      const bench::Clock::time_point started = bench::Clock::now();
      const pid_t fresh = startProgram(program, scratch, pty);
      if (fresh < 0) break;
      bench::Clock::time_point lastByte = started;
      if (bench::drain(pty, 300, 3000, &lastByte) > 0) {
        startMs.push_back(std::chrono::duration<double, std::milli>(lastByte - started).count());
        startRssKb.push_back(bench::peakRssKb(fresh));
      }
      ::kill(fresh, SIGTERM);
      bench::drain(pty, 50, 1000);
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
