// Code page 437, the PC's character set: every code as its Unicode glyph, and the way
// back for what the operator types in UTF-8; and the bytes for a terminal that speaks
// code page 437 itself.
#pragma once

#include <cstdint>
#include <string_view>

namespace screen {

// The Unicode code point shown for a code: 1-31 and 127 as their graphic forms, 0 and 255
// as blanks. No code maps to a control character.
char32_t glyphCodePoint(uint8_t code);

// The same glyph as UTF-8 bytes (1 to 3).
std::string_view glyphUtf8(uint8_t code);

// The code page 437 code of a typed Unicode character, or -1 where it has none. Control
// characters have none: a typed control character is a key, not a glyph.
int cp437FromCodePoint(char32_t codePoint);

// The byte that shows a code on a code page 437 terminal: the code itself, except for the
// codes such terminals (or the line to them) obey as controls, which go as a printable
// look-alike, so a data byte never reaches the terminal as a control.
uint8_t cp437WireByte(uint8_t code);

// The printable ASCII character (32-126) nearest in look to a code's glyph, for boards
// whose callers have no code page 437: box lines as - | = +, blocks and shades as # and
// : ., accented letters as their base letter. Printable ASCII stands for itself.
char asciiLookalike(uint8_t code);

}  // namespace screen
