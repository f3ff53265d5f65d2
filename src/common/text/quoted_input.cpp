/*
 * Builds the quoted text in one pass, decodeUtf8 measuring each character so that it is either
 * copied whole or replaced by an escape.
 */
#include "common/text/quoted_input.h"

#include "common/text/utf8.h"

namespace common {

namespace {

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static const char hex[] = "0123456789abcdef";
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
}

}  // namespace

std::string quotedInput(std::string_view text) {
  std::string out = "'";
  size_t shown = 0;
  for (size_t at = 0; at < text.size(); ++shown) {
    // Tested only while input remains, so exactly 60 characters end without dots; an escape counts
    // as one character, however many it prints.
    if (shown == quotedInputLimit) {
      out += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(text[at]);
    char32_t cp = 0;
    const size_t length = byte < 0x80 ? 1 : decodeUtf8(text, at, cp);
    // Only one byte is passed over, so reading resumes at the next: the cut sequence E2 82 comes
    // out as \xe2\x82.
    if (length == 0) {
      appendHex(out, "\\x", byte, 2);
      ++at;
    } else if (byte < 0x20 || byte == 0x7F) {
      appendHex(out, "\\x", byte, 2);
      ++at;
    } else if (byte == '\\') {
      out += "\\\\";
      ++at;
    } else if (length > 1 && cp >= 0x80 && cp <= 0x9F) {
      appendHex(out, "\\u", static_cast<unsigned>(cp), 4);
      at += length;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out + "'";
}

}  // namespace common
