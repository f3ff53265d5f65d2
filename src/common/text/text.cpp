/*
 * Byte-wise string helpers without shared state, and the item reader that splits a typed or stored
 * line; a caller takes a line apart by calling takeItem again on what the last call left over.
 */
#include "common/text/text.h"

namespace common {

std::string upperCase(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

std::string fixedText(const std::string& text, size_t width) {
  std::string fixed = text.substr(0, width);
  fixed.resize(width, ' ');
  return fixed;
}

std::string trimTrailingBlanks(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::string lastCharacters(const std::string& text, size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

// `rest` must be another string than `line`, which is still read after `rest` is set.
std::string takeItem(const std::string& line, std::string& rest) {
  size_t pos = line.find_first_not_of(' ');
  if (pos == std::string::npos) {
    rest.clear();
    return "";
  }
  if (line[pos] == '"') {
    const size_t close = line.find('"', pos + 1);
    // With no closing quote the item is all that remains, trailing blanks included.
    if (close == std::string::npos) {
      rest.clear();
      return line.substr(pos + 1);
    }
    rest = line.substr(close + 1);
    return line.substr(pos + 1, close - pos - 1);
  }
  const size_t comma = line.find(',', pos);
  if (comma == std::string::npos) {
    rest.clear();
    return trimTrailingBlanks(line.substr(pos));
  }
  // The comma stays at the head of `rest`: "ab , c" gives "ab" and ", c". The caller has to step
  // over it, or the next call returns an empty item and the same rest.
  rest = line.substr(comma);
  return trimTrailingBlanks(line.substr(pos, comma - pos));
}

}  // namespace common
