/*
 * Converts between code page 437 bytes and UTF-8 through one mapping, dataCodePoint, so that both
 * directions agree. Going out, each byte outside printable ASCII is mapped and encoded. Coming
 * back, a table of the same 256 mappings, built on first use and sorted by character, is searched
 * by halves.
 */
#include "screen/cp437_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "common/text/utf8.h"
#include "screen/cp437.h"

namespace screen {

namespace {

constexpr char32_t nulSymbol = 0x2400;
constexpr char32_t noBreakSpace = 0x00A0;

char32_t dataCodePoint(uint8_t code) {
  if (code == 0) return nulSymbol;
  if (code == 255) return noBreakSpace;
  return glyphCodePoint(code);
}

struct Entry {
  char32_t cp;
  uint8_t code;
};

// Every code's character, sorted by character for the way back.
std::array<Entry, 256> makeReverse() {
  std::array<Entry, 256> entries{};
  for (int code = 0; code < 256; ++code) entries[static_cast<size_t>(code)] = {dataCodePoint(static_cast<uint8_t>(code)), static_cast<uint8_t>(code)};
  // The search in cp437FromUtf8 relies on this ascending order of `cp`.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.cp < b.cp; });
  return entries;
}

const std::array<Entry, 256>& reverseTable() {
  static const std::array<Entry, 256> table = makeReverse();
  return table;
}

std::string describe(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

}  // namespace

std::string utf8FromCp437(std::string_view codes) {
  std::string out;
  out.reserve(codes.size());
  for (const char ch : codes) {
    const auto code = static_cast<uint8_t>(ch);
    // Code 127 is left out here: it is drawn as a glyph, so it goes through the mapping.
    if (code >= 0x20 && code < 0x7F) {
      out += ch;
    } else {
      common::appendUtf8(out, dataCodePoint(code));
    }
  }
  return out;
}

// On failure `codes` keeps what was converted before the trouble; `error` is written only then.
bool cp437FromUtf8(std::string_view text, std::string& codes, std::string& error) {
  codes.clear();
  const std::array<Entry, 256>& table = reverseTable();
  for (size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    const size_t length = common::decodeUtf8(text, at, cp);
    if (length == 0) {
      error = "bytes that are not UTF-8";
      return false;
    }
    const std::string shown(text.substr(at, length));
    at += length;
    if (cp >= 0x20 && cp < 0x7F) {
      codes += static_cast<char>(cp);
      continue;
    }
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
      error = "a control character (" + describe(cp) + ")";
      return false;
    }
    // The search gives the first entry not below `cp`, which may be another character or the end,
    // so both are checked. U+2400 finds the entry of code 0.
    const auto found = std::lower_bound(table.begin(), table.end(), cp, [](const Entry& e, char32_t c) { return e.cp < c; });
    if (found == table.end() || found->cp != cp) {
      error = "'" + shown + "' (" + describe(cp) + ") is not a code page 437 character";
      return false;
    }
    codes += static_cast<char>(found->code);
  }
  return true;
}

}  // namespace screen
