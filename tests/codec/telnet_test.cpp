// The telnet layer: received bytes in, the caller's data and the server's answers out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/telnet.h"

namespace {

using codec::TelnetRole;
using codec::TelnetSession;

// Feeds raw telnet bytes to a session and compares the data left for the caller, the answers sent
// back and the fields the session fills in. cmd and sub build the wire bytes, receive passes them
// through and gathers both outputs, and server supplies a session whose opening has gone out. An
// answer depends on what the session has already offered, asked or agreed to, so the order of the
// receive calls on one session matters.
std::string cmd(uint8_t verb, uint8_t option) {
  return std::string{'\xff', static_cast<char>(verb), static_cast<char>(option)};
}
std::string sub(const std::string& body) { return "\xff\xfa" + body + "\xff\xf0"; }

constexpr uint8_t will = 251, wont = 252, doIt = 253, dont = 254;
constexpr uint8_t binary = 0, echo = 1, sga = 3, status = 5, timingMark = 6, ttype = 24, naws = 31, linemode = 34,
                  newEnviron = 39;

struct Received {
  std::string data;
  std::string replies;
};

Received receive(TelnetSession& s, const std::string& bytes) {
  std::vector<uint8_t> buffer(bytes.begin(), bytes.end());
  Received r;
  // telnetReceive strips the commands in place and returns how many data bytes remain at the front
  // of the buffer; the resize cuts off the stale rest.
  buffer.resize(codec::telnetReceive(s, buffer.data(), buffer.size(), r.replies));
  r.data.assign(buffer.begin(), buffer.end());
  return r;
}

// A server that has sent its opening.
TelnetSession server() {
  TelnetSession s;
  // The opening's bytes are dropped here, so later replies hold answers alone; the call also turns
  // the passive session into a server.
  codec::telnetOpening(s);
  return s;
}

// Spells bytes as decimal numbers, readable even for control bytes. Without the cast, \xff would
// print as -1 where char is signed.
std::string printable(const std::string& bytes) {
  std::string out;
  for (const char ch : bytes) out += std::to_string(static_cast<uint8_t>(ch)) + " ";
  return out;
}

TEST(Telnet, TheServersOpening) {
  TelnetSession s;
  EXPECT_EQ(codec::telnetOpening(s), cmd(will, echo) + cmd(will, sga) + cmd(will, binary) + cmd(doIt, binary) +
                                           cmd(doIt, ttype) + cmd(doIt, naws));
  EXPECT_EQ(s.role, TelnetRole::Server);
  // Settled needs the type and the window size each answered, by a value or a refusal.
  EXPECT_FALSE(codec::telnetSettled(s));
}

TEST(Telnet, TheServerAnswersOnlyWhatChangesAndRefusesWhatItDoesNotSupport) {
  // Each row starts from a fresh server, so its replies follow from the opening plus its own
  // bytes. DO echo agrees to the WILL echo already sent and gets no answer; a DONT echo after it
  // is a change and gets WONT echo.
  const struct {
    const char* what;
    std::string bytes;
    std::string data;
    std::string replies;
  } cases[] = {
      {"agreements to the opening", cmd(doIt, echo) + cmd(doIt, sga) + cmd(doIt, binary) + cmd(will, binary) +
                                        cmd(will, naws), "", ""},
      {"the terminal type asked for once agreed", cmd(will, ttype), "", sub("\x18\x01")},
      {"the same agreement again", cmd(doIt, echo) + cmd(doIt, echo) + cmd(will, ttype) + cmd(will, ttype), "",
       sub("\x18\x01")},
      {"an offer of a supported option: agreed", cmd(will, sga), "", cmd(doIt, sga)},
      {"an offer nobody asked for", cmd(will, newEnviron) + cmd(will, linemode), "",
       cmd(dont, newEnviron) + cmd(dont, linemode)},
      {"a request this side does not support", cmd(doIt, status) + cmd(doIt, timingMark), "",
       cmd(wont, status) + cmd(wont, timingMark)},
      {"the client echoing: refused", cmd(will, echo), "", cmd(dont, echo)},
      {"a refusal of what was asked: no answer", cmd(dont, echo) + cmd(wont, ttype), "", ""},
      {"agreed, then turned off: acknowledged", cmd(doIt, echo) + cmd(dont, echo) + cmd(will, naws) + cmd(wont, naws),
       "", cmd(wont, echo) + cmd(dont, naws)},
      {"turned off twice: answered once", cmd(doIt, sga) + cmd(dont, sga) + cmd(dont, sga), "", cmd(wont, sga)},
      {"data around commands", "a" + cmd(doIt, status) + "b\xff\xff" "c\xff\xf1" "d", "ab\xff" "cd", cmd(wont, status)},
      {"a command inside an escape sequence", "\x1b[\xff\xf1" "B", "\x1b[B", ""},
      {"CR NUL stays data, for the keys", std::string("\r\0", 2), std::string("\r\0", 2), ""},
      {"unknown subnegotiations dropped whole", sub("\x20\x00" "38400\xff\xff") + "x" + sub("\x27\x01") + "y", "xy", ""},
      {"a subnegotiation cut short by a command", "\xff\xfa\x18\x00" "AN" + cmd(doIt, status) + "z", "z",
       cmd(wont, status)},
  };
  for (const auto& test : cases) {
    TelnetSession s = server();
    const Received whole = receive(s, test.bytes);
    EXPECT_EQ(printable(whole.data), printable(test.data)) << test.what;
    EXPECT_EQ(printable(whole.replies), printable(test.replies)) << test.what;
    // Byte by byte, as a connection may split anything: the same.
    TelnetSession split = server();
    Received pieces;
    for (const char ch : test.bytes) {
      // A lone 255 or half a subnegotiation is incomplete, so the session itself has to carry it
      // over to the next call.
      const Received one = receive(split, std::string(1, ch));
      pieces.data += one.data;
      pieces.replies += one.replies;
    }
    EXPECT_EQ(printable(pieces.data), printable(whole.data)) << test.what << ", byte by byte";
    EXPECT_EQ(printable(pieces.replies), printable(whole.replies)) << test.what << ", byte by byte";
  }
}

TEST(Telnet, TerminalTypeAndWindowSizeAreRead) {
  TelnetSession s = server();
  receive(s, cmd(will, ttype) + cmd(will, naws));
  EXPECT_FALSE(codec::telnetSettled(s));
  // The agreements did not settle the session; these values do. Lengths are explicit because the
  // bodies hold NULs. Sizes are high byte first: 00 3c is 60 columns, 00 14 is 20 rows.
  receive(s, sub(std::string("\x1f\x00\x3c\x00\x14", 5)) + sub(std::string("\x18\x00", 2) + "XTERM-256COLOR"));
  EXPECT_TRUE(codec::telnetSettled(s));
  EXPECT_EQ(s.terminalType, "XTERM-256COLOR");
  EXPECT_EQ(s.windowColumns, 60);
  EXPECT_EQ(s.windowRows, 20);
  EXPECT_TRUE(s.windowChanged);

  // The first type counts (a client cycles through its list at each SEND).
  receive(s, sub(std::string("\x18\x00", 2) + "VT100"));
  EXPECT_EQ(s.terminalType, "XTERM-256COLOR");
  // A width of 255 comes doubled; the same size again is no change; 0 is unknown.
  s.windowChanged = false;
  receive(s, sub(std::string("\x1f\x00\xff\xff\x00\x19", 6)));
  EXPECT_EQ(s.windowColumns, 255);
  EXPECT_EQ(s.windowRows, 25);
  EXPECT_TRUE(s.windowChanged);
  s.windowChanged = false;
  receive(s, sub(std::string("\x1f\x00\xff\xff\x00\x19", 6)) + sub(std::string("\x1f\x00\x00\x00\x00", 5)));
  EXPECT_FALSE(s.windowChanged);
  EXPECT_EQ(s.windowColumns, 255);

  // A type longer than 40 characters is cut; control bytes in it are dropped.
  TelnetSession longer = server();
  // 52 characters go in: the \x01 is dropped without counting towards the limit, so A and 39 of
  // the 50 Bs make the 40.
  receive(longer, sub(std::string("\x18\x00", 2) + "A\x01" + std::string(50, 'B')));
  EXPECT_EQ(longer.terminalType, "A" + std::string(39, 'B'));
}

TEST(Telnet, RefusalsSettleTheWaitAndAnOverlongSubnegotiationIsDropped) {
  TelnetSession s = server();
  receive(s, cmd(wont, ttype) + cmd(wont, naws));
  EXPECT_TRUE(codec::telnetSettled(s));
  EXPECT_EQ(s.terminalType, "");

  TelnetSession overlong = server();
  // A body this long is discarded whole, not cut as the shorter one above; the k shows that its
  // end is still found.
  const Received r = receive(overlong, sub(std::string("\x18\x00", 2) + std::string(100, 'X')) + "k");
  EXPECT_EQ(r.data, "k");
  EXPECT_EQ(overlong.terminalType, "") << "longer than the layer keeps: not read";
}

TEST(Telnet, ABbsDoorDropsCommandsAndAnswersNone) {
  TelnetSession s;  // passive
  const Received r = receive(s, cmd(doIt, status) + cmd(will, ttype) + "a\xff\xff" +
                                    sub(std::string("\x1f\x00\x3c\x00\x14", 5)) + sub(std::string("\x18\x00", 2) + "ANSI") + "b");
  // A doubled 255 is one data byte in a passive session too. The literal is split because b is a
  // hex digit and would be read into \xff.
  EXPECT_EQ(r.data, "a\xff" "b");
  EXPECT_EQ(r.replies, "");
  EXPECT_EQ(s.windowColumns, 0) << "the window of a door is 80 x 25";
  EXPECT_EQ(s.terminalType, "");
}

}  // namespace
