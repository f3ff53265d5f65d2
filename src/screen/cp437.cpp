#include "screen/cp437.h"

#include <array>
#include <string>

namespace screen {

namespace {

constexpr std::array<char32_t, 256> glyphTable = {
#include "screen/cp437_table.inc"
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
      out[0] = static_cast<char>(0xE0 | (cp >> 12));
      out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (cp & 0x3F));
      table.lengths[code] = 3;
    }
  }
  return table;
}

const Utf8Table& utf8Table() {
  static const Utf8Table table = makeUtf8Table();
  return table;
}

// The codes that a code page 437 terminal obeys instead of drawing, with the printable
// byte sent in their place. NUL is dropped by many terminals and telnet stacks; BEL, BS,
// TAB, LF, VT, FF and CR move the cursor, ring or clear (FF clears the screen in ANSI-BBS);
// ESC starts a sequence and CAN and SUB cancel one; SO and SI switch character sets on
// VT-class terminals; ENQ asks for an answer-back; XON and XOFF are flow control on
// serial lines; DEL is erased or ignored by several terminals.
struct LookAlike {
  uint8_t code;  // the cell's code
  uint8_t sent;  // the byte sent for it
};
constexpr LookAlike lookAlikes[] = {
    {0, ' '},    // blank
    {5, '&'},    // club
    {7, 249},    // bullet: the small bullet
    {8, 219},    // inverse bullet: the full block
    {9, 'o'},    // circle
    {10, 219},   // inverse circle: the full block
    {11, 229},   // male sign: sigma
    {12, 135},   // female sign: c cedilla
    {13, 'd'},   // eighth note
    {14, 'd'},   // beamed notes
    {15, '*'},   // sun
    {17, 174},   // left-pointing triangle: the left guillemet
    {19, '!'},   // double exclamation mark
    {24, '^'},   // up arrow
    {26, '>'},   // right arrow
    {27, '<'},   // left arrow
    {127, '^'},  // house
};

struct WireTable {
  std::array<uint8_t, 256> bytes{};
};

WireTable makeWireTable() {
  WireTable table;
  for (int code = 0; code < 256; ++code) table.bytes[code] = static_cast<uint8_t>(code);
  for (const LookAlike& entry : lookAlikes) table.bytes[entry.code] = entry.sent;
  return table;
}

const WireTable wireTable = makeWireTable();

}  // namespace

uint8_t cp437WireByte(uint8_t code) { return wireTable.bytes[code]; }

char32_t glyphCodePoint(uint8_t code) { return glyphTable[code]; }

std::string_view glyphUtf8(uint8_t code) {
  const Utf8Table& table = utf8Table();
  return std::string_view(table.bytes[code].data(), table.lengths[code]);
}

int cp437FromCodePoint(char32_t codePoint) {
  if (codePoint < 0x20 || codePoint == 0x7F) return -1;
  if (codePoint < 0x7F) return static_cast<int>(codePoint);
  if (codePoint == 0xA0) return 255;  // no-break space: the PC's code 255
  for (int code = 1; code < 256; ++code) {
    if (code == 0x20 || code == 255) continue;
    if (glyphTable[code] == codePoint) return code;
  }
  return -1;
}

namespace {

// 0-31, then 128-255, sixteen a line; 127 (a house) is '^'.
constexpr char lowLookalikes[33] = " oo*****#o#oodd*><|!PS-|^v><L-^v";
constexpr char highLookalikes[129] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><()/~o..vn2# ";

}  // namespace

char asciiLookalike(uint8_t code) {
  if (code < 32) return lowLookalikes[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return '^';
  return highLookalikes[code - 128];
}

}  // namespace screen
