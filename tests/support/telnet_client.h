// A model of a telnet client, for tests that read the program's bytes as a caller's
// client does: IAC IAC is the byte 255; IAC and any other byte is a command, read and
// dropped, so a lone 255 swallows the byte after it (the ESC of a colour change, or a
// second 255), as every BSD-derived client does. It negotiates as those clients do: it
// agrees to the server's ECHO, SUPPRESS-GO-AHEAD and BINARY, offers TERMINAL-TYPE, NAWS and
// BINARY when asked, refuses the rest, and answers only what changes its state, so it
// cannot loop. A client that answers nothing (`answers` off) only reads.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace testing_support {

struct TelnetClient {
  std::string terminalType = "ANSI";  // the answer to TTYPE SEND; "" refuses TERMINAL-TYPE
  int columns = 80;                   // the window NAWS reports; 0 refuses NAWS
  int rows = 25;
  bool answers = true;                // false: no negotiation at all, bytes only read
  std::set<uint8_t> serverOptions;    // the server's options agreed (server WILL, client DO)
  std::set<uint8_t> clientOptions;    // the client's options on (client WILL, server DO)
  std::string commands;               // every command received, IAC included, in order
  int state = 0;                      // the parser: data, IAC, option, SB, IAC in SB
  uint8_t verb = 0;                   // WILL, WONT, DO or DONT waiting for its option
  std::string sub;                    // the subnegotiation so far
};

// The data in bytes from the server; the answers due are added to `replies`.
std::string clientReceive(TelnetClient& client, const std::string& bytes, std::string& replies);

// Typed keys as the client sends them: 255 doubled, and CR as CR NUL unless it sends
// binary.
std::string clientKeys(const TelnetClient& client, const std::string& keys);

// The window changes: the NAWS report, when NAWS is on.
std::string clientResize(TelnetClient& client, int columns, int rows);

// Telnet bytes for tests: IAC, the verb and the option.
std::string telnetCommand(uint8_t verb, uint8_t option);

}  // namespace testing_support
