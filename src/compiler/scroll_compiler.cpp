// The Scroll Compiler: the explanation screen and its question, then the run over every
// room picture, linking scroll symbols to clue numbers and counting merchants.
#include "compiler/scroll_compiler.h"

#include <algorithm>
#include <optional>

#include "common/files/file_failure.h"
#include "common/files/file_io.h"
#include "common/files/game_files.h"
#include "common/text/text.h"
#include "console/file_work.h"
#include "console/picture_drawing.h"
#include "console/read_line.h"

namespace compiler {

namespace {

using console::Console;

constexpr uint8_t lightShade = 176;
const std::string symbolText(1, static_cast<char>(scrollSymbol));

// --- the explanation screen ---------------------------------------------------------------

// One line of the explanation at column 10; `after` follows a scroll symbol when set.
struct ExplanationLine {
  int row;
  const char* before;
  const char* after;  // nullptr: the line shows no symbol
};

constexpr ExplanationLine explanation[] = {
    {7, "This program will compile and link scrolls  symbols (", ")"},
    {8, "in a given room to a specific clue number.", nullptr},
    {9, "A report is generated (REPORT.LST) for editing purposes.", nullptr},
    {10, "You only need to recompile if you have added scrolls symbols (", ") to"},
    {11, "the existing rooms....... If you did not add scroll symbols (", ")"},
    {12, "but just edited scroll messages you DO NOT need to recompile.", nullptr},
};

// Shows the explanation and asks; true when the operator answers Y.
bool confirmRun(Console& c) {
  console::clearScreen(c);
  console::setColour(c, 9);
  console::moveCursor(c, 2, 1);
  console::writeLine(c, std::string(80, static_cast<char>(lightShade)));
  console::setColour(c, 15);
  console::moveCursor(c, 2, 25);
  console::writeLine(c, "  Vorlane Scroll Compiler/Linker ");
  console::setColour(c, 7);
  for (const ExplanationLine& line : explanation) {
    console::moveCursor(c, line.row, 10);
    if (line.after == nullptr) {
      console::writeLine(c, line.before);
      continue;
    }
    console::writeText(c, line.before);
    console::setColour(c, 14, 6);
    console::writeText(c, symbolText);
    console::setColour(c, 7, 0);
    console::writeLine(c, line.after);
  }
  console::moveCursor(c, 14, 15);
  console::setColour(c, 13);
  console::writeText(c, "Do you wish to Continue  (y/N)");
  return common::upperCase(console::readLine(c, "", true)) == "Y";
}

// --- one room ------------------------------------------------------------------------------

void announceScroll(Console& c, CompileRun& run, const ScrollLink& link) {
  console::moveCursor(c, link.row, 50);
  console::writeText(c, "Found Scroll # " + std::to_string(link.clueNumber) + " at");
  console::writeNumber(c, link.row);
  console::writeText(c, ",");
  console::writeNumber(c, link.column);
  console::writeLine(c, "\x07");
  if (run.writing) writeLink(run.files, link);
  console::moveCursor(c, link.row + 1, 50);
  console::writeLine(c, linkLine(link));
}

}  // namespace

std::string scanAreaText() {
  return "rows 1-" + std::to_string(scanRows) + ", columns 1-" + std::to_string(scanColumns);
}

int levelBand(int room) {
  if (room <= 24) return 1;
  if (room <= 49) return 2;
  if (room <= 74) return 3;
  return 4;
}

MerchantKind merchantKind(int room) {
  const int digit = room % 10;
  if (digit <= 2) return Range;
  if (digit <= 5) return Hand;
  return Armor;
}

void drawTally(Console& c, const MerchantTally& tally) {
  console::setColour(c, 10);
  console::moveCursor(c, 18, 30);
  console::writeLine(c, " Merchants");
  console::moveCursor(c, 20, 1);
  for (int band = 1; band <= 4; ++band) {
    const auto& counts = tally.counts[static_cast<size_t>(band - 1)];
    const int row = console::cursorRow(c);
    console::writeText(c, "Level:");
    console::writeNumber(c, band);
    console::writeText(c, " Range");
    console::writeNumber(c, counts[Range]);
    console::moveCursor(c, row, 30);
    console::writeText(c, "hand:");
    console::writeNumber(c, counts[Hand]);
    console::moveCursor(c, row, 50);
    console::writeText(c, "armor:");
    console::writeNumberLine(c, counts[Armor]);
  }
}

std::vector<std::string> roomFileNames() {
  std::vector<std::string> names;
  for (int room = firstRoom; room <= lastRoom; ++room) names.push_back(roomFileName(room));
  return names;
}

bool anyRoomPicture() {
  std::vector<std::string> names;
  // A folder that cannot be listed is left to the run, which reports what it meets.
  if (common::folderNames(".", names) != 0) return true;
  std::vector<std::string> rooms = roomFileNames();
  for (std::string& room : rooms) room = common::upperCase(room);
  for (const std::string& name : names) {
    if (std::find(rooms.begin(), rooms.end(), common::upperCase(name)) != rooms.end()) return true;
  }
  return false;
}

screen::PictureOutcome drawRoom(Console& c, const MerchantTally& tally, int room, const screen::ReadPicture& picture) {
  console::clearScreen(c);
  drawTally(c, tally);
  screen::PictureOutcome outcome;
  console::drawReadPicture(c, picture, roomFileName(room), &outcome);
  return outcome;
}

// The marks are taken from the screen at once, before any message of a find is written:
// the messages go to column 50 on, but a count of five digits would wrap one of them into
// column 1 of the next row, which is yet to be scanned.
RoomMarks findMarks(const screen::Screen& screen) {
  RoomMarks marks;
  for (int row = 1; row <= scanRows; ++row) {
    for (int column = 1; column <= scanColumns; ++column) {
      const screen::Cell& cell = screen::cellAt(screen, row, column);
      if (cell.colour != symbolColour) continue;
      if (cell.ch == scrollSymbol) {
        marks.scrolls.push_back({row, column});
      } else if (cell.ch == merchantSymbol) {
        marks.merchants.push_back({row, column});
      }
    }
  }
  return marks;
}

void countMerchants(MerchantTally& tally, int room, size_t found) {
  int16_t& count = tally.counts[static_cast<size_t>(levelBand(room) - 1)][merchantKind(room)];
  count = static_cast<int16_t>(count + static_cast<int>(found));
}

RoomScan scanRoom(Console& c, CompileRun& run, int room) {
  RoomScan scan;
  scan.room = room;
  const std::string pictureName = roomFileName(room);
  scan.picture = drawRoom(c, run.tally, room, console::takeAheadPicture(c, run.pictures, pictureName));
  console::moveCursor(c, 1, 50);
  console::writeLine(c, pictureName);
  const RoomMarks marks = findMarks(c.screen);
  for (const ScreenPlace& place : marks.scrolls) {
    ++run.scrollCount;
    const ScrollLink link{room, place.row, place.column, run.scrollCount};
    announceScroll(c, run, link);
    scan.links.push_back(link);
  }
  countMerchants(run.tally, room, marks.merchants.size());
  scan.merchants = static_cast<int>(marks.merchants.size());
  // The operator sees every room pass, however fast the scan.
  console::refresh(c);
  return scan;
}

std::vector<ScrollLink> currentLinks(Console& c, int& error) {
  error = 0;
  try {
    const std::optional<std::string> bytes = console::readWholeFile(c, common::gameFilePath(linkFileName));
    return bytes ? readLinkTable(*bytes) : std::vector<ScrollLink>{};
  } catch (const common::FileFailure& failure) {
    error = failure.error;
    return {};
  }
}

CompileSummary compileRooms(Console& c, const CompileChoice& choice) {
  CompileSummary summary;
  CompileRun run;
  run.writing = !choice.dryRun;
  // The pictures are read from the start, while the files are made.
  screen::startPictureReadAhead(run.pictures, roomFileNames());
  // The table the door game reads now, taken before anything of the run is made.
  const std::vector<ScrollLink> before = currentLinks(c, summary.linkError);
  if (run.writing) run.files = createLinkFiles(c);
  try {
    console::clearScreen(c);
    for (int room = firstRoom; room <= lastRoom; ++room) {
      if (room == lastRoom) summary.shownTally = run.tally;
      summary.rooms.push_back(scanRoom(c, run, room));
      summary.links.insert(summary.links.end(), summary.rooms.back().links.begin(), summary.rooms.back().links.end());
    }
    screen::stopPictureReadAhead(run.pictures);
    summary.difference = linkDifference(before, summary.links);
    // Holding back when a clue would move, or when what would move is not known.
    const bool holdBack = choice.keepLinks && (summary.linkError != 0 || !summary.difference.moves.empty());
    if (run.writing && !holdBack) {
      closeLinkFiles(c, run.files);
      summary.written = true;
    } else if (run.writing) {
      abandonLinkFiles(run.files);
    }
  } catch (...) {
    if (run.writing) abandonLinkFiles(run.files);
    throw;
  }
  summary.tally = run.tally;
  summary.scrollCount = run.scrollCount;
  return summary;
}

void runScrollCompiler(Console& c) {
  if (!confirmRun(c)) return;
  compileRooms(c);
  console::pause(c, 2);
}

}  // namespace compiler
