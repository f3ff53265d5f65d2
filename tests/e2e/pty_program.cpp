/*
 * Runs the program under test in a child process whose standard input and output are either a
 * pseudo-terminal or one end of a socket pair, and hands the test the other end as `master`. The
 * read functions all go through readSome, which on a pseudo-terminal also feeds the model and
 * writes its answers back, so the program gets those replies only while a test is reading. A test
 * starts the program, alternates reads with typing, then collects the exit status with waitForEnd
 * and releases everything with stop.
 */
#include "e2e/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace e2e {

namespace {

int64_t msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// One read of what is there, waiting up to `waitMs`; false at the end or after the wait.
// The terminal at our end sees it and says what it has to say back.
bool readSome(const PtyProgram& p, int waitMs, std::string& into) {
  struct pollfd in {p.master, POLLIN, 0};
  // Zero is the wait running out, a negative value a failed poll. A closed far end makes poll
  // return a positive value, so it is the read below that finds the end.
  if (::poll(&in, 1, waitMs) <= 0) return false;
  char buffer[8192];
  const ssize_t got = ::read(p.master, buffer, sizeof buffer);
  // The end looks different on each kind of connection: a socket gives 0, while a Linux
  // pseudo-terminal whose other side is closed gives -1 with EIO.
  if (got <= 0) return false;
  into.append(buffer, static_cast<size_t>(got));
  if (p.terminal != nullptr) {
    testing_support::feed(*p.terminal, std::string(buffer, static_cast<size_t>(got)));
    // Clearing the answers after the write keeps the next read from sending the same replies
    // again.
    if (!p.terminal->answers.empty()) {
      [[maybe_unused]] const ssize_t wrote = ::write(p.master, p.terminal->answers.data(), p.terminal->answers.size());
      p.terminal->answers.clear();
    }
  }
  return true;
}

// "NAME=value" sets a variable, "NAME" alone unsets it.
void changeEnvironment(const std::vector<std::string>& environment) {
  for (const std::string& setting : environment) {
    // The split is at the first equals sign, so "A=b=c" sets A to "b=c", and "A=" sets A to an
    // empty value instead of unsetting it.
    const size_t equals = setting.find('=');
    if (equals == std::string::npos) {
      ::unsetenv(setting.c_str());
    } else {
      ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
  }
}

}  // namespace

PtyProgram startProgram(const std::vector<std::string>& environment, const std::vector<std::string>& arguments,
                        const std::string& dir) {
  PtyProgram p;
  p.master = ::posix_openpt(O_RDWR | O_NOCTTY);
  // A failure shows as `pid` still being -1. `master` may be open already, and stop closes it.
  if (p.master < 0 || ::grantpt(p.master) != 0 || ::unlockpt(p.master) != 0) return p;
  const std::string slaveName = ::ptsname(p.master);
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  // The entries point into the caller's strings, which outlive the execv in the child; execv needs
  // the null pointer at the end.
  std::vector<char*> argv{const_cast<char*>(VORLANE_BINARY)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  p.pid = ::fork();
  if (p.pid == 0) {
    ::setsid();
    // The setsid above has to come first: only a session leader without a controlling terminal can
    // take one with TIOCSCTTY. The size is set before execv, so the program finds 80 x 25 at its
    // first look.
    const int slave = ::open(slaveName.c_str(), O_RDWR);
    if (slave < 0) _exit(127);
    ::ioctl(slave, TIOCSCTTY, 0);
    ::ioctl(slave, TIOCSWINSZ, &size);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    // A descriptor of 0, 1 or 2 is itself one of the standard streams and must stay open.
    if (slave > 2) ::close(slave);
    ::close(p.master);
    if (::chdir(dir.c_str()) != 0) _exit(127);
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("COLORTERM");
    ::unsetenv("ESCDELAY");
    // Applied after the defaults, so a test can replace TERM or bring COLORTERM back.
    changeEnvironment(environment);
    ::execv(VORLANE_BINARY, argv.data());
    // Reached only when execv failed; waitForEnd then returns 127, as it does for a folder that
    // could not be entered.
    _exit(127);
  }
  p.terminal = std::make_shared<testing_support::TerminalModel>();
  p.terminal->repeatAllowed = true;
  p.terminal->answersCursorRequests = true;
  return p;
}

PtyProgram startOnSocket(const std::vector<std::string>& arguments, const std::string& dir,
                         const SocketOptions& options) {
  PtyProgram p;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return p;
  // The option belongs to the program's end, and is set before the fork so that it holds from the
  // first byte.
  if (options.sendBufferBytes > 0) {
    ::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &options.sendBufferBytes, sizeof options.sendBufferBytes);
  }
  std::vector<char*> argv{const_cast<char*>(VORLANE_BINARY)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  p.pid = ::fork();
  if (p.pid == 0) {
    ::setsid();  // no controlling terminal
    ::close(ends[0]);
    if (::chdir(dir.c_str()) != 0) _exit(127);
    // The path is relative, so this has to follow the chdir to land in `dir`.
    const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(ends[1], 0);
    ::dup2(ends[1], 1);
    if (err >= 0) ::dup2(err, 2);
    ::unsetenv("TERM");
    ::unsetenv("COLORTERM");
    ::unsetenv("ESCDELAY");
    changeEnvironment(options.environment);
    ::execv(VORLANE_BINARY, argv.data());
    _exit(127);
  }
  ::close(ends[1]);
  // The parent's copy of the program's end is closed by now; left open, it would keep readSome
  // from ever seeing the connection end.
  p.master = ends[0];
  return p;
}

std::string readQuiet(const PtyProgram& p, int quietMs, int firstWaitMs) {
  std::string bytes;
  // Each successful read starts a new quiet period, so there is no overall limit. With `quietMs`
  // 100 and output at 0 and 40 ms, this returns at about 140 ms.
  int waitMs = firstWaitMs;
  while (readSome(p, waitMs, bytes)) waitMs = quietMs;
  return bytes;
}

std::string readToEnd(const PtyProgram& p, int timeoutMs) {
  const auto start = std::chrono::steady_clock::now();
  std::string bytes;
  for (;;) {
    // Each wait gets only what remains: with a timeout of 1000 ms and 300 ms gone, the next poll
    // waits 700 ms at most.
    const int64_t left = timeoutMs - msSince(start);
    if (left <= 0 || !readSome(p, static_cast<int>(left), bytes)) return bytes;
  }
}

std::string withoutCursorRequests(std::string bytes) {
  const std::string request = "\x1b[6n";
  for (size_t at = bytes.find(request); at != std::string::npos; at = bytes.find(request, at)) bytes.erase(at, request.size());
  return bytes;
}

std::string readUntil(const PtyProgram& p, const std::string& text, int timeoutMs) {
  const auto start = std::chrono::steady_clock::now();
  std::string bytes;
  // Searching everything read so far finds a text split across two reads. The result may run on
  // past the text.
  while (bytes.find(text) == std::string::npos) {
    const int64_t left = timeoutMs - msSince(start);
    if (left <= 0 || !readSome(p, static_cast<int>(left), bytes)) return "";
  }
  return bytes;
}

bool readUntilShown(const PtyProgram& p, testing_support::TerminalModel& model,
                    const std::function<bool(const testing_support::TerminalModel&)>& done, int timeoutMs,
                    std::string* bytes) {
  const auto start = std::chrono::steady_clock::now();
  while (!done(model)) {
    const int64_t left = timeoutMs - msSince(start);
    std::string piece;
    if (left <= 0 || !readSome(p, static_cast<int>(left), piece)) return false;
    // readSome has already fed the terminal at our end, so `model` must be a different object from
    // `*p.terminal`, or it would receive each byte twice.
    testing_support::feed(model, piece);
    if (bytes != nullptr) *bytes += piece;
  }
  return true;
}

bool readUntilShown(const PtyProgram& p, const std::function<bool(const testing_support::TerminalModel&)>& done,
                    int timeoutMs, std::string* bytes) {
  const auto start = std::chrono::steady_clock::now();
  // Needs a program from startProgram, since startOnSocket leaves `terminal` null. The feeding
  // happens inside readSome, so the piece is kept only for `bytes`.
  while (!done(*p.terminal)) {
    const int64_t left = timeoutMs - msSince(start);
    std::string piece;
    if (left <= 0 || !readSome(p, static_cast<int>(left), piece)) return false;
    if (bytes != nullptr) *bytes += piece;
  }
  return true;
}

bool readUntilShown(const PtyProgram& p, testing_support::TerminalModel& model, const std::string& text,
                    int timeoutMs, std::string* bytes) {
  return readUntilShown(
      p, model, [&text](const testing_support::TerminalModel& m) { return testing_support::shows(m, text); },
      timeoutMs, bytes);
}

bool showsWholeMainMenu(const testing_support::TerminalModel& m) {
  const std::string backdrop = testing_support::rowCodes(m, 2);
  // Requiring the name in row 2 keeps two rows that are still blank from passing as equal.
  return testing_support::shows(m, "Quit and Exit") && backdrop.find("Vorlane") != std::string::npos &&
         testing_support::rowCodes(m, 24) == backdrop;
}

bool type(const PtyProgram& p, const std::string& keys) {
  return ::write(p.master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

// Nothing is read from `master` here, so a program with more output than the connection buffers
// can block until it is killed; read its output first.
int waitForEnd(PtyProgram& p, int timeoutMs) {
  int status = 0;
  const auto start = std::chrono::steady_clock::now();
  while (msSince(start) < timeoutMs) {
    if (::waitpid(p.pid, &status, WNOHANG) == p.pid) {
      p.pid = -1;
      // A program killed by signal 9 gives 128 + 9 = 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(p.pid, SIGKILL);
  ::waitpid(p.pid, &status, 0);
  p.pid = -1;
  return -1;
}

void stop(PtyProgram& p) {
  if (p.pid > 0) {
    ::kill(p.pid, SIGKILL);
    ::waitpid(p.pid, nullptr, 0);
    // The reaped process number may be reused by the system, so it is forgotten at once. With both
    // fields at -1, a second stop does nothing.
    p.pid = -1;
  }
  if (p.master >= 0) ::close(p.master);
  p.master = -1;
}

}  // namespace e2e
