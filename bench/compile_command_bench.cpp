// The compile command as a script runs it: the whole process `vorlane-util -C SCRATCH
// compile -q` on a scratch copy of the sample game (start, all 101 rooms drawn and
// scanned, both files written, flushed and renamed, exit), its wall time and the CPU time
// the kernel counted for it (wait4), beside the time merely to open and read the 101
// picture files in this process, in the same run, and the cost of starting the binary at
// all (its --version). Figures are medians of many runs.
// Build without sanitizers for figures that mean anything (cmake -DVORLANE_SANITIZE=OFF).
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/link_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int runs = 40;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

struct ProcessTimes {
  double wall = 0;  // fork to reaped
  double cpu = 0;   // user + system, as the kernel counted them for the child
  int status = -1;
};

// The binary with up to four arguments, output to /dev/null.
ProcessTimes runBinary(const char* a, const char* b = nullptr, const char* c = nullptr, const char* d = nullptr) {
  ProcessTimes times;
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::execl(VORLANE_BINARY, VORLANE_BINARY, a, b, c, d, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  times.wall = std::chrono::duration<double>(Clock::now() - start).count();
  times.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  times.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return times;
}

ProcessTimes runCompile(const std::string& dir) { return runBinary("-C", dir.c_str(), "compile", "-q"); }

// Opening and reading every room's picture (the missing ones tried too), as the compile must.
double readRooms(const std::string& dir, size_t& bytes) {
  static char buffer[64 * 1024];
  bytes = 0;
  const auto start = Clock::now();
  for (int room = 0; room <= 100; ++room) {
    const int fd = ::open((dir + "/" + compiler::roomFileName(room)).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) bytes += static_cast<size_t>(got);
    ::close(fd);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
  std::string dir = "/tmp/vorlane-compile-bench-XXXXXX";
  if (::mkdtemp(dir.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  fs::copy(fs::path(VORLANE_SOURCE_DIR) / "examples" / "game", dir, fs::copy_options::recursive);

  std::vector<double> walls, cpus, reads, startWalls, startCpus;
  size_t bytes = 0;
  runCompile(dir);  // warm the page cache and the binary
  for (int i = 0; i < runs; ++i) {
    const ProcessTimes times = runCompile(dir);
    if (times.status != 0) {
      std::fprintf(stderr, "compile ended with status %d\n", times.status);
      fs::remove_all(dir);
      return 1;
    }
    walls.push_back(times.wall);
    cpus.push_back(times.cpu);
    reads.push_back(readRooms(dir, bytes));
    const ProcessTimes start = runBinary("--version");
    startWalls.push_back(start.wall);
    startCpus.push_back(start.cpu);
  }
  fs::remove_all(dir);

  const double wall = median(walls), cpu = median(cpus), read = median(reads);
#if defined(__SANITIZE_ADDRESS__)
  std::printf("note: built with sanitizers; the figures below are not the program's\n");
#endif
  std::printf("compile -q of the sample game, whole process (median of %d runs):\n", runs);
  std::printf("  wall %8.2f ms   (fastest %.2f ms)\n", wall * 1e3, *std::min_element(walls.begin(), walls.end()) * 1e3);
  std::printf("  CPU  %8.2f ms   user + system of the process\n", cpu * 1e3);
  std::printf("the same binary's --version, for the cost of a process start and exit alone:\n");
  std::printf("  wall %8.2f ms   CPU %.2f ms\n", median(startWalls) * 1e3, median(startCpus) * 1e3);
  std::printf("reading the 101 room files (%zu bytes) in this process:\n", bytes);
  std::printf("  wall %8.3f ms\n", read * 1e3);
  std::printf("ratio: the whole compile process takes %.0f times the read\n", wall / read);
  return 0;
}
