/*
 * Byte-wise string helpers that hold no state and return new strings; letters and blanks are
 * compared as plain character values, so no locale setting changes a result.
 */
#include "common/text.h"

namespace common {

std::string upperCase(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

std::string fixedText(const std::string& text, size_t width) {
  std::string fixed = text.substr(0, width);
  // Pads after the cut: "AB" at width 4 gets two blanks.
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

}  // namespace common
