// The Scroll Compiler: shows every room picture 000.ans to 100.ans, reads the cells back,
// links each scroll symbol in the top-left area to the next clue number (linkscrl.dat and
// report.lst) and keeps a running count of the merchants by level band and kind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/link_difference.h"
#include "compiler/link_file.h"
#include "console/console.h"
#include "screen/picture_file.h"
#include "screen/picture_read_ahead.h"

namespace compiler {

constexpr uint8_t merchantSymbol = 'M';  // the merchant mark
constexpr uint8_t symbolColour = 110;    // both marks: yellow on brown, not blinking
constexpr int firstRoom = 0;
constexpr int lastRoom = 100;
constexpr int scanRows = 13;             // the area of a picture that holds the marks
constexpr int scanColumns = 40;

enum MerchantKind { Range = 0, Hand = 1, Armor = 2 };

// Merchants found so far: counts[band - 1][kind] for level bands 1-4.
struct MerchantTally {
  std::array<std::array<int16_t, 3>, 4> counts{};
};

// The level band of a room: 1 for rooms 0-24, 2 for 25-49, 3 for 50-74, 4 for 75-100.
int levelBand(int room);
// The merchant kind of a room, from the last digit of its number.
MerchantKind merchantKind(int room);

// A cell of the screen, counted from 1.
struct ScreenPlace {
  int row = 0;
  int column = 0;
  bool operator==(const ScreenPlace&) const = default;
};

// The scanned area in words, "rows 1-13, columns 1-40", for the messages that name it.
std::string scanAreaText();

// The marks in the scanned area (rows 1-13, columns 1-40) of a screen, each list in scan
// order: row by row, left to right.
struct RoomMarks {
  std::vector<ScreenPlace> scrolls;
  std::vector<ScreenPlace> merchants;
};

// One compile run: everything that lives from the operator's "Y" to the last room.
struct CompileRun {
  int scrollCount = 0;   // scroll symbols found so far: the clue number of the latest
  MerchantTally tally;   // merchants found in the rooms scanned so far
  LinkFiles files;       // the two output files, open for the whole run
  bool writing = true;   // false for a run that only looks (a dry run): its files stay closed
  screen::PictureReadAhead pictures;  // the room pictures, read ahead once started
};

// Every room's picture file name, from the first room to the last.
std::vector<std::string> roomFileNames();

// True when the game folder holds a picture for at least one room, 000.ans to 100.ans in
// any case, of whatever kind: a folder without any is most likely the wrong folder, or its
// rooms were moved away.
bool anyRoomPicture();

// What one room gave a run.
struct RoomScan {
  int room = 0;
  screen::PictureOutcome picture;  // whether its picture was drawn, and how
  std::vector<ScrollLink> links;    // its scrolls, in the order found, with their clue numbers
  int merchants = 0;                // its merchants
};

// What a run does with its files once every room is scanned.
struct CompileChoice {
  bool dryRun = false;     // write nothing: only find what would change
  bool keepLinks = false;  // write nothing when a clue would move to another scroll
};

// A whole run over the rooms, as the command reports it.
struct CompileSummary {
  std::vector<RoomScan> rooms;  // rooms 0 to 100, in order
  MerchantTally shownTally;     // the tally the screen shows at the end: every room but the last
  MerchantTally tally;          // every room
  int scrollCount = 0;          // scrolls linked
  std::vector<ScrollLink> links;  // every link found, in order
  // linkscrl.dat as it was, against the links found; linkError is 0, or why the old file
  // could not be read (then the difference is not known, and with keepLinks nothing is
  // written).
  LinkDifference difference;
  int linkError = 0;
  bool written = false;  // the new files took the old ones' places
};

// The tally display: " Merchants" on row 18, one row per level band on rows 20-23; the
// cursor ends on row 24, column 1.
void drawTally(console::Console& c, const MerchantTally& tally);

// A room drawn as the compiler draws it, up to its scan: the screen cleared, the tally of
// the rooms before, and the picture (as read) from the cursor below the tally.
screen::PictureOutcome drawRoom(console::Console& c, const MerchantTally& tally, int room,
                                 const screen::ReadPicture& picture);

// The marks that the scan finds on the screen as it stands.
RoomMarks findMarks(const screen::Screen& screen);

// `found` merchants of `room` added to the tally: band from the room number, kind from its
// last digit.
void countMerchants(MerchantTally& tally, int room, size_t found);

// One room: the tally display, the picture (from the run's read-ahead when started), its
// name, and the scan of its marks; each scroll found is announced on the screen and
// written to the run's files.
RoomScan scanRoom(console::Console& c, CompileRun& run, int room);

// The links of linkscrl.dat as its readers find them now (readLinkTable): none for a game
// without one; `error` is 0, or the system's reason it could not be read. The terminal is
// serviced during the read.
std::vector<ScrollLink> currentLinks(console::Console& c, int& error);

// The run over every room without the question and the closing pause: both files made
// afresh and put in place of the old ones at the end, unless `choice` holds them back;
// the old ones stay whole when it fails or holds back. The interactive tool and the
// compile command both run this.
CompileSummary compileRooms(console::Console& c, const CompileChoice& choice = {});

// Entered from the main menu; returns to it when the run (or the refusal) is over.
void runScrollCompiler(console::Console& c);

}  // namespace compiler
