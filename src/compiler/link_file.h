// linkscrl.dat and report.lst: the links from each scroll symbol (room and screen
// position) to its clue number, shared byte for byte with the door game, and the
// operator's plain-text report of the same links.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace compiler {

struct ScrollLink {
  int room = 0;            // 0-100
  int row = 0;             // 1-13
  int column = 0;          // 1-40
  int16_t clueNumber = 0;  // 1 and up: the symbol's place in the order of finding
};

// "0" repeated `width` times followed by the digits of n, of which the last `width`
// characters: zeroPadded(7, 3) is "007", zeroPadded(1234, 3) is "234".
std::string zeroPadded(long long n, int width);

// The room's picture file: zeroPadded(room, 3) followed by ".ans".
std::string roomFileName(int room);

// The 10 digits of a link line, without line end.
std::string linkLine(const ScrollLink& link);
// The 39 characters of a report line, without line end.
std::string reportLine(const ScrollLink& link);

// The first line of linkscrl.dat whose last three characters equal `key`, each line read
// by the item rule of a prompted line; nothing when no line matches or the file is
// missing.
std::optional<std::string> findLink(const std::string& key);

}  // namespace compiler
