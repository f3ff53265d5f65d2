#include "common/text/numbers.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace common {

namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

template <typename Int>
Int saturatedRound(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = roundHalfEven(value);
  if (rounded <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (rounded >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(rounded);
}

}  // namespace

double numberValue(const std::string& text) {
  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;

  // Copy the accepted prefix only, so strtod never sees forms we do not accept
  // (hexadecimal, "inf", "nan") and the locale's decimal point never matters.
  std::string accepted;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) accepted += text[pos++];
  size_t digits = 0;
  while (pos < text.size() && isDigit(text[pos])) { accepted += text[pos++]; ++digits; }
  if (pos < text.size() && text[pos] == '.') {
    accepted += text[pos++];
    while (pos < text.size() && isDigit(text[pos])) { accepted += text[pos++]; ++digits; }
  }
  if (digits == 0) return 0.0;

  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E' || text[pos] == 'd' || text[pos] == 'D')) {
    size_t expPos = pos + 1;
    std::string exponent = "e";
    if (expPos < text.size() && (text[expPos] == '+' || text[expPos] == '-')) exponent += text[expPos++];
    size_t expDigits = 0;
    while (expPos < text.size() && isDigit(text[expPos])) { exponent += text[expPos++]; ++expDigits; }
    if (expDigits > 0) accepted += exponent;
  }
  return std::strtod(accepted.c_str(), nullptr);
}

double roundHalfEven(double value) {
  // nearbyint follows the current rounding mode, which is round-to-nearest-even unless
  // someone changed it; std::fesetround is never called in this program.
  return std::nearbyint(value);
}

int16_t roundToInt16(double value) { return saturatedRound<int16_t>(value); }
int32_t roundToInt32(double value) { return saturatedRound<int32_t>(value); }

bool readWholeNumber(std::string_view text, long long& value) {
  size_t pos = 0;
  const auto digits = [&]() {
    const size_t from = pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    return pos - from;
  };
  if (pos < text.size() && text[pos] == '-') ++pos;
  if (digits() == 0 || pos != text.size()) return false;
  // Only the form checked above reaches strtod, and it has no locale-dependent part but
  // the decimal point, which the program never changes from ".".
  const double number = std::strtod(std::string(text).c_str(), nullptr);
  constexpr double exactLimit = 9007199254740992.0;  // 2^53: every whole number below is exact
  if (!std::isfinite(number) || std::fabs(number) >= exactLimit || std::trunc(number) != number) return false;
  value = static_cast<long long>(number);
  return true;
}

int16_t clampToInt16(long long value) {
  if (value < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(value);
}

}  // namespace common
