// The show command: one picture drawn as the door game's PC shows it (the compiler's
// interpreter, on a cleared screen from the top left), then shown on the terminal until a
// key is pressed, or written out as text, as text with colours, or as an ANSI picture.
#pragma once

#include <string>

#include "compiler/scroll_compiler.h"
#include "screen/screen.h"
#include "shell/command_line.h"

namespace shell {

// The lines that --scan puts below the screen: each scroll and merchant of the scanned
// area of `shown` with its row and column, and, when compile (drawing the picture from
// below its tally) would find other marks, those too. Lines end in "\n".
std::string scanListing(const screen::Screen& shown, const compiler::RoomMarks& asCompiled);

// Runs the command for `line.file`; returns the exit status. A picture that cannot be read
// is thrown as a FileFailure.
int runShowCommand(const CommandLine& line);

}  // namespace shell
