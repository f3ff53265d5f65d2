/*
 * Plays the client's side of a telnet connection for tests. clientReceive runs the server's bytes
 * through a state machine kept in TelnetClient, returns the plain data and passes finished
 * commands to negotiate or subnegotiation, which append the due answers to the replies. The option
 * sets filled there steer later calls: clientKeys looks up BINARY and clientResize looks up NAWS.
 * Because the parser state lives in the client, a command may be split over several calls.
 */
#include "support/telnet_client.h"

namespace testing_support {

namespace {

constexpr uint8_t se = 240, sb = 250, will = 251, wont = 252, doIt = 253, dont = 254, iac = 255;
constexpr uint8_t binary = 0, echo = 1, suppressGoAhead = 3, terminalType = 24, windowSize = 31;
constexpr uint8_t typeIs = 0, typeSend = 1;

enum State { Data, Iac, Option, Sub, SubIac };

// A 16-bit NAWS value, an IAC in it doubled.
std::string nawsValue(int value) {
  std::string bytes;
  // High byte first: 80 gives 0, 80, while 255 gives 0, 255, 255, because a single 255 would read
  // as the start of a command.
  for (const int byte : {(value >> 8) & 0xFF, value & 0xFF}) {
    bytes += static_cast<char>(byte);
    if (byte == iac) bytes += static_cast<char>(iac);
  }
  return bytes;
}

std::string nawsReport(const TelnetClient& c) {
  return std::string{static_cast<char>(iac), static_cast<char>(sb), static_cast<char>(windowSize)} +
         nawsValue(c.columns) + nawsValue(c.rows) + std::string{static_cast<char>(iac), static_cast<char>(se)};
}

bool offers(const TelnetClient& c, uint8_t option) {
  return option == binary || (option == terminalType && !c.terminalType.empty()) ||
         (option == windowSize && c.columns > 0 && c.rows > 0);
}

void negotiate(TelnetClient& c, uint8_t verb, uint8_t option, std::string& replies) {
  // Logged before the check of answers, so a client that only reads still records what it was
  // sent.
  c.commands += telnetCommand(verb, option);
  if (!c.answers) return;
  const bool wanted = option == echo || option == suppressGoAhead || option == binary;
  switch (verb) {
    case will:
      if (!wanted) {
        replies += telnetCommand(dont, option);
      } else if (c.serverOptions.insert(option).second) {
        replies += telnetCommand(doIt, option);
      }
      break;
    case wont:
      if (c.serverOptions.erase(option) > 0) replies += telnetCommand(dont, option);
      break;
    case doIt:
      if (!offers(c, option)) {
        replies += telnetCommand(wont, option);
      } else if (c.clientOptions.insert(option).second) {
        replies += telnetCommand(will, option);
        // The report follows the WILL at once, so the server learns the window size without a
        // resize.
        if (option == windowSize) replies += nawsReport(c);
      }
      break;
    default:
      if (c.clientOptions.erase(option) > 0) replies += telnetCommand(wont, option);
      break;
  }
}

void subnegotiation(TelnetClient& c, std::string& replies) {
  c.commands += std::string{static_cast<char>(iac), static_cast<char>(sb)} + c.sub +
                std::string{static_cast<char>(iac), static_cast<char>(se)};
  // Only a two-byte request, TERMINAL-TYPE and SEND, is answered, and only after the option was
  // agreed with DO and WILL.
  if (!c.answers || c.sub.size() != 2 || static_cast<uint8_t>(c.sub[0]) != terminalType ||
      static_cast<uint8_t>(c.sub[1]) != typeSend || c.clientOptions.count(terminalType) == 0) {
    return;
  }
  replies += std::string{static_cast<char>(iac), static_cast<char>(sb), static_cast<char>(terminalType),
                         static_cast<char>(typeIs)} +
             c.terminalType + std::string{static_cast<char>(iac), static_cast<char>(se)};
}

}  // namespace

std::string telnetCommand(uint8_t verb, uint8_t option) {
  return std::string{static_cast<char>(iac), static_cast<char>(verb), static_cast<char>(option)};
}

std::string clientReceive(TelnetClient& c, const std::string& bytes, std::string& replies) {
  std::string data;
  for (const char ch : bytes) {
    const auto byte = static_cast<uint8_t>(ch);
    switch (c.state) {
      case Data:
        if (byte == iac) {
          c.state = Iac;
        } else {
          data += ch;
        }
        break;
      case Iac:
        // Data is the state after a doubled IAC or a two-byte command; the branches for SB and the
        // four verbs replace it.
        c.state = Data;
        if (byte == iac) {
          data += ch;
        } else if (byte == sb) {
          c.state = Sub;
          c.sub.clear();
        } else if (byte >= will) {
          // IAC itself was taken above, so this range holds just WILL, WONT, DO and DONT, 251 to
          // 254.
          c.state = Option;
          c.verb = byte;
        } else {
          // Any other command, a byte that is none among them: read and dropped.
          c.commands += std::string{static_cast<char>(iac), ch};
        }
        break;
      case Option:
        c.state = Data;
        negotiate(c, c.verb, byte, replies);
        break;
      case Sub:
        if (byte == iac) {
          c.state = SubIac;
        } else {
          c.sub += ch;
        }
        break;
      default:  // IAC in a subnegotiation
        if (byte == iac) {
          // A doubled IAC inside a subnegotiation is one content byte, and the subnegotiation goes
          // on.
          c.sub += ch;
          c.state = Sub;
        } else {
          c.state = Data;
          subnegotiation(c, replies);
        }
        break;
    }
  }
  return data;
}

std::string clientKeys(const TelnetClient& c, const std::string& keys) {
  std::string bytes;
  const bool binaryOut = c.clientOptions.count(binary) > 0;
  for (const char ch : keys) {
    bytes += ch;
    if (static_cast<uint8_t>(ch) == iac) bytes += ch;
    // Outside binary mode a bare CR is not complete, so NUL follows it: "a\r" goes out as the
    // three bytes a, CR, NUL.
    if (ch == '\r' && !binaryOut) bytes += '\0';
  }
  return bytes;
}

std::string clientResize(TelnetClient& c, int columns, int rows) {
  // The size is stored even while NAWS is off, so a later DO for it reports the current window.
  c.columns = columns;
  c.rows = rows;
  return c.answers && c.clientOptions.count(windowSize) > 0 ? nawsReport(c) : "";
}

}  // namespace testing_support
