// Numbers as the operator types them and as the data files hold them: the reading of a
// typed number, rounding with an exact half going to the even neighbour, and the
// narrowing into 16-bit and 32-bit fields, which saturates instead of wrapping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// The number at the start of a text: leading blanks skipped, then an optional sign, digits,
// an optional decimal point with digits and an optional exponent (E or D, as the PC BASIC
// of the door game's era read them). 0 when the text does not start with a number.
double numberValue(const std::string& text);

// Nearest whole number, an exact half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// Rounded, then saturated at the ends of the field's range; NaN gives 0.
int16_t roundToInt16(double value);
int32_t roundToInt32(double value);

// A whole number as an imported table or a command line holds one: decimal digits, a
// minus sign before a negative one, nothing else (no plus sign, blank, decimal point or
// exponent: "5.0" and "1e2" are a spreadsheet's or a script's slip, not a record's value).
// False for anything else, "" and "abc" included, and for a value of 2^53 or more in size.
bool readWholeNumber(std::string_view text, long long& value);

// Saturating narrowings of a whole number.
int16_t clampToInt16(long long value);

}  // namespace common
