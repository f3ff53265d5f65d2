// What the program prints on standard output and standard error (the commands' output,
// its messages, --help): the bytes go out exactly as the program makes them, and UTF-8
// text reads right where a stream is a console.
#pragma once

#include <string_view>

namespace common {

// Once, before anything is printed. POSIX: nothing to do, bytes are bytes. Windows: both
// streams binary (show's `ans` form holds CR LF of its own, which text mode would make
// CR CR LF); where they are a console, its output code page UTF-8 and escape sequences on
// (show's `ansi` form), both given back at exit.
void prepareOutput();

// Writes the bytes to standard output or standard error. What standard output holds in its
// buffer goes out before anything is written to standard error, so that where both streams
// go to one file (`check > log 2>&1`) the lines stand in the order they were made. On a
// Windows console they go to the console in one piece: the C runtime's stream would hand it
// a UTF-8 character's bytes one at a time, each shown as a character of its own.
void printOut(std::string_view bytes);
void printError(std::string_view bytes);

}  // namespace common
