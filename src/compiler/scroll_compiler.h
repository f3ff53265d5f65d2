// The Scroll Compiler: shows every room picture 000.ans to 100.ans, reads the cells back,
// links each scroll symbol in the top-left area to the next clue number (linkscrl.dat and
// report.lst) and keeps a running count of the merchants by level band and kind.
#pragma once

#include <array>
#include <cstdint>

#include "compiler/link_file.h"
#include "console/console.h"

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

// One compile run: everything that lives from the operator's "Y" to the last room.
struct CompileRun {
  int scrollCount = 0;   // scroll symbols found so far: the clue number of the latest
  MerchantTally tally;   // merchants found in the rooms scanned so far
  LinkFiles files;       // the two output files, open for the whole run
};

// One room: the tally display, the picture, its name, and the scan of its marks.
void scanRoom(console::Console& c, CompileRun& run, int room);

// Entered from the main menu; returns to it when the run (or the refusal) is over.
void runScrollCompiler(console::Console& c);

}  // namespace compiler
