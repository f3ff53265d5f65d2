// The real thing: Debian's telnet client, through luit for code page 437, in tmux at
// 80 x 25, connected to socat listening on 127.0.0.1 and serving `--telnet` on the
// accepted connection itself (EXEC with nofork, as inetd serves it). Beside it the
// terminal end, the program run straight under luit in a second session: both panes must
// hold the same cells and colours. Skipped where telnet, luit or socat is missing
// (scripts/install-deps test installs them).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_session.h"

namespace {

bool installed(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0; }

// A port on 127.0.0.1 that nothing listens on now.
int freePort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = -1;
  if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(probe);
  return port;
}

// Polls until `ready` holds, up to `timeoutMs`: the panes and socat's log are read as they
// are, there is nothing to block on.
template <typename Ready>
bool waitUntil(Ready ready, int timeoutMs = testing_support::patientMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

bool barOn(const e2e::TmuxSession& session, int row) {
  const std::vector<std::string> attributes = e2e::rowAttributes(session, row);
  return attributes.size() > 40 && attributes[39].find("/47") != std::string::npos;
}

class TelnetClientE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"tmux", "telnet", "luit", "socat"}) {
      if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    dir = e2e::copySampleGame("telnet-client");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    e2e::killSession(client);
    e2e::killSession(terminal);
    if (listener > 0) {
      ::kill(listener, SIGKILL);
      ::waitpid(listener, nullptr, 0);
    }
    e2e::removeScratchGame(dir);
  }
  // socat on 127.0.0.1:`port`, its log in the game's folder; the program takes over the
  // connection it accepts.
  void listen(int port) {
    const std::string program = std::string("EXEC:") + VORLANE_BINARY + " --telnet,nofork";
    const std::string address = "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr";
    listener = ::fork();
    if (listener == 0) {
      if (::chdir(dir.c_str()) != 0) _exit(127);
      const int log = ::open("socat.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (log >= 0) ::dup2(log, 2);
      ::execlp("socat", "socat", "-d", "-d", address.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  std::string socatLog() { return e2e::readFileBytes(dir + "/socat.log"); }

  std::string dir;
  pid_t listener = -1;
  e2e::TmuxSession client;
  e2e::TmuxSession terminal;
};

TEST_F(TelnetClientE2E, TheClientGoesToCharacterModeAndShowsTheTerminalEndsCells) {
  const int port = freePort();
  ASSERT_GT(port, 0);
  listen(port);
  ASSERT_TRUE(waitUntil([&] { return socatLog().find("listening on") != std::string::npos; })) << socatLog();

  // TERM=ansi for the client alone: the terminal type it reports, which gives code page
  // 437, which luit turns into what tmux reads. The terminal end the same way.
  client = e2e::startSession("TERM=ansi luit -encoding CP437 telnet 127.0.0.1 " + std::to_string(port), dir);
  terminal = e2e::startSession(std::string("TERM=ansi luit -encoding CP437 ") + VORLANE_BINARY, dir);
  ASSERT_TRUE(e2e::waitForText(client, "Quit and Exit")) << e2e::capturePane(client) << socatLog();
  ASSERT_TRUE(e2e::waitForText(terminal, "Quit and Exit")) << e2e::capturePane(terminal);
  const auto samePanes = [&] { return e2e::capturePane(client, true) == e2e::capturePane(terminal, true); };
  EXPECT_TRUE(waitUntil(samePanes)) << e2e::capturePane(client, true) << "\nthe terminal end:\n"
                                    << e2e::capturePane(terminal, true);

  // Down alone, no Enter: the client sends it as typed, so the bar moves.
  e2e::sendKeys(client, "Down");
  e2e::sendKeys(terminal, "Down");
  ASSERT_TRUE(waitUntil([&] { return barOn(client, 11); })) << e2e::capturePane(client, true);
  ASSERT_TRUE(waitUntil([&] { return barOn(terminal, 11); }));
  EXPECT_TRUE(waitUntil(samePanes)) << e2e::capturePane(client, true) << "\nthe terminal end:\n"
                                    << e2e::capturePane(terminal, true);

  e2e::sendKeys(client, "Up Up Enter");  // Quit and Exit
  int status = -1;
  ASSERT_TRUE(waitUntil([&] { return ::waitpid(listener, &status, WNOHANG) == listener; })) << socatLog();
  listener = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << socatLog();
  EXPECT_TRUE(e2e::waitForText(client, "Connection closed by foreign host"));
}

}  // namespace
