// The game as static web pages: every room's picture as the game shows it, its scrolls
// marked with the clues linkscrl.dat gives them, and where a compile run now would link
// differently. The rooms are drawn and scanned here; the clue texts come from the caller
// (they are the Scroll Editor's file); the pages are returned as bytes for the caller to
// write.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "compiler/link_difference.h"
#include "compiler/link_file.h"
#include "compiler/scroll_compiler.h"
#include "console/console.h"

namespace compiler {

// One room as the map shows it.
struct MapRoom {
  int room = 0;
  screen::PictureOutcome picture;  // whether it was drawn, and why not
  std::string title;                // its SAUCE title (code page 437); empty where it has none
  screen::Screen shown;            // as the game shows it: the screen cleared, drawn from the top left
  std::vector<ScrollLink> compiled; // the scrolls a compile run now links in it, with their clues
  int merchants = 0;                // the merchants a compile run counts in it
};

// Where a compile run now would link otherwise than linkscrl.dat does, by cell.
enum class LinkChange {
  Added,       // a compile links a scroll in this cell; the file links none here
  Dropped,     // the file links this cell; a compile finds no scroll in it
  Renumbered,  // both link the cell, to other clues
};

struct CellDifference {
  LinkChange change = LinkChange::Added;
  int room = 0;
  int row = 0;
  int column = 0;
  int fileClue = 0;      // the clue the file links (Dropped, Renumbered)
  int compiledClue = 0;  // the clue a compile links (Added, Renumbered)
};

// The compile's difference (clues that move, gain or lose a scroll) cell by cell, as the
// map marks it: a cell that loses one clue and gains another is renumbered. In the order of
// the compile's lists: moves, gains, losses.
std::vector<CellDifference> cellDifferences(const LinkDifference& difference);

// What the pages show.
struct GameMap {
  std::vector<MapRoom> rooms;                     // rooms 0 to 100, in order
  bool linkFileFound = false;                     // linkscrl.dat is there
  std::vector<ScrollLink> fileLinks;              // what it links now, as its readers find it (readLinkTable)
  std::vector<CellDifference> differences;        // what a compile would change
  std::vector<std::array<std::string, 4>> clues;  // clue n at n - 1: its four lines, code page 437
  MerchantTally tally;                            // every room's merchants, by band and kind
  int scrollCount = 0;                            // the scrolls a compile run links
};

// Every room drawn as the game shows it and as a compile run draws and scans it (one read of
// each picture); the tally and scroll count of `map` are the run's. Only the screen of `c`
// is used.
void drawMapRooms(console::Console& c, GameMap& map);

// The file name of a room's page: "007.html".
std::string mapPageName(int room);

// index.html: every room small, in a grid, with its number and counts, the missing ones
// shown as missing, and the compile's totals.
std::string mapIndexPage(const GameMap& map);

// A room's page: its picture at full size with every linked scroll marked, each scroll's
// clue beside it, what a compile would change, and links to the rooms before and after it
// and to the index.
std::string mapRoomPage(const GameMap& map, int room);

}  // namespace compiler
