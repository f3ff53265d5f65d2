// The terminal end on a door connection (a socket pair, no terminal): how it ends. The
// connection closing or staying idle past the limit ends the program with status 0, the
// connection given back with the cursor below the screen.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(DoorEnd, IsPosixOnly) { GTEST_SKIP() << "door mode runs on a POSIX socket or terminal line"; }

#else

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "console/console.h"
#include "terminal/door_connection_posix.h"
#include "terminal/terminal.h"
#include "terminal/terminal_state.h"

namespace {

struct Door {
  console::Console console = console::headlessConsole();
  int ours = -1;    // the caller's end
  int theirs = -1;  // the program's end
  ~Door() {
    ::close(ours);
    ::close(theirs);
  }
};

void openDoor(Door& door, int idleMinutes) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  door.ours = ends[0];
  door.theirs = ends[1];
  ASSERT_EQ(console::startTerminal(door.console, terminal::TerminalSetup{ends[1], ends[1], true, "", "", "", idleMinutes}), "");
}

// How the wait for a key ended: the status the program ends with, -1 for a key.
int waitForAKey(Door& door) {
  try {
    console::awaitKey(door.console);
    return -1;
  } catch (const terminal::ProgramEnd& end) {
    return end.status;
  }
}

std::string received(int fd) {
  std::string bytes;
  char buffer[8192];
  struct pollfd in {fd, POLLIN, 0};
  while (::poll(&in, 1, 0) > 0) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

TEST(DoorEnd, TheCallerHangingUpEndsWithStatus0) {
  Door door;
  openDoor(door, 10);
  console::writeText(door.console, "Hello");
  ASSERT_EQ(::shutdown(door.ours, SHUT_WR), 0);  // end of input: the caller has gone
  EXPECT_EQ(waitForAKey(door), 0);
  const std::string bytes = received(door.ours);
  EXPECT_NE(bytes.find("Hello"), std::string::npos) << "the screen was sent before the wait";
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the cursor below the screen at the end";
  EXPECT_EQ(door.console.end, console::End::Headless);
}

TEST(DoorEnd, AnIdleConnectionEndsWithStatus0AndAKeyKeepsItOpen) {
  Door door;
  openDoor(door, 1);
  EXPECT_EQ(door.console.terminal->idleLimitMs, 60000);
  door.console.terminal->idleLimitMs = 200;  // a minute is too long to wait for here
  ASSERT_EQ(::write(door.ours, "k", 1), 1);
  EXPECT_EQ(waitForAKey(door), -1);
  EXPECT_EQ(console::pollKey(door.console), "k");
  EXPECT_EQ(waitForAKey(door), 0);
  EXPECT_EQ(door.console.end, console::End::Headless);
}

TEST(DoorEnd, ZeroMinutesMeansNoIdleLimit) {
  Door door;
  openDoor(door, 0);
  EXPECT_EQ(door.console.terminal->idleLimitMs, 0);
  console::stopTerminal(door.console);
}

TEST(DoorEnd, TheIdleLimitInMinutesOrForTestsInSeconds) {
  const struct {
    int minutes;
    const char* seconds;  // VORLANE_IDLE_SECONDS
    int64_t limitMs;
  } cases[] = {{10, nullptr, 600000}, {0, nullptr, 0}, {10, "3", 3000}, {10, "0", 0},
               {10, "", 600000}, {10, "3s", 600000}, {10, "-1", 600000}};
  for (const auto& test : cases) {
    EXPECT_EQ(terminal::doorIdleLimitMs(test.minutes, test.seconds), test.limitMs)
        << test.minutes << " minutes, " << (test.seconds != nullptr ? test.seconds : "unset");
  }
}

}  // namespace

#endif  // _WIN32
