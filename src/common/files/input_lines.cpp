#include "common/files/input_lines.h"

namespace common {

namespace {

constexpr size_t chunkSize = 64 * 1024;

// More bytes at the end of the buffer, those given before let go of first.
void readMore(InputLines& lines) {
  if (lines.at > 0) {
    lines.buffer.erase(0, lines.at);
    lines.at = 0;
  }
  const size_t had = lines.buffer.size();
  lines.buffer.resize(had + chunkSize);
  size_t got = 0;
  lines.error = readInputChunk(lines.file, lines.buffer.data() + had, chunkSize, got);
  lines.buffer.resize(had + got);
  if (got == 0) lines.ended = true;
}

LineRead give(InputLines& lines, size_t end, size_t next, std::string_view& text) {
  ++lines.line;
  text = std::string_view(lines.buffer).substr(lines.at, end - lines.at);
  lines.at = next;
  lines.scanned = 0;
  if (lines.line == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // A CR before the LF is the line's; it is not counted against the limit.
  const size_t length = !text.empty() && text.back() == '\r' ? text.size() - 1 : text.size();
  return length > inputLineLimit ? LineRead::TooLong : LineRead::Line;
}

}  // namespace

InputLines inputLinesOf(std::string_view text) {
  InputLines lines;
  lines.buffer = std::string(text);
  lines.ended = true;
  return lines;
}

int openInputLines(const std::string& path, InputLines& lines) {
  lines = InputLines{};
  return openInputFile(path, lines.file);
}

void closeInputLines(InputLines& lines) { closeInputFile(lines.file); }

LineRead nextInputLine(InputLines& lines, std::string_view& text) {
  for (;;) {
    const size_t from = lines.at + lines.scanned;
    const size_t lf = lines.buffer.find('\n', from);
    if (lf != std::string::npos) return give(lines, lf, lf + 1, text);
    lines.scanned = lines.buffer.size() - lines.at;
    // The BOM and a CR are allowed beyond the limit; anything more is too long already.
    if (lines.scanned > inputLineLimit + 4) {
      ++lines.line;
      return LineRead::TooLong;
    }
    if (lines.ended) {
      if (lines.at >= lines.buffer.size()) return LineRead::End;
      return give(lines, lines.buffer.size(), lines.buffer.size(), text);
    }
    readMore(lines);
    if (lines.error != 0) return LineRead::Failed;
  }
}

}  // namespace common
