// Each room is drawn twice. First as the compiler draws it, from the cursor below the
// merchant tally: what the scan finds there is what compile links, and every near miss is
// looked for on that screen. Then as the Scroll Editor's Edit draws it, from row 1: a
// picture that places its scrolls without clearing the screen or homing the cursor lands
// elsewhere, and Edit, looking where the link says, finds no scroll there.
#include "shell/check_rooms.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "common/files/file_failure.h"
#include "common/files/game_files.h"
#include "compiler/scroll_compiler.h"
#include "console/picture_drawing.h"

namespace shell {

namespace {

using compiler::CompileRun;
using compiler::countMerchants;
using compiler::drawRoom;
using compiler::findMarks;
using compiler::firstRoom;
using compiler::lastRoom;
using compiler::merchantSymbol;
using compiler::RoomMarks;
using compiler::roomFileName;
using compiler::roomFileNames;
using compiler::scanColumns;
using compiler::scanRows;
using compiler::ScreenPlace;
using compiler::scrollSymbol;
using compiler::symbolColour;

using common::Finding;
using common::FindingLevel;
using console::Console;

// Tests upper bounds only, so it relies on screen places counting from 1, as the loops in
// findNearMisses do.
bool insideArea(int row, int column) { return row <= scanRows && column <= scanColumns; }

std::string place(int row, int column) { return std::to_string(row) + "," + std::to_string(column); }

// The near misses of one screen: marks of the right shape that the scan passes by.
void findNearMisses(const screen::Screen& screen, const std::string& file, std::vector<Finding>& found) {
  // The walk goes row by row over the whole screen, not just the scanned area, because two of the
  // three near misses lie outside that area.
  for (int row = 1; row <= screen::screenRows; ++row) {
    for (int column = 1; column <= screen::screenColumns; ++column) {
      const screen::Cell& cell = screen::cellAt(screen, row, column);
      const bool inside = insideArea(row, column);
      // The three cases exclude each other, and a scroll symbol inside the area in the right
      // colour matches none of them: that one is no near miss. A scroll symbol that is both
      // outside the area and in another colour is passed over without a finding.
      if (cell.ch == scrollSymbol && inside && cell.colour != symbolColour) {
        found.push_back({file, row, column, FindingLevel::Warning, "scroll-colour",
                         "scroll symbol in colour " + std::to_string(cell.colour) + " (" + colourName(cell.colour) +
                             "), not the scroll's " + std::to_string(symbolColour) + " (" +
                             colourName(symbolColour) + "): compile does not link it"});
      } else if (cell.ch == scrollSymbol && !inside && cell.colour == symbolColour) {
        found.push_back({file, row, column, FindingLevel::Warning, "scroll-outside",
                         "scroll symbol in the scroll's colour outside " + compiler::scanAreaText() +
                             " (as compile draws the room): compile does not link it"});
      } else if (cell.ch == merchantSymbol && !inside && cell.colour == symbolColour) {
        found.push_back({file, row, column, FindingLevel::Note, "merchant-outside",
                         "merchant (M in the merchant's colour) outside " + compiler::scanAreaText() +
                             " (as compile draws the room): it is not counted"});
      }
    }
  }
}

// Where Edit's screen shows the scroll that compile linked at `link`: the nearest scroll in
// the same column that is not another link's place; nothing when there is none.
bool movedScroll(const screen::Screen& edit, const ScrollLink& link, const std::vector<ScrollLink>& roomLinks,
                 int& movedRow) {
  // Rows count from 1, so 0 can stand for "none found yet".
  int best = 0;
  for (int row = 1; row <= screen::screenRows; ++row) {
    const screen::Cell& cell = screen::cellAt(edit, row, link.column);
    if (cell.ch != scrollSymbol || cell.colour != symbolColour) continue;
    // A scroll standing where another link points belongs to that link, and naming it here would
    // send the operator to the wrong one.
    const bool linked = std::any_of(roomLinks.begin(), roomLinks.end(), [&](const ScrollLink& other) {
      return other.row == row && other.column == link.column;
    });
    // The strict comparison keeps the upper row on a tie: for a link at row 8 with free scrolls at
    // rows 6 and 10, both are 2 away and 6 stays.
    if (!linked && (best == 0 || std::abs(row - link.row) < std::abs(best - link.row))) best = row;
  }
  movedRow = best;
  return best != 0;
}

// Edit draws the room from row 1 and looks at the linked cell for the scroll's character.
void compareWithEdit(Console& c, const std::string& name, const std::string& file,
                     const std::vector<ScrollLink>& roomLinks, std::vector<Finding>& found) {
  // This draws over the screen that compile's drawing left in `c`, so whatever is to be read from
  // that drawing must be taken before the call. Without the clearing, scrolls from the first
  // drawing could remain and be taken for Edit's.
  console::clearScreen(c);
  console::moveCursor(c, 1, 1);
  console::drawPictureFile(c, name);
  for (const ScrollLink& link : roomLinks) {
    // Only the character counts here, not its colour, while movedScroll asks for both.
    if (screen::cellAt(c.screen, link.row, link.column).ch == scrollSymbol) continue;
    int movedRow = 0;
    const std::string there = movedScroll(c.screen, link, roomLinks, movedRow)
                                  ? "finds it at " + place(movedRow, link.column)
                                  : "finds no scroll there";
    found.push_back({file, link.row, link.column, FindingLevel::Warning, "scroll-position",
                     "scroll #" + std::to_string(link.clueNumber) + " is linked at " + place(link.row, link.column) +
                         ", where compile finds it drawing the room from below its tally; the Scroll Editor's "
                         "Edit draws the room from row 1 and " + there +
                         ", so Edit says SORRY: start the picture by clearing the screen (ESC[2J) or homing "
                         "the cursor (ESC[H)"});
  }
}

// Checks one room and carries the running scroll count and merchant tally in `run` on to the next.
// Links and findings are appended to the caller's lists.
void checkRoom(Console& c, int room, CompileRun& run, std::vector<ScrollLink>& links, std::vector<Finding>& findings) {
  const std::string name = roomFileName(room);
  const screen::PictureOutcome picture = drawRoom(c, run.tally, room, screen::takePicture(run.pictures, name));
  if (!picture.drawn) {
    // The missing room goes under its plain name because markLinkedRooms compares that name, and
    // the code "room-missing", exactly when it turns the note into an error.
    if (picture.error == ENOENT) {
      findings.push_back({name, 0, 0, FindingLevel::Note, "room-missing",
                          "no room picture: the room shows nothing and holds no scroll"});
    } else {
      findings.push_back({common::gameFilePath(name), 0, 0, FindingLevel::Warning, "room-unreadable",
                          "the room picture cannot be read (" + common::fileErrorText(picture.error) +
                              "): compile finds nothing in it"});
    }
    // Leaving here adds no links and no count, so the next room's scrolls take up the numbering
    // where it stood.
    return;
  }
  const std::string file = common::gameFilePath(name);
  if (picture.cutOff) {
    findings.push_back({file, 0, 0, FindingLevel::Warning, "picture-cut",
                        "the picture is larger than " + std::to_string(screen::pictureSizeLimit / (1024 * 1024)) +
                            " MB: only its first " + std::to_string(screen::pictureSizeLimit / (1024 * 1024)) +
                            " MB are shown and scanned"});
  }
  if (picture.skippedSequences > 0) {
    findings.push_back({file, 0, 0, FindingLevel::Note, "sequences-skipped",
                        std::to_string(picture.skippedSequences) + " escape sequence" +
                            (picture.skippedSequences == 1 ? "" : "s") +
                            " skipped: the display does not understand " +
                            (picture.skippedSequences == 1 ? "it" : "them")});
  }
  // Findings tied to a cell are gathered apart, so that the sort below orders this room's cells
  // alone and leaves the findings about the whole picture ahead of them.
  std::vector<Finding> cells;
  findNearMisses(c.screen, file, cells);
  const RoomMarks marks = findMarks(c.screen);
  std::vector<ScrollLink> roomLinks;
  for (const ScreenPlace& at : marks.scrolls) {
    // The count runs on across rooms: after a room with two scrolls, the first scroll of the next
    // one is #3.
    ++run.scrollCount;
    roomLinks.push_back({room, at.row, at.column, run.scrollCount});
  }
  countMerchants(run.tally, room, marks.merchants.size());
  // This comes last of the steps that use the screen, since it replaces the drawing that
  // findNearMisses and findMarks read. A room without links needs no second drawing.
  if (!roomLinks.empty()) compareWithEdit(c, name, file, roomLinks, cells);
  // The Edit findings were added after the near misses; sorting merges both into reading order, so
  // 5,30 comes before 7,2.
  std::stable_sort(cells.begin(), cells.end(), [](const Finding& a, const Finding& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  findings.insert(findings.end(), cells.begin(), cells.end());
  links.insert(links.end(), roomLinks.begin(), roomLinks.end());
}

}  // namespace

// The low four bits pick the foreground, the next three the background and the top bit blinking:
// 0x9E gives "yellow on blue, blinking".
std::string colourName(uint8_t colour) {
  static const char* const names[16] = {"black",     "blue",       "green",       "cyan",
                                        "red",       "magenta",    "brown",       "light grey",
                                        "dark grey", "light blue", "light green", "light cyan",
                                        "light red", "light magenta", "yellow",   "white"};
  std::string text = std::string(names[colour & 0x0F]) + " on " + names[(colour >> 4) & 0x07];
  if ((colour & 0x80) != 0) text += ", blinking";
  return text;
}

// The links come back in numbering order, scroll n at index n - 1, which checkClues relies on to
// find the first scroll without a clue.
std::vector<ScrollLink> checkRooms(Console& c, std::vector<Finding>& findings) {
  std::vector<ScrollLink> links;
  CompileRun run;  // its files stay closed: a check writes nothing
  screen::startPictureReadAhead(run.pictures, roomFileNames());
  // Rooms must go in ascending order with one shared `run`, because each scroll's number depends
  // on how many were found before it.
  for (int room = firstRoom; room <= lastRoom; ++room) checkRoom(c, room, run, links, findings);
  return links;
}

}  // namespace shell
