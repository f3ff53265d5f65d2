// The telnet layer: the parser of commands in received bytes, the server's negotiation
// and the two subnegotiations it reads (TERMINAL-TYPE and NAWS).
#include "codec/telnet.h"

namespace codec {

namespace {

using namespace telnet;

// The options this side takes on itself, and those it lets the client take on. The
// client's SUPPRESS-GO-AHEAD is welcome too: it only says the client sends no GA.
bool localSupported(uint8_t option) { return option == echo || option == suppressGoAhead || option == binary; }
bool remoteSupported(uint8_t option) {
  return option == terminalType || option == windowSize || option == binary || option == suppressGoAhead;
}

void command(std::string& replies, uint8_t verb, uint8_t option) {
  replies += static_cast<char>(iac);
  replies += static_cast<char>(verb);
  replies += static_cast<char>(option);
}

// The client's side of an option has just come on.
// Its terminal type is asked for at once.
void remoteEnabled(uint8_t option, std::string& replies) {
  if (option != terminalType) return;
  replies += std::string{static_cast<char>(iac), static_cast<char>(sb), static_cast<char>(terminalType),
                         static_cast<char>(typeSend), static_cast<char>(iac), static_cast<char>(se)};
}

// The client's side of an option is off for good: nothing of it to wait for.
void remoteRefused(TelnetSession& s, uint8_t option) {
  if (option == terminalType) s.terminalTypeSettled = true;
  if (option == windowSize) s.windowSettled = true;
}

// WILL x, WONT x, DO x or DONT x from the client.
void negotiate(TelnetSession& s, uint8_t verb, uint8_t option, std::string& replies) {
  OptionState& remote = s.remote[option];
  OptionState& local = s.local[option];
  switch (verb) {
    case will:
      if (!remoteSupported(option)) {
        command(replies, dont, option);
      } else if (remote != OptionState::Yes) {
        if (remote == OptionState::No) command(replies, doIt, option);  // an offer: agreed
        remote = OptionState::Yes;
        remoteEnabled(option, replies);
      }
      return;
    case wont:
      if (remote == OptionState::Yes) command(replies, dont, option);  // acknowledged
      remote = OptionState::No;
      remoteRefused(s, option);
      return;
    case doIt:
      if (!localSupported(option)) {
        command(replies, wont, option);
      } else if (local != OptionState::Yes) {
        if (local == OptionState::No) command(replies, will, option);
        local = OptionState::Yes;
      }
      return;
    default:  // DONT
      if (local == OptionState::Yes) command(replies, wont, option);
      local = OptionState::No;
      return;
  }
}

// The first terminal type that the client names: printable ASCII, at most 40 characters.
void readTerminalType(TelnetSession& s) {
  if (s.subLength < 2 || s.sub[1] != typeIs || s.terminalTypeSettled) return;
  std::string name;
  for (size_t i = 2; i < s.subLength && name.size() < terminalTypeLimit; ++i) {
    if (s.sub[i] > ' ' && s.sub[i] < 0x7F) name += static_cast<char>(s.sub[i]);
  }
  s.terminalType = name;
  s.terminalTypeSettled = true;
}

// A window report: width and height as 16-bit numbers, high byte first; 0 is unknown.
void readWindowSize(TelnetSession& s) {
  if (s.subLength != 5) return;
  const int columns = s.sub[1] << 8 | s.sub[2];
  const int rows = s.sub[3] << 8 | s.sub[4];
  s.windowSettled = true;
  if (columns == 0 || rows == 0 || (columns == s.windowColumns && rows == s.windowRows)) return;
  s.windowColumns = columns;
  s.windowRows = rows;
  s.windowChanged = true;
}

void subnegotiationEnd(TelnetSession& s) {
  if (s.role == TelnetRole::Server && !s.subOverflow && s.subLength > 0) {
    if (s.sub[0] == terminalType) readTerminalType(s);
    if (s.sub[0] == windowSize) readWindowSize(s);
  }
  s.subLength = 0;
  s.subOverflow = false;
}

void keepSubnegotiation(TelnetSession& s, uint8_t byte) {
  if (s.subLength < s.sub.size()) {
    s.sub[s.subLength++] = byte;
  } else {
    s.subOverflow = true;
  }
}

// The byte after IAC; true when it is the data byte 255.
bool afterIac(TelnetSession& s, uint8_t byte) {
  s.parse = TelnetParse::Data;
  if (byte == iac) return true;
  if (byte == sb) {
    s.parse = TelnetParse::Subnegotiation;
    s.subLength = 0;
    s.subOverflow = false;
  } else if (byte >= will) {
    s.parse = TelnetParse::Option;
    s.verb = byte;
  }
  return false;
}

}  // namespace

std::string telnetOpening(TelnetSession& s) {
  s.role = TelnetRole::Server;
  std::string bytes;
  for (const uint8_t option : {echo, suppressGoAhead, binary}) {
    command(bytes, will, option);
    s.local[option] = OptionState::WantYes;
  }
  for (const uint8_t option : {binary, terminalType, windowSize}) {
    command(bytes, doIt, option);
    s.remote[option] = OptionState::WantYes;
  }
  return bytes;
}

size_t telnetReceive(TelnetSession& s, uint8_t* bytes, size_t count, std::string& replies) {
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = bytes[i];
    switch (s.parse) {
      case TelnetParse::Data:
        if (byte == iac) {
          s.parse = TelnetParse::Command;
        } else {
          bytes[kept++] = byte;
        }
        break;
      case TelnetParse::Command:
        if (afterIac(s, byte)) bytes[kept++] = byte;
        break;
      case TelnetParse::Option:
        s.parse = TelnetParse::Data;
        if (s.role == TelnetRole::Server) negotiate(s, s.verb, byte, replies);
        break;
      case TelnetParse::Subnegotiation:
        if (byte == iac) {
          s.parse = TelnetParse::SubnegotiationIac;
        } else {
          keepSubnegotiation(s, byte);
        }
        break;
      case TelnetParse::SubnegotiationIac:
        if (byte == iac) {
          s.parse = TelnetParse::Subnegotiation;
          keepSubnegotiation(s, byte);
        } else if (byte == se) {
          subnegotiationEnd(s);
          s.parse = TelnetParse::Data;
        } else {
          // A subnegotiation cut short: dropped, and the byte is a command of its own.
          s.subLength = 0;
          s.subOverflow = false;
          afterIac(s, byte);
        }
        break;
    }
  }
  return kept;
}

bool telnetSettled(const TelnetSession& s) { return s.terminalTypeSettled && s.windowSettled; }

}  // namespace codec
