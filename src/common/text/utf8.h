// UTF-8, the encoding of the text the commands read and print: one character taken from
// a text, checked as the standard has it, and one character appended.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// The length of the character at `at` with its code point in `cp`, or 0 where the bytes
// there are not well-formed UTF-8 (a cut sequence, an overlong form, a surrogate, or
// beyond U+10FFFF).
size_t decodeUtf8(std::string_view text, size_t at, char32_t& cp);

// `cp` (at most U+10FFFF, no surrogate) as UTF-8 at the end of `out`.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace common
