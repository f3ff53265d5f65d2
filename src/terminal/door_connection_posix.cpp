// Door connections: the idle limit, the telnet server's start, and received bytes passed
// through the telnet layer.
#include "terminal/door_connection_posix.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

#include "terminal/terminal_io_posix.h"
#include "terminal/terminal_platform.h"
#include "terminal/terminal_state.h"

namespace terminal {

int64_t doorIdleLimitMs(int minutes, const char* secondsSetting) {
  if (secondsSetting != nullptr && *secondsSetting != '\0') {
    char* end = nullptr;
    const long seconds = std::strtol(secondsSetting, &end, 10);
    if (*end == '\0' && seconds >= 0 && seconds <= 86400) return static_cast<int64_t>(seconds) * 1000;
  }
  return static_cast<int64_t>(std::max(0, minutes)) * 60000;
}

void negotiateTelnet(TerminalState& state, int waitMs, std::string& early) {
  PosixTerminal& t = state.posix;
  const int64_t deadline = monotonicMs() + waitMs;
  // A connection that cannot take even this has gone; the first read will tell.
  if (tty::writeAll(t.outFd, telnetOpening(t.telnet), waitMs) != tty::Written::All) return;
  while (!telnetSettled(t.telnet)) {
    const int64_t left = deadline - monotonicMs();
    if (left <= 0) return;
    struct pollfd in {t.inFd, POLLIN, 0};
    const int ready = ::poll(&in, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    uint8_t bytes[256];
    const ssize_t got = ::read(t.inFd, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return;  // the end of the connection is found again by the first wait for a key
    std::string replies;
    const size_t data = telnetReceive(t.telnet, bytes, static_cast<size_t>(got), replies);
    early.append(reinterpret_cast<const char*>(bytes), data);
    if (!replies.empty() && tty::writeAll(t.outFd, replies, waitMs) != tty::Written::All) return;
  }
}

size_t doorData(TerminalState& t, uint8_t* bytes, size_t count) {
  std::string replies;
  const size_t data = telnetReceive(t.posix.telnet, bytes, count, replies);
  sendToTerminal(t, replies);
  return data;
}

}  // namespace terminal
