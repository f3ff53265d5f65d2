/*
 * Checks the number and text helpers with tables of inputs and expected results. Lenient reading
 * (numberValue) takes what number it finds at the start of a text, while strict reading
 * (readWholeNumber) takes the whole text or refuses it. The rounding tests feed numberValue's
 * results on into the rounding functions.
 */
#include "common/text/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/text/text.h"

namespace {

struct ValueCase {
  const char* text;
  double expected;
};

// Reading stops at the first character that doesn't fit: "1.2.3" gives 1.2, "0x10" gives 0, and
// "1e", whose exponent has no digits, gives 1. A 'd' marks an exponent as 'e' does.
TEST(NumberValue, ReadsTheNumberAtTheStartOfAText) {
  const ValueCase cases[] = {
      {"12", 12},       {" 12abc", 12},  {"   -7", -7},   {"+3", 3},     {"2.5", 2.5},  {".5", 0.5},
      {"1e3", 1000},    {"1E+2", 100},   {"25e-1", 2.5},  {"1d3", 1000}, {"1e", 1},     {"-", 0},
      {"", 0},          {"abc", 0},      {".", 0},        {"- 5", 0},    {"0x10", 0},   {"inf", 0},
      {"12,5", 12},     {"1.2.3", 1.2},  {"  ", 0},       {"007", 7},
  };
  for (const ValueCase& c : cases) {
    EXPECT_DOUBLE_EQ(common::numberValue(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

// An expected 0 also matches the negative zero that rounding -0.4 may give, as the two compare
// equal.
TEST(Rounding, ExactHalvesGoToTheEvenNeighbour) {
  const ValueCase cases[] = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"-3.5", -4}, {"0.5", 0},
                             {"1.5", 2}, {"2.4999", 2}, {"2.5001", 3}, {"4.6", 5}, {"-0.4", 0}};
  for (const ValueCase& c : cases) {
    EXPECT_DOUBLE_EQ(common::roundHalfEven(common::numberValue(c.text)), c.expected) << c.text;
    EXPECT_EQ(common::roundToInt16(common::numberValue(c.text)), static_cast<int16_t>(c.expected)) << c.text;
  }
}

TEST(Rounding, SaturatesAtTheEndsOfTheFieldInsteadOfWrapping) {
  EXPECT_EQ(common::roundToInt16(32767.4), 32767);
  EXPECT_EQ(common::roundToInt16(32768), 32767);
  EXPECT_EQ(common::roundToInt16(99999), 32767);
  EXPECT_EQ(common::roundToInt16(-32768.5), -32768);
  EXPECT_EQ(common::roundToInt16(-1e9), -32768);
  EXPECT_EQ(common::roundToInt32(3e9), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(common::roundToInt32(-3e9), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(common::roundToInt32(common::numberValue("1e999")), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(common::roundToInt32(-std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(common::roundToInt32(std::nan("")), 0);
  // A half just inside the range: the even neighbour is 2147483646, so no saturation comes into
  // play.
  EXPECT_EQ(common::roundToInt32(2147483646.5), 2147483646);
  EXPECT_EQ(common::clampToInt16(40000), 32767);
  EXPECT_EQ(common::clampToInt16(-40000), -32768);
}

// The 16-digit case is 2^53 + 1, the first whole number that a double can't hold exactly.
TEST(WholeNumber, TakesOnlyPlainDigitsWithAnOptionalMinus) {
  const struct {
    const char* text;
    bool whole;
    long long value;
  } cases[] = {
      {"5000", true, 5000},  {"-5", true, -5},     {"+7", false, 0},     {"2.5e3", false, 0},   {"250.0", false, 0},
      {"1E2", false, 0},     {"007", true, 7},     {"abc", false, 0},    {"", false, 0},        {"2.5", false, 0},
      {" 5", false, 0},      {"5 ", false, 0},     {"1e", false, 0},     {".5", false, 0},      {"5.", false, 0},
      {"0x10", false, 0},    {"inf", false, 0},    {"1e400", false, 0},  {"12,5", false, 0},    {"-", false, 0},
      {"9007199254740993", false, 0},
  };
  for (const auto& c : cases) {
    // Starts at a value that no accepted case expects, so a call that returns true without storing
    // anything is noticed.
    long long value = -1;
    EXPECT_EQ(common::readWholeNumber(c.text, value), c.whole) << "text \"" << c.text << "\"";
    if (c.whole) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// The '{' directly follows 'z' in ASCII, which tests the upper end of the range; the byte 0x81
// must pass through unchanged.
TEST(Text, UpperCaseTouchesOnlyTheLettersAToZ) {
  EXPECT_EQ(common::upperCase("Added Player 7 - \x81z{"), "ADDED PLAYER 7 - \x81Z{");
}

// fixedText always returns the asked width, but lastCharacters doesn't pad: "7" asked for 3
// characters stays "7".
TEST(Text, FixedTextPadsAndCuts) {
  EXPECT_EQ(common::fixedText("ab", 4), "ab  ");
  EXPECT_EQ(common::fixedText("abcdef", 4), "abcd");
  EXPECT_EQ(common::fixedText("", 3), "   ");
  EXPECT_EQ(common::trimTrailingBlanks(" a b  "), " a b");
  EXPECT_EQ(common::lastCharacters("000123", 3), "123");
  EXPECT_EQ(common::lastCharacters("7", 3), "7");
}

}  // namespace
