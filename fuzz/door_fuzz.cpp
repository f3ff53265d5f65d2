// libFuzzer target for the whole program as a door: each input is a caller. The real
// binary (this build's own, with the sanitizers) runs on a socket pair in a scratch copy
// of the sample game, as a BBS door (--door) or its own telnet server (--telnet); the
// caller's bytes arrive in pieces at the moments the input gives, and then the caller
// hangs up: the connection closed, half-closed as a TCP peer's is, or SIGHUP. Whatever the
// bytes did meanwhile (menus, edits, adds, a compile under way), the run must end soon
// after the hang-up with status 0 (or 130 for a Ctrl-C that came as a key report), say
// nothing on standard error, and leave the game's files whole: records whole, the link
// files old or new but never half, and no temporary file beside them.
//
// The program is another process, so libFuzzer sees no coverage of it: the search is
// the mutation of the kept corpus (fuzz/corpus/door_fuzz), each input a sequence of
// pieces:
//   byte 0: bit 0 --telnet, bits 1-2 the hang-up (0, 3 close; 1 half-close; 2 SIGHUP, once
//   the program has sent its first byte)
//   then pieces of [wait, in 4 ms steps][length][bytes], at most 1.5 s of waiting in all.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int maxWaitMs = 1500;    // the caller's pieces, in all
constexpr int endLimitMs = 20000;  // from the hang-up to the program's end, on a loaded machine
const char* const dataFiles[] = {"player.dat", "clue.dat", "linkscrl.dat", "report.lst"};

// The scratch game: the sample game copied once; its data files put back before each input.
// Its name is kept in plain storage, which outlives the exit handlers.
char scratchName[4096];
std::string pristine[4];
std::set<std::string> gameNames;

void fail(const std::string& what) {
  std::fprintf(stderr, "door_fuzz: %s\n", what.c_str());
  std::abort();
}

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void makeScratchGame() {
  const std::string pattern = (fs::temp_directory_path() / "vorlane-door-fuzz-XXXXXX").string();
  if (pattern.size() >= sizeof scratchName) std::abort();
  pattern.copy(scratchName, pattern.size());
  if (::mkdtemp(scratchName) == nullptr) std::abort();
  fs::copy(VORLANE_SAMPLE_GAME, scratchName, fs::copy_options::recursive);
  for (size_t i = 0; i < 4; ++i) pristine[i] = readBytes(fs::path(scratchName) / dataFiles[i]);
  for (const auto& entry : fs::directory_iterator(scratchName)) gameNames.insert(entry.path().filename().string());
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(scratchName, ignored);
  });
}

void restoreGame() {
  for (size_t i = 0; i < 4; ++i) {
    std::ofstream(fs::path(scratchName) / dataFiles[i], std::ios::binary | std::ios::trunc) << pristine[i];
  }
  fs::remove(fs::path(scratchName) / "stderr.txt");
}

pid_t startProgram(bool telnet, int& caller) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) fail("no socket pair");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    if (::chdir(scratchName) != 0) _exit(127);
    const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::dup2(ends[1], 0);
    ::dup2(ends[1], 1);
    if (err >= 0) ::dup2(err, 2);
    ::close(ends[0]);
    ::close(ends[1]);
    ::unsetenv("TERM");
    ::setenv("VORLANE_IDLE_SECONDS", "60", 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=1:exitcode=99", 1);
    ::setenv("UBSAN_OPTIONS", "halt_on_error=1:exitcode=99", 1);
    const char* argv[] = {VORLANE_FUZZ_BINARY, telnet ? "--telnet" : "--door", nullptr};
    ::execv(VORLANE_FUZZ_BINARY, const_cast<char* const*>(argv));
    _exit(127);
  }
  ::close(ends[1]);
  if (pid < 0) fail("no fork");
  caller = ends[0];
  ::fcntl(caller, F_SETFL, O_NONBLOCK);
  return pid;
}

bool programSpoke = false;  // a byte has come from the program this run

// What the program sends is read and dropped for `ms`, so it never waits on a full
// connection; false once the connection has ended.
bool drain(int caller, int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return true;
    struct pollfd in {caller, POLLIN, 0};
    if (::poll(&in, 1, static_cast<int>(left)) <= 0) continue;
    char bytes[8192];
    const ssize_t got = ::read(caller, bytes, sizeof bytes);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return false;
    programSpoke = programSpoke || got > 0;
  }
}

// The caller's bytes, whatever of them the connection takes.
void send(int caller, const uint8_t* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(caller, bytes + done, size - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
    } else if (put < 0 && errno == EAGAIN) {
      if (!drain(caller, 5)) return;
    } else {
      return;  // the program has gone
    }
  }
}

// The exit status once the program has ended, draining the connection meanwhile.
int awaitEnd(pid_t pid, int caller) {
  const auto limit = Clock::now() + std::chrono::milliseconds(endLimitMs);
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (Clock::now() > limit) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      fail("the program did not end within " + std::to_string(endLimitMs) + " ms of the hang-up");
    }
    if (caller < 0 || !drain(caller, 10)) ::poll(nullptr, 0, 10);
  }
}

bool digits(const std::string& text) {
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

// Lines ending in CR LF, each checked; false for a last line without its end (half a file).
template <typename LineCheck>
bool wholeLines(const std::string& bytes, LineCheck check) {
  size_t at = 0;
  for (int n = 1; at < bytes.size(); ++n) {
    const size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos || !check(n, bytes.substr(at, end - at))) return false;
    at = end + 2;
  }
  return true;
}

void checkGame() {
  const fs::path game = scratchName;
  const std::string err = readBytes(game / "stderr.txt");
  if (!err.empty()) fail("standard error holds: " + err.substr(0, 2000));
  if (readBytes(game / "player.dat").size() % 100 != 0) fail("player.dat holds part of a record");
  if (readBytes(game / "clue.dat").size() % 160 != 0) fail("clue.dat holds part of a record");
  const char* const header[] = {"Link Scrolls/room data file", "RRRrrcc###", "ooooooo", "ooowwll", "mmm----"};
  const std::string links = readBytes(game / "linkscrl.dat");
  if (links.size() < 5 || !wholeLines(links, [&](int n, const std::string& line) {
        return n <= 5 ? line == header[n - 1] : line.size() == 10 && digits(line);
      })) {
    fail("linkscrl.dat is not whole");
  }
  if (!wholeLines(readBytes(game / "report.lst"), [](int, const std::string& line) {
        return line.size() == 39 && line.rfind("Scroll #", 0) == 0;
      })) {
    fail("report.lst is not whole");
  }
  for (const auto& entry : fs::directory_iterator(game)) {
    const std::string name = entry.path().filename().string();
    if (name != "stderr.txt" && gameNames.count(name) == 0) fail("left beside the game's files: " + name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::signal(SIGPIPE, SIG_IGN);
  makeScratchGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  restoreGame();
  const uint8_t flags = size > 0 ? data[0] : 0;
  const bool telnet = (flags & 1) != 0;
  const int hangUp = (flags >> 1) & 3;
  int caller = -1;
  programSpoke = false;
  const pid_t pid = startProgram(telnet, caller);
  int waited = 0;
  size_t at = 1;
  bool open = true;
  while (open && at + 2 <= size) {
    const int waitMs = std::min(maxWaitMs - waited, data[at] * 4);
    const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
    waited += waitMs;
    open = drain(caller, waitMs);
    if (open) send(caller, data + at + 2, length);
    at += 2 + length;
  }
  switch (hangUp) {
    case 1:
      ::shutdown(caller, SHUT_WR);  // as a TCP peer's close: what the program sends is still taken
      break;
    case 2:
      // The BBS hangs up the line. A signal that comes before the program could set its
      // handler (it is being loaded) ends it as the system ends any program; from its first
      // byte on, the handler is there.
      for (int waited = 0; !programSpoke && waited < endLimitMs && drain(caller, 10); waited += 10) {
      }
      ::kill(pid, SIGHUP);
      break;
    default:
      ::close(caller);
      caller = -1;
  }
  const int status = awaitEnd(pid, caller);
  if (caller >= 0) ::close(caller);
  if (status != 0 && status != 130) fail("exit status " + std::to_string(status) + " after a hang-up");
  checkGame();
  return 0;
}
