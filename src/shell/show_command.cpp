/*
 * Draws one picture onto a console's screen in memory, then shows that screen on the terminal or
 * writes it out in one of three forms. For a scan the picture is drawn again on a second console,
 * below a tally, and the marks found in the two drawings are compared. The listing is built before
 * the terminal is taken and printed only after it is given back.
 */
#include "shell/show_command.h"

#include <memory>
#include <unistd.h>

#include "common/files/file_failure.h"
#include "common/files/game_files.h"
#include "console/console.h"
#include "console/picture_drawing.h"
#include "screen/screen_text.h"
#include "common/command_output.h"

namespace shell {

namespace {

std::string markLines(const compiler::RoomMarks& marks) {
  std::string text;
  // In scan order across both kinds, as the compiler meets them.
  size_t s = 0, m = 0;
  while (s < marks.scrolls.size() || m < marks.merchants.size()) {
    // Merges the two lists, each expected in scan order. The end tests come first, so neither list
    // is indexed past its end. With a scroll at row 5, column 10 and a merchant at row 5, column
    // 3, the merchant is listed first.
    const bool scrollNext =
        m >= marks.merchants.size() ||
        (s < marks.scrolls.size() && (marks.scrolls[s].row < marks.merchants[m].row ||
                                      (marks.scrolls[s].row == marks.merchants[m].row &&
                                       marks.scrolls[s].column < marks.merchants[m].column)));
    const compiler::ScreenPlace& at = scrollNext ? marks.scrolls[s++] : marks.merchants[m++];
    text += std::string(scrollNext ? "scroll" : "merchant") + " at row " + std::to_string(at.row) + ", column " +
            std::to_string(at.column) + "\n";
  }
  return text;
}

bool sameMarks(const compiler::RoomMarks& a, const compiler::RoomMarks& b) {
  // Counts and order matter here as well as the places.
  return a.scrolls == b.scrolls && a.merchants == b.merchants;
}

// The picture as the compiler draws a room: from the cursor below an empty tally.
compiler::RoomMarks marksAsCompiled(const std::string& path, const std::string& name) {
  auto c = std::make_unique<console::Console>(console::headlessConsole());
  console::clearScreen(*c);
  compiler::drawTally(*c, compiler::MerchantTally{});
  console::drawPicturePath(*c, path, name);
  return compiler::findMarks(c->screen);
}

// On the terminal as the menu program draws its screens, until a key; the terminal is
// given back with the cursor below the picture.
int showOnTerminal(console::Console& c, const CommandLine& line, const std::string& listing) {
  const std::string refusal = console::startTerminal(c, terminalSetup(line));
  if (!refusal.empty()) {
    common::printError("vorlane-util: " + refusal + "\n");
    return 2;
  }
  int status = 0;
  console::moveCursor(c, screen::screenRows, 1);
  try {
    console::waitForKey(c);
  } catch (const terminal::ProgramEnd& end) {
    // An end of the program during the wait becomes the return status, so the listing is still
    // printed.
    status = end.status;
  }
  console::stopTerminal(c);
  common::printOut(listing);
  return status;
}

std::string crlfLines(const std::string& text) {
  std::string out;
  // Expects bare newlines: a line already ending in "\r\n" would come out with two carriage
  // returns.
  for (const char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  return out;
}

}  // namespace

std::string scanListing(const screen::Screen& shown, const compiler::RoomMarks& asCompiled) {
  const compiler::RoomMarks marks = compiler::findMarks(shown);
  std::string text = "\n";
  if (marks.scrolls.empty() && marks.merchants.empty()) {
    text += "No scroll or merchant in " + compiler::scanAreaText() + ".\n";
  } else {
    text += "Scrolls and merchants in " + compiler::scanAreaText() + ":\n" + markLines(marks);
  }
  if (!sameMarks(marks, asCompiled)) {
    text += "Compile draws this picture from the cursor below its tally and finds ";
    text += asCompiled.scrolls.empty() && asCompiled.merchants.empty() ? "nothing.\n" : "instead:\n" + markLines(asCompiled);
  }
  return text;
}

int runShowCommand(const CommandLine& line) {
  // A plain name is looked up through the game's file rule, anything else is used as typed;
  // messages keep the name as the user gave it.
  const std::string path = common::isPlainFileName(line.file) ? common::gameFilePath(line.file) : line.file;
  auto c = std::make_unique<console::Console>(console::headlessConsole());
  console::clearScreen(*c);
  screen::PictureOutcome outcome;
  console::drawPicturePath(*c, path, line.file, &outcome);
  // Checked before anything is shown, so a picture that was not drawn never appears as an empty
  // screen.
  if (!outcome.drawn) common::failFile(line.file, outcome.error);
  if (outcome.cutOff) {
    common::printError("vorlane-util: " + line.file + " is cut off: only its first " +
                        std::to_string(screen::pictureSizeLimit / (1024 * 1024)) + " MB are shown\n");
  }
  const std::string listing = line.scan ? scanListing(c->screen, marksAsCompiled(path, line.file)) : "";
  // Both ends must be terminals, input for the key and output for the picture; a pipe on either
  // side, or a format asked for, gives written output instead.
  if (line.format.empty() && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) return showOnTerminal(*c, line, listing);
  std::string out;
  if (line.format == "ans") {
    // Only this form takes the listing with CR LF line ends.
    out = screen::screenAns(c->screen) + crlfLines(listing);
  } else if (line.format == "ansi") {
    out = screen::screenAnsi(c->screen) + listing;
  } else {
    out = screen::screenText(c->screen) + listing;
  }
  common::printOut(out);
  return 0;
}

}  // namespace shell
