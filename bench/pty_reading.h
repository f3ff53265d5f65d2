// What the benchmarks that run the real program in a pseudo-terminal read from it: its
// output until it falls quiet, and its peak resident memory. They stand for a terminal, so
// they answer the program's cursor position requests (frame pacing, the start-up probe of
// REP) as one whose REP repeats any character would answer the probe: row 1, column 4.
// The program looks at no other answer's position.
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

// Answers each cursor position request (CSI 6 n) in `bytes`, the last read; `tail` keeps
// the end of the read before, where a request may have begun.
inline void answerRequests(int fd, const char* bytes, size_t count, std::string& tail) {
  const std::string request = "\x1b[6n";
  std::string seen = tail + std::string(bytes, count);
  for (size_t at = seen.find(request); at != std::string::npos; at = seen.find(request, at + 1)) {
    if (::write(fd, "\x1b[1;4R", 6) < 0) return;
  }
  tail = seen.substr(seen.size() >= request.size() - 1 ? seen.size() - (request.size() - 1) : 0);
}

// Reads what the program sends until it has been quiet for `quietMs`; `lastByte` is when
// the last of it came.
inline long drain(int fd, int quietMs, int firstWaitMs = 3000, Clock::time_point* lastByte = nullptr) {
  long total = 0;
  int waitMs = firstWaitMs;
  std::string tail;
  for (;;) {
    struct pollfd in {fd, POLLIN, 0};
    if (::poll(&in, 1, waitMs) <= 0) return total;
    char buffer[8192];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return total;
    answerRequests(fd, buffer, static_cast<size_t>(got), tail);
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
