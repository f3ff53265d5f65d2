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

// The exit status of a run whose work ended with `status`, once standard output has been
// flushed and closed. Output that did not all reach its file (a full disk, a device that
// refuses it) is said on standard error, "vorlane-util: cannot write standard output: ...",
// and a run that was otherwise done (0, or check's 3) ends with 1, so that a script never
// takes a cut-short backup for a whole one. A reader that stopped reading (`| head`) is no
// fault of the run: that ends quietly with 141, 128 + SIGPIPE, as the shell reports a
// command that a closed pipe ended; the work itself was finished first, since a closed pipe
// never stops the program half-way (no SIGPIPE). A status that says the work failed (1, 2)
// stays.
int finishOutput(int status);

// The status finishOutput gives a run whose reader stopped reading.
constexpr int closedPipeStatus = 141;

}  // namespace common
