// libFuzzer target for a door connection's input: any bytes (telnet commands,
// subnegotiations, CR NUL, kitty key reports and escape sequences mixed in any way),
// arriving in any pieces at any times, through the telnet layer of a BBS's door or of the
// program's own telnet server, then the key decoder. The layer must keep no more data than
// came, answer only in well-formed commands (none at all behind a BBS), give the same
// data, answers and state whatever the pieces, keep a terminal type of at most 40
// printable characters and a subnegotiation within its limit; the keys must be well
// formed and the decoder settle once the escape delay has passed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "codec/key_decoder.h"
#include "codec/telnet.h"

namespace {

using namespace codec;

// Every answer is IAC WILL/WONT/DO/DONT x, or IAC SB TERMINAL-TYPE SEND IAC SE.
void checkReplies(const std::string& replies) {
  const std::string send = {'\xff', '\xfa', '\x18', '\x01', '\xff', '\xf0'};
  for (size_t i = 0; i < replies.size();) {
    if (replies.compare(i, send.size(), send) == 0) {
      i += send.size();
      continue;
    }
    const auto verb = i + 1 < replies.size() ? static_cast<uint8_t>(replies[i + 1]) : 0;
    if (static_cast<uint8_t>(replies[i]) != telnet::iac || verb < telnet::will || i + 2 >= replies.size()) std::abort();
    i += 3;
  }
}

void checkState(const TelnetSession& s) {
  if (s.subLength > s.sub.size() || s.terminalType.size() > terminalTypeLimit) std::abort();
  for (const char ch : s.terminalType) {
    if (ch <= ' ' || ch >= 0x7F) std::abort();
  }
  if (s.windowColumns < 0 || s.windowColumns > 65535 || s.windowRows < 0 || s.windowRows > 65535) std::abort();
}

struct Run {
  TelnetSession telnet;
  std::string data;
  std::string replies;
};

Run start(bool server) {
  Run run;
  if (server) telnetOpening(run.telnet);
  return run;
}

void receive(Run& run, const uint8_t* bytes, size_t count) {
  std::vector<uint8_t> piece(bytes, bytes + count);
  const size_t kept = telnetReceive(run.telnet, piece.data(), count, run.replies);
  if (kept > count) std::abort();
  run.data.append(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(kept));
  checkState(run.telnet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the role and the key input form.
  const bool server = (data[0] & 1) != 0;
  const KeyInput input{(data[0] & 2) != 0 ? Charset::Cp437 : Charset::Utf8, true, 200};
  Run pieces = start(server);
  Run whole = start(server);
  KeyDecoder decoder;
  screen::KeyQueue keys;
  int64_t now = 0;
  std::string all;
  size_t at = 1;
  // Each piece: a length byte, a time step byte, then that many bytes.
  while (at < size) {
    const size_t length = data[at] % 32;
    const int64_t step = at + 1 < size ? data[at + 1] * 4 : 0;
    at += 2;
    now += step;
    const size_t count = at < size ? std::min(length, size - at) : 0;
    const size_t before = pieces.data.size();
    receive(pieces, data + at, count);
    all.append(reinterpret_cast<const char*>(data + at), count);
    const auto* fresh = reinterpret_cast<const uint8_t*>(pieces.data.data() + before);
    decodeBytes(decoder, input, fresh, pieces.data.size() - before, now, keys);
    at += count;
    if (decoder.length > keySequenceLimit) std::abort();
  }
  decodeTimeout(decoder, input, now + input.escapeDelayMs + 1, keys);
  if (decoder.length != 0 || decoder.state != KeyState::Ground) std::abort();

  receive(whole, reinterpret_cast<const uint8_t*>(all.data()), all.size());
  if (whole.data != pieces.data || whole.replies != pieces.replies) std::abort();
  if (whole.telnet.terminalType != pieces.telnet.terminalType ||
      whole.telnet.windowColumns != pieces.telnet.windowColumns || whole.telnet.windowRows != pieces.telnet.windowRows) {
    std::abort();
  }
  if (!server && !pieces.replies.empty()) std::abort();
  // At most one answer of three bytes to each command of three, and the SEND beside it.
  if (pieces.replies.size() > 3 * all.size()) std::abort();
  checkReplies(pieces.replies);
  for (const std::string& key : keys) {
    const bool ordinary = key.size() == 1 && key[0] != '\0';
    const bool extended = key.size() == 2 && key[0] == '\0';
    if (!ordinary && !extended) std::abort();
  }
  return 0;
}
