// Text helpers shared by every tool. Texts are byte strings of code page 437 characters.
#pragma once

#include <string>

namespace common {

// The letters a to z become A to Z; no other character changes.
std::string upperCase(std::string text);

// A text of fixed width: left-aligned, filled on the right with blanks, cut when longer.
std::string fixedText(const std::string& text, size_t width);

// The text without its trailing blanks.
std::string trimTrailingBlanks(const std::string& text);

// The last `count` characters (all of them when shorter).
std::string lastCharacters(const std::string& text, size_t count);

// One item of a line by the rules of the PC BASIC of the door game's era, used for typed
// lines and for the lines of hand-edited link files alike: leading blanks skipped; an item
// that opens with a double quote runs to the next one, both dropped; any other runs to the
// first comma or the line's end, trailing blanks dropped. `rest` receives what follows.
std::string takeItem(const std::string& line, std::string& rest);

}  // namespace common
