/*
 * Turns UTF-8 bytes into code points and back by moving six bits per continuation byte. Decoding
 * picks the length from the first byte, then rejects what the standard forbids; encoding picks it
 * from the size of the code point and checks nothing.
 */
#include "common/text/utf8.h"

#include <cstdint>

namespace common {

size_t decodeUtf8(std::string_view text, size_t at, char32_t& cp) {
  // Past the end this reads 0, which is no continuation byte, so a cut sequence fails in `follows`
  // without a length check of its own.
  const auto byte = [&](size_t i) -> uint8_t { return at + i < text.size() ? static_cast<uint8_t>(text[at + i]) : 0; };
  const auto follows = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
  const auto tail = [&](size_t i) { return static_cast<char32_t>(byte(i) & 0x3F); };
  const uint8_t first = byte(0);
  if (at >= text.size()) return 0;
  if (first < 0x80) {
    cp = first;
    return 1;
  }
  // C0 and C1 are left out because they could only spell values below 0x80, which take one byte.
  if (first >= 0xC2 && first <= 0xDF) {
    if (!follows(1)) return 0;
    // For C3 A9: 3 shifted by six is 0xC0, and with 0x29 it makes U+00E9.
    cp = (static_cast<char32_t>(first & 0x1F) << 6) | tail(1);
    return 2;
  }
  if (first >= 0xE0 && first <= 0xEF) {
    if (!follows(1) || !follows(2)) return 0;
    if (first == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (first == 0xED && byte(1) >= 0xA0) return 0;  // a surrogate
    cp = (static_cast<char32_t>(first & 0x0F) << 12) | (tail(1) << 6) | tail(2);
    return 3;
  }
  if (first >= 0xF0 && first <= 0xF4) {
    if (!follows(1) || !follows(2) || !follows(3)) return 0;
    if (first == 0xF0 && byte(1) < 0x90) return 0;   // overlong
    if (first == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
    cp = (static_cast<char32_t>(first & 0x07) << 18) | (tail(1) << 12) | (tail(2) << 6) | tail(3);
    return 4;
  }
  // A stray continuation byte, C0, C1 or F5 and above cannot begin a character.
  return 0;
}

// U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace common
