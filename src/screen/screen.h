// The PC text screen in memory: 25 rows of 80 cells, each a code page 437 character and
// a colour byte, with a cursor and the current colours. Everything the program shows is
// written here first; the terminal is only a window onto this grid (codec/renderer.h).
//
// The writing rules are those of the PC console: a character written into column 80
// leaves the cursor there until the next character or line end; a line end on row 25
// scrolls the screen up one row and blanks row 25 in the current colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace screen {

constexpr int screenRows = 25;
constexpr int screenColumns = 80;

// Colour byte: background x 16 + foreground, + 128 for blinking.
constexpr uint8_t colourByte(int fg, int bg) {
  return static_cast<uint8_t>(((bg & 7) << 4) | (fg & 15) | ((fg & 16) != 0 ? 128 : 0));
}

struct Cell {
  uint8_t ch = ' ';      // code page 437 character code
  uint8_t colour = 7;    // colour byte
  bool operator==(const Cell&) const = default;
};

// One row of cells, column 1 first: what a bulletin or a map page is made of, a screen's
// rows or more.
using CellRow = std::array<Cell, screenColumns>;

struct Screen {
  std::array<CellRow, screenRows> cells{};  // [row - 1][column - 1]
  int row = 1;                 // cursor row, 1-25
  int column = 1;              // cursor column, 1-80
  bool pendingWrap = false;    // a character stands in column 80: the next one wraps first
  int fg = 7;                  // current foreground 0-31 (16-31 blinking)
  int bg = 0;                  // current background 0-7
  uint64_t scrolls = 0;        // rows scrolled so far, so echo positions can follow a scroll
};

uint8_t currentColour(const Screen& screen);

inline Cell& cellAt(Screen& screen, int row, int column) { return screen.cells[row - 1][column - 1]; }
inline const Cell& cellAt(const Screen& screen, int row, int column) { return screen.cells[row - 1][column - 1]; }

// The whole screen moves up one row; row 25 becomes blanks in `colour`.
void scrollUp(Screen& screen, uint8_t colour);

// Cursor to column 1 of the next row, scrolling in the current colours on row 25.
void lineEnd(Screen& screen);

// One character at the cursor in the current colours, by the column-80 rule. No control
// character is special here (the bell is handled by the caller).
void putCharacter(Screen& screen, uint8_t ch);

// Every cell a blank in the current colours; cursor to 1, 1.
void clearCells(Screen& screen);

// The characters into consecutive cells from (row, column), wrapping from column 80 to the
// next row, nothing past row 25, column 80. Cursor and current colours unchanged.
void putCells(Screen& screen, const std::string& text, int row, int column, uint8_t colour);

// A readable dump for failure messages: the 25 rows of characters (code page 437 shown as
// UTF-8), then the 25 rows of colour bytes in hexadecimal.
std::string dumpScreen(const Screen& screen);

// The characters of a row range as plain text (CP437 shown as UTF-8), one line per row.
std::string rowText(const Screen& screen, int row, int firstColumn = 1, int lastColumn = screenColumns);

}  // namespace screen
