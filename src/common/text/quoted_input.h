// What a message quotes of an input (a field's name, a cell, a typed word): in single
// quotes, at most quotedInputLimit characters of it, and never a byte that a terminal
// would obey. A hostile or broken file must not be able to clear the screen, retitle the
// window or hide the rest of a message through the report of its own faults.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

constexpr size_t quotedInputLimit = 60;  // characters; a longer input ends in "..."

// 'text' with the control characters (C0, DEL and the C1 codes U+0080 to U+009F) and every
// byte that is not well-formed UTF-8 written as escapes (\x00, \xff, \u009b), a backslash
// as \\, and the rest as it is.
std::string quotedInput(std::string_view text);

}  // namespace common
