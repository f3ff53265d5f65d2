// The code page 437 glyph table: every code shows as a printable glyph, and typed glyphs
// come back as their codes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "screen/cp437.h"

namespace {

// Decodes one UTF-8 character; -1 when the bytes are not exactly one well-formed one.
long decodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return -1;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  // The first byte tells the length: below 0x80 one byte, from 0xE0 three, from 0xF0 four,
  // otherwise two. The text must have exactly that many.
  size_t length = lead < 0x80 ? 1 : lead >= 0xE0 ? (lead >= 0xF0 ? 4 : 3) : 2;
  if (bytes.size() != length) return -1;
  // The mask keeps the value bits of the first byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. Each later byte adds six bits, so E2 98 BA gives 2, then 0x98, then 0x263A.
  long cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

TEST(Cp437, EveryCodeRoundTripsThroughItsGlyph) {
  // 0 and 255 are left out because both show as a space, which cannot lead back to either.
  for (int code = 1; code < 255; ++code) {
    const char32_t glyph = screen::glyphCodePoint(static_cast<uint8_t>(code));
    EXPECT_EQ(screen::cp437FromCodePoint(glyph), code) << "code " << code << " glyph U+" << std::hex
                                                         << static_cast<long>(glyph);
  }
}

TEST(Cp437, GlyphsAreDistinctPrintableAndWellFormedUtf8) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    const char32_t glyph = screen::glyphCodePoint(c);
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph <= 0x9F)) << "code " << code << " is a control character";
    EXPECT_EQ(decodeUtf8(screen::glyphUtf8(c)), static_cast<long>(glyph)) << "code " << code;
    // These two share the space with code 32 and would fail the check for distinct glyphs.
    if (code == 0 || code == 255) continue;
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " shares its glyph";
  }
}

TEST(Cp437, NulAndCode255AreBlanks) {
  EXPECT_EQ(screen::glyphUtf8(0), " ");
  EXPECT_EQ(screen::glyphUtf8(255), " ");
  // Code 255 can be typed, although its own glyph is a plain space.
  EXPECT_EQ(screen::cp437FromCodePoint(0xA0), 255);  // the no-break space typed
}

TEST(Cp437, GlyphsTheScreensDependOn) {
  struct Glyph {
    uint8_t code;
    char32_t expected;
  };
  const Glyph glyphs[] = {
      {1, 0x263A},   {7, 0x2022},   {13, 0x266A},  {27, 0x2190},  {127, 0x2302}, {130, 0x00E9},
      {176, 0x2591}, {186, 0x2551}, {187, 0x2557}, {188, 0x255D}, {196, 0x2500}, {200, 0x255A},
      {201, 0x2554}, {205, 0x2550}, {219, 0x2588}, {247, 0x2248},
  };
  for (const Glyph& g : glyphs) {
    EXPECT_EQ(screen::glyphCodePoint(g.code), g.expected) << "code " << static_cast<int>(g.code);
  }
}

TEST(Cp437, TypedControlCharactersAndUnknownGlyphsHaveNoCode) {
  // A typed control character does not become the glyph with the same number: 0x07 has no code,
  // while the bullet U+2022 gives 7.
  const char32_t none[] = {0x00, 0x07, 0x0D, 0x1B, 0x7F, 0x85, 0x20AC, 0x1F600};
  for (const char32_t cp : none) {
    EXPECT_EQ(screen::cp437FromCodePoint(cp), -1) << "U+" << std::hex << static_cast<long>(cp);
  }
}

}  // namespace
