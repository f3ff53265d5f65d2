// For the POSIX end (terminal_posix.cpp): what a door connection needs beyond a terminal's,
// the telnet server's start among it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace terminal {

struct TerminalState;

// How long --telnet waits at the start for the client's terminal type and window size.
constexpr int telnetAnswerWaitMs = 1000;

// A door's idle limit in milliseconds (0: none): `minutes`, or `secondsSetting` seconds
// when set (VORLANE_IDLE_SECONDS, for tests, which cannot wait a minute).
int64_t doorIdleLimitMs(int minutes, const char* secondsSetting);

// --telnet: the server's opening sent, then the client's bytes read (and answered) until its
// terminal type and window are settled, `waitMs` have passed, or the connection ends. The
// caller's data that comes meanwhile is added to `early`, for the keys once the profile is
// known.
void negotiateTelnet(TerminalState& t, int waitMs, std::string& early);

// A door's received bytes through its telnet layer: the caller's data kept at the front,
// its count returned; the answers due are sent.
size_t doorData(TerminalState& t, uint8_t* bytes, size_t count);

}  // namespace terminal
