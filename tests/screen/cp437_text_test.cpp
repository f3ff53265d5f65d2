/*
 * Checks the conversion of whole texts between code page 437 and UTF-8: each of the 256 codes must
 * become a character of its own and come back as the same byte, and text that has no place in the
 * code page must be refused with a message saying why.
 */
#include "screen/cp437_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Cp437Text, EveryCodeGoesToACharacterOfItsOwnAndBack) {
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  const std::string utf8 = screen::utf8FromCp437(all);
  std::string back, error;
  ASSERT_TRUE(screen::cp437FromUtf8(utf8, back, error)) << error;
  EXPECT_EQ(back, all);

  std::set<std::string> characters;
  // Each code is converted alone, so two codes that gave the same character would leave fewer than
  // 256 entries.
  for (int code = 0; code < 256; ++code) characters.insert(screen::utf8FromCp437(std::string(1, static_cast<char>(code))));
  EXPECT_EQ(characters.size(), 256u) << "two codes share a character";
}

TEST(Cp437Text, TheCodesTheScreenShowsAsBlanksStayApart) {
  // The codes are a std::string because one case is a single NUL. The UTF-8 side can be a plain
  // literal, as NUL is written there as U+2400.
  const struct {
    std::string codes;
    const char* utf8;
  } cases[] = {
      {std::string(1, '\0'), "\xE2\x90\x80"},  // U+2400, the symbol for NUL
      {"\xFF", "\xC2\xA0"},                     // U+00A0, the PC's code 255
      {" ", " "},
      {"\x01\xF7\x81\xDB", "\xE2\x98\xBA\xE2\x89\x88\xC3\xBC\xE2\x96\x88"},  // face, scroll, u umlaut, block
      {"Smith, \"J\"", "Smith, \"J\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(screen::utf8FromCp437(c.codes), c.utf8);
    std::string codes, error;
    EXPECT_TRUE(screen::cp437FromUtf8(c.utf8, codes, error)) << error;
    EXPECT_EQ(codes, c.codes);
  }
}

TEST(Cp437Text, RefusesWhatCodePage437LacksNamingIt) {
  const struct {
    const char* utf8;
    // The message names the first offending character by its code point. In the last case there is
    // none to name: E9 starts a three-byte character, but the text ends there.
    const char* error;
  } cases[] = {
      {"price \xE2\x82\xAC", "'\xE2\x82\xAC' (U+20AC) is not a code page 437 character"},
      {"a\tb", "a control character (U+0009)"},
      {"line\n", "a control character (U+000A)"},
      {"\xC2\x85", "a control character (U+0085)"},
      {"caf\xE9", "bytes that are not UTF-8"},
  };
  for (const auto& c : cases) {
    std::string codes, error;
    EXPECT_FALSE(screen::cp437FromUtf8(c.utf8, codes, error)) << c.utf8;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
