/*
 * Converts between code page 437 bytes and Unicode in both directions. The way out reads a fixed
 * table, as a code point or as UTF-8 encoded once from that table; the way back searches the same
 * table, after direct answers for ASCII and the no-break space.
 */
#include "console/cp437.h"

#include <array>
#include <string>

namespace console {

namespace {

constexpr std::array<char32_t, 256> glyphTable = {
#include "console/cp437_table.inc"
};

struct Utf8Table {
  std::array<std::array<char, 4>, 256> bytes{};  // UTF-8 of each glyph
  std::array<uint8_t, 256> lengths{};
};

Utf8Table makeUtf8Table() {
  Utf8Table table;
  for (int code = 0; code < 256; ++code) {
    const char32_t cp = glyphTable[code];
    auto& out = table.bytes[code];
    if (cp < 0x80) {
      out[0] = static_cast<char>(cp);
      table.lengths[code] = 1;
    } else if (cp < 0x800) {
      out[0] = static_cast<char>(0xC0 | (cp >> 6));
      out[1] = static_cast<char>(0x80 | (cp & 0x3F));
      table.lengths[code] = 2;
    } else {
      // Three bytes reach up to U+FFFF: U+2588 becomes E2 96 88.
      out[0] = static_cast<char>(0xE0 | (cp >> 12));
      out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (cp & 0x3F));
      table.lengths[code] = 3;
    }
  }
  return table;
}

const Utf8Table& utf8Table() {
  // Built on the first call and kept until the program ends, so views from glyphUtf8 stay valid.
  static const Utf8Table table = makeUtf8Table();
  return table;
}

}  // namespace

char32_t glyphCodePoint(uint8_t code) { return glyphTable[code]; }

std::string_view glyphUtf8(uint8_t code) {
  const Utf8Table& table = utf8Table();
  return std::string_view(table.bytes[code].data(), table.lengths[code]);
}

int cp437FromCodePoint(char32_t codePoint) {
  if (codePoint < 0x20 || codePoint == 0x7F) return -1;
  if (codePoint < 0x7F) return static_cast<int>(codePoint);
  if (codePoint == 0xA0) return 255;  // no-break space: the PC's code 255
  // Codes 32 and 255 were settled above; code 0 is never returned.
  for (int code = 1; code < 256; ++code) {
    if (code == 0x20 || code == 255) continue;
    if (glyphTable[code] == codePoint) return code;
  }
  return -1;
}

}  // namespace console
