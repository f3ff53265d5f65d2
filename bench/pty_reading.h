// What the benchmarks that run the real program in a pseudo-terminal read from it: its
// output until it falls quiet, and its peak resident memory.
#pragma once

#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

// Reads what the program sends until it has been quiet for `quietMs`; `lastByte` is when
// the last of it came.
inline long drain(int fd, int quietMs, int firstWaitMs = 3000, Clock::time_point* lastByte = nullptr) {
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

// Peak resident memory in kB (VmHWM).
inline long peakRssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

}  // namespace bench
