/*
 * Keeps the grid, the cursor and the wrap rule in step. Text at the cursor goes through
 * putCharacter, which calls lineEnd when a wrap is due, which in turn calls scrollUp on the last
 * row. putCells writes straight into the grid instead, leaving the cursor and a due wrap as they
 * were. The dump functions only read.
 */
#include "screen/screen.h"

#include <cstdio>

#include "screen/cp437.h"

namespace screen {

uint8_t currentColour(const Screen& screen) { return colourByte(screen.fg, screen.bg); }


void scrollUp(Screen& screen, uint8_t colour) {
  // Top down, so each row is copied before it is overwritten.
  for (int row = 0; row + 1 < screenRows; ++row) screen.cells[row] = screen.cells[row + 1];
  screen.cells[screenRows - 1].fill(Cell{' ', colour});
  ++screen.scrolls;
}

void lineEnd(Screen& screen) {
  // Cleared here so that a line end after the 80th character moves down one row, not two.
  screen.pendingWrap = false;
  screen.column = 1;
  if (screen.row < screenRows) {
    ++screen.row;
  } else {
    scrollUp(screen, currentColour(screen));
  }
}

void putCharacter(Screen& screen, uint8_t ch) {
  if (screen.pendingWrap) lineEnd(screen);
  cellAt(screen, screen.row, screen.column) = Cell{ch, currentColour(screen)};
  if (screen.column == screenColumns) {
    screen.pendingWrap = true;
  } else {
    ++screen.column;
  }
}

void clearCells(Screen& screen) {
  const Cell blank{' ', currentColour(screen)};
  for (auto& row : screen.cells) row.fill(blank);
  screen.row = 1;
  screen.column = 1;
  screen.pendingWrap = false;
}

void putCells(Screen& screen, const std::string& text, int row, int column, uint8_t colour) {
  if (row < 1 || column < 1 || row > screenRows || column > screenColumns) return;
  // Row 2, column 80 gives 80 + 79 = 159, which splits into cells[1][79]; the next, 160, into
  // cells[2][0].
  int index = (row - 1) * screenColumns + (column - 1);
  for (const char ch : text) {
    if (index >= screenRows * screenColumns) break;
    screen.cells[index / screenColumns][index % screenColumns] = Cell{static_cast<uint8_t>(ch), colour};
    ++index;
  }
}

// The row and columns must lie on the screen; a first column past the last gives an empty text.
std::string rowText(const Screen& screen, int row, int firstColumn, int lastColumn) {
  std::string text;
  for (int column = firstColumn; column <= lastColumn; ++column) text += glyphUtf8(cellAt(screen, row, column).ch);
  return text;
}

std::string dumpScreen(const Screen& screen) {
  std::string dump = "characters:\n";
  for (int row = 1; row <= screenRows; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d|", row);
    dump += label + rowText(screen, row) + "|\n";
  }
  dump += "colours:\n";
  for (int row = 1; row <= screenRows; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d|", row);
    dump += label;
    for (int column = 1; column <= screenColumns; ++column) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x", cellAt(screen, row, column).colour);
      dump += hex;
    }
    dump += "\n";
  }
  dump += "cursor: " + std::to_string(screen.row) + "," + std::to_string(screen.column) + "\n";
  return dump;
}

}  // namespace screen
