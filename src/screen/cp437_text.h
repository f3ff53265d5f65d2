// The texts of the data files (names, clue lines: code page 437 bytes) as UTF-8 for the
// commands that export them, and back again on import, without losing a byte: every one
// of the 256 codes has a character of its own. They are the glyphs the screen shows,
// except for the two codes the screen shows as blanks: 0 becomes U+2400 (the symbol for
// NUL) and 255 U+00A0 (the no-break space, the PC's code 255), so neither comes back as a
// blank (code 32).
#pragma once

#include <string>
#include <string_view>

namespace screen {

// The code page 437 bytes as UTF-8.
std::string utf8FromCp437(std::string_view codes);

// The UTF-8 text as code page 437 bytes. False, with `error` saying which character is the
// trouble, for bytes that are not UTF-8, for a control character (a tab, a line end) and
// for a character that code page 437 does not have.
bool cp437FromUtf8(std::string_view text, std::string& codes, std::string& error);

}  // namespace screen
