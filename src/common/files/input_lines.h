// An import's text line by line, bounded: a line longer than any real record's could be
// (inputLineLimit) ends the reading at once, so neither a file of one endless line nor
// /dev/zero costs more than that much memory or time. LF ends a line (a CR before it stays
// the line's, for the readers that take CR LF); a last line needs no line end; a UTF-8 byte
// order mark at the start is passed over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/files/input_file.h"

namespace common {

// The longest line an import reads, its line end not counted: far beyond any record's
// (a player's row is some 200 bytes, a clue's 250).
constexpr size_t inputLineLimit = 64 * 1024;

// The fault of a line longer than inputLineLimit, as every import reports it.
constexpr const char* lineTooLong = "line too long";

struct InputLines {
  InputFile file;         // read from, unless `ended` from the start (a text in memory)
  std::string buffer;     // bytes read and not yet given, from `at`
  size_t at = 0;
  size_t scanned = 0;     // how far past `at` no LF was found
  bool ended = false;     // the input's end is in the buffer
  int line = 0;           // the line last given (or found too long), from 1
  int error = 0;          // the refusal that ended the reading (errno's terms)
};

enum class LineRead {
  Line,     // the next line
  End,      // no more lines
  TooLong,  // line `line` is longer than inputLineLimit: reading ends
  Failed,   // the system refused a read (`error`): reading ends
};

// The lines of a text in memory, as an input's.
InputLines inputLinesOf(std::string_view text);
// 0 and the input open; or the error number of the refusal to open it.
int openInputLines(const std::string& path, InputLines& lines);
void closeInputLines(InputLines& lines);

// The next line, its LF taken away, in `text`, which stays valid until the next call.
LineRead nextInputLine(InputLines& lines, std::string_view& text);

}  // namespace common
