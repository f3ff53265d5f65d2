// The telnet layer of a door connection: what arrives is split into the caller's data and
// telnet's commands before any byte reaches the key decoder, since a command may fall
// anywhere, even inside an escape sequence. Pure: bytes in, data and replies out, no I/O.
//
// Two roles. Behind a BBS (`--door`) the BBS has negotiated the connection already, so
// commands are only dropped and none is answered. Served straight from a listener
// (`--telnet`: inetd, a socket unit, socat) nobody has, so this side is the server: it
// offers ECHO and SUPPRESS-GO-AHEAD (the client then sends each key as typed and echoes
// nothing), BINARY both ways (8-bit bytes as they are), and asks for TERMINAL-TYPE
// (RFC 1091) and NAWS (RFC 1073), whose answers choose the profile and the window.
//
// Understood (RFC 854 unless named):
//   IAC IAC                 the data byte 255
//   IAC WILL/WONT/DO/DONT x negotiation, by RFC 1143's rules without its queue (this side
//                           never changes its mind): a request for something already so is
//                           not answered, so no two ends can loop; a request for an option
//                           this side does not support is refused (DONT, WONT), never left
//                           unanswered
//   IAC SB TTYPE IS name IAC SE    the client's terminal type: the first answer counts
//   IAC SB NAWS w w h h IAC SE     the client's window: columns and rows, 0 for unknown
//   IAC SB ... IAC SE       any other subnegotiation: dropped whole; IAC IAC inside is 255
//   IAC and anything else   NOP, GA, AYT, IP, BRK, DM and the rest: dropped
// Departure: an IAC inside a subnegotiation followed by a byte other than SE or IAC ends
// the subnegotiation (dropped) and the byte is read as a command, as BSD's telnetd does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace codec {

namespace telnet {

// Commands (RFC 854).
constexpr uint8_t se = 240, nop = 241, sb = 250, will = 251, wont = 252, doIt = 253, dont = 254, iac = 255;
// Options.
constexpr uint8_t binary = 0;             // RFC 856
constexpr uint8_t echo = 1;               // RFC 857
constexpr uint8_t suppressGoAhead = 3;    // RFC 858
constexpr uint8_t terminalType = 24;      // RFC 1091
constexpr uint8_t windowSize = 31;        // RFC 1073 (NAWS)
// TERMINAL-TYPE's subcommands.
constexpr uint8_t typeIs = 0, typeSend = 1;

}  // namespace telnet

enum class TelnetRole : uint8_t {
  Passive,  // a BBS's door: commands dropped, none answered
  Server,   // --telnet: this side negotiates as the server
};

// Where the parser stands.
enum class TelnetParse : uint8_t {
  Data,               // ordinary bytes
  Command,            // IAC seen: a command byte follows
  Option,             // IAC WILL, WONT, DO or DONT: the option byte follows
  Subnegotiation,     // IAC SB: until IAC SE
  SubnegotiationIac,  // IAC inside a subnegotiation
};

// One side of an option (RFC 1143's states that a side that never changes its mind needs).
enum class OptionState : uint8_t {
  No,       // off
  Yes,      // on
  WantYes,  // asked for, no answer yet
};

constexpr size_t telnetSubnegotiationLimit = 64;  // bytes kept of one subnegotiation; longer: dropped
constexpr size_t terminalTypeLimit = 40;          // the longest terminal type (RFC 1091)

struct TelnetSession {
  TelnetRole role = TelnetRole::Passive;      // whether this side negotiates
  TelnetParse parse = TelnetParse::Data;      // where in a command
  uint8_t verb = 0;                           // WILL, WONT, DO or DONT awaiting its option
  std::array<OptionState, 256> local{};       // options of this side ("I will")
  std::array<OptionState, 256> remote{};      // options of the client's side ("you will")
  std::array<uint8_t, telnetSubnegotiationLimit> sub{};  // the subnegotiation so far
  size_t subLength = 0;                       // how many bytes of it
  bool subOverflow = false;                   // longer than the limit: dropped at its end
  std::string terminalType;                   // the client's first TTYPE answer, "" none
  bool terminalTypeSettled = false;           // answered or refused: nothing more to wait for
  bool windowSettled = false;                 // a NAWS report came, or NAWS was refused
  int windowColumns = 0;                      // the client's window from NAWS, 0 unknown
  int windowRows = 0;
  bool windowChanged = false;                 // a new window size came since it was looked at
};

// The server's opening (WILL ECHO, WILL SUPPRESS-GO-AHEAD, WILL BINARY, DO BINARY,
// DO TERMINAL-TYPE, DO NAWS); puts the session in the server role with those asked for.
std::string telnetOpening(TelnetSession& session);

// Reads `count` received bytes: the caller's data is kept in place at the front of
// `bytes` and its length returned; the answers due go to the end of `replies` (the server
// role only). Any pieces give the same result as the whole.
size_t telnetReceive(TelnetSession& session, uint8_t* bytes, size_t count, std::string& replies);

// Whether the client has answered what the profile and the window wait for (TTYPE and
// NAWS, each with a value or a refusal).
bool telnetSettled(const TelnetSession& session);

}  // namespace codec
