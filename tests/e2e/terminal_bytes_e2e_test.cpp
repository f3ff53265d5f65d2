// The real program in a pseudo-terminal, looking at the bytes it sends: the bell, the
// Linux console's tones, 24-bit colours, what start and end leave in the terminal, and the
// end when the terminal goes away or SIGTERM comes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct PtyProgram {
  int master = -1;  // our end of the terminal
  pid_t pid = -1;   // the program
};

// Starts the program on a fresh 80 x 25 pseudo-terminal with extra environment settings.
PtyProgram startProgram(const std::vector<std::string>& environment) {
  PtyProgram p;
  p.master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (p.master < 0 || ::grantpt(p.master) != 0 || ::unlockpt(p.master) != 0) return p;
  const std::string slaveName = ::ptsname(p.master);
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  p.pid = ::fork();
  if (p.pid == 0) {
    ::setsid();
    const int slave = ::open(slaveName.c_str(), O_RDWR);
    if (slave < 0) _exit(127);
    ::ioctl(slave, TIOCSCTTY, 0);
    ::ioctl(slave, TIOCSWINSZ, &size);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    if (slave > 2) ::close(slave);
    ::close(p.master);
    if (::chdir("/tmp") != 0) _exit(127);
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("COLORTERM");
    ::unsetenv("ESCDELAY");
    for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
    ::execl(VORLANE_BINARY, VORLANE_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  return p;
}

// What the program sends until it has been quiet for `quietMs` (or after `firstWaitMs`
// without anything).
std::string readQuiet(const PtyProgram& p, int quietMs, int firstWaitMs = 3000) {
  std::string bytes;
  int waitMs = firstWaitMs;
  for (;;) {
    struct pollfd in {p.master, POLLIN, 0};
    if (::poll(&in, 1, waitMs) <= 0) return bytes;
    char buffer[8192];
    const ssize_t got = ::read(p.master, buffer, sizeof buffer);
    if (got <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(got));
    waitMs = quietMs;
  }
}

void type(const PtyProgram& p, const std::string& keys) {
  ASSERT_EQ(::write(p.master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

// The exit status, -1 when it has not ended within `timeoutMs` (it is then killed).
int waitForEnd(PtyProgram& p, int timeoutMs = 3000) {
  int status = 0;
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (::waitpid(p.pid, &status, WNOHANG) == p.pid) {
      p.pid = -1;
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
  }
  if (p.master >= 0) ::close(p.master);
  p.master = -1;
}

const std::string up = "\x1b[A", enter = "\r";

TEST(TerminalBytes, StartDrawsWithoutControlBytesAndQuitGivesTheTerminalBack) {
  PtyProgram p = startProgram({});
  ASSERT_GT(p.pid, 0);
  const std::string frame = readQuiet(p, 300);
  EXPECT_EQ(frame.rfind("\x1b[?7l", 0), 0u) << "autowrap off before anything is drawn";
  EXPECT_NE(frame.find("\x1b[0;40m\x1b[2J"), std::string::npos) << "cleared on an explicit black background";
  for (const char ch : frame) {
    const auto b = static_cast<unsigned char>(ch);
    EXPECT_FALSE(b < 0x20 && b != 0x1b && b != '\r' && b != '\n') << "control byte " << static_cast<int>(b);
  }
  EXPECT_EQ(frame.find("\x1b[1m"), std::string::npos) << "no bold";
  EXPECT_EQ(frame.find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
  type(p, up + enter);  // wraps to "Quit and Exit"
  const std::string end = readQuiet(p, 300, 2000);
  EXPECT_EQ(waitForEnd(p), 0);
  EXPECT_NE(end.find("\x1b[25;1H\x1b[0m\x1b[?25h\x1b[?7h\r\n"), std::string::npos)
      << "cursor to row 25, attributes reset, cursor shown, autowrap on, then one line end";
  EXPECT_EQ(end.find("\x1b[2J"), std::string::npos) << "nothing cleared at the end";
  stop(p);
}

TEST(TerminalBytes, ErrorBeepRingsTheBellOnceAfterTheEscapeDelay) {
  PtyProgram p = startProgram({});
  readQuiet(p, 300);
  type(p, "\x1b");  // Esc alone: beeps on the main menu
  const std::string afterEsc = readQuiet(p, 300, 1000);
  EXPECT_EQ(afterEsc, "\a") << "one bell for the three tones, and no redraw";
  type(p, "x");
  EXPECT_EQ(readQuiet(p, 300, 1000), "\a");
  stop(p);
}

TEST(TerminalBytes, EscapeDelayFromTheEnvironment) {
  PtyProgram p = startProgram({"ESCDELAY=600"});
  readQuiet(p, 300);
  type(p, "\x1b");
  EXPECT_EQ(readQuiet(p, 100, 300), "") << "still waiting for the rest of a sequence";
  EXPECT_EQ(readQuiet(p, 300, 1000), "\a");
  stop(p);
}

TEST(TerminalBytes, LinuxConsoleTonesHaveTheirPitchAndLength) {
  PtyProgram p = startProgram({"TERM=linux"});
  readQuiet(p, 300);
  type(p, "x");
  const std::string tones = readQuiet(p, 300, 1000);
  EXPECT_EQ(tones, "\x1b[10;1000]\x1b[11;55]\a\x1b[10;1500]\x1b[11;55]\a\x1b[10;600]\x1b[11;55]\a");
  type(p, up + enter);
  const std::string end = readQuiet(p, 300, 2000);
  EXPECT_NE(end.find("\x1b[10]\x1b[11]"), std::string::npos) << "the bell's defaults back at the end";
  EXPECT_EQ(waitForEnd(p), 0);
  stop(p);
}

TEST(TerminalBytes, TrueColourDrawsTheVgaPalette) {
  PtyProgram p = startProgram({"COLORTERM=truecolor"});
  const std::string frame = readQuiet(p, 300);
  EXPECT_NE(frame.find("38;2;85;85;255"), std::string::npos) << "light blue backdrop text";
  EXPECT_NE(frame.find("48;2;0;0;170"), std::string::npos) << "blue backdrop";
  EXPECT_EQ(frame.find("\x1b[94m"), std::string::npos);
  stop(p);
}

TEST(TerminalBytes, SigtermEndsWithTheTerminalRestored) {
  PtyProgram p = startProgram({});
  readQuiet(p, 300);
  ::kill(p.pid, SIGTERM);
  const std::string end = readQuiet(p, 200, 2000);
  EXPECT_EQ(waitForEnd(p), 128 + SIGTERM);
  EXPECT_NE(end.find("\x1b[25;1H\x1b[0m\x1b[?25h\x1b[?7h\r\n"), std::string::npos) << "the message goes below the screen";
  stop(p);
}

TEST(TerminalBytes, ATerminalThatGoesAwayEndsTheProgram) {
  PtyProgram p = startProgram({});
  readQuiet(p, 300);
  ::close(p.master);
  p.master = -1;
  const int status = waitForEnd(p);
  EXPECT_NE(status, -1) << "still running after its terminal went away";
  EXPECT_NE(status, 0);
  stop(p);
}

}  // namespace
