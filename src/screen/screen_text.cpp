#include "screen/screen_text.h"

#include "screen/colours.h"
#include "screen/cp437.h"

namespace screen {

namespace {

constexpr uint8_t plainColour = 0x07;  // light grey on black: what a cleared picture holds

bool blankGlyph(uint8_t ch) { return glyphUtf8(ch) == " "; }

// The last column of `row` worth writing: cells past it all satisfy `droppable`.
template <typename Droppable>
int lastKept(const Screen& screen, int row, Droppable droppable) {
  int last = screenColumns;
  while (last >= 1 && droppable(cellAt(screen, row, last))) --last;
  return last;
}

// SGR for a PC colour byte from no attributes, in the form of `bright` (a code of its own,
// or bold).
std::string sgr(uint8_t colour, bool brightAsBold) {
  const int fg = colour & 0x0F;
  const int bg = (colour >> 4) & 0x07;
  std::string codes = "0";
  if (brightAsBold && fg >= 8) codes += ";1";
  if ((colour & 0x80) != 0) codes += ";5";
  const int fgBase = brightAsBold || fg < 8 ? 30 : 90;
  codes += ';';
  codes += std::to_string(fgBase + swapColourOrder(fg & 7));
  codes += ';';
  codes += std::to_string(40 + swapColourOrder(bg));
  return "\x1b[" + codes + "m";
}

}  // namespace

bool pictureObeys(uint8_t ch) { return ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 13 || ch == 26 || ch == 27; }

std::string screenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= screenRows; ++row) {
    const int last = lastKept(screen, row, [](const Cell& cell) { return blankGlyph(cell.ch); });
    for (int column = 1; column <= last; ++column) text += glyphUtf8(cellAt(screen, row, column).ch);
    text += '\n';
  }
  return text;
}

std::string screenAnsi(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= screenRows; ++row) {
    const int last =
        lastKept(screen, row, [](const Cell& cell) { return blankGlyph(cell.ch) && (cell.colour & 0x70) == 0; });
    int shown = -1;  // the colour the line's attributes now give; none yet
    for (int column = 1; column <= last; ++column) {
      const Cell& cell = cellAt(screen, row, column);
      if (cell.colour != shown) {
        text += sgr(cell.colour, false);
        shown = cell.colour;
      }
      text += glyphUtf8(cell.ch);
    }
    if (shown >= 0) text += "\x1b[0m";
    text += '\n';
  }
  return text;
}

std::string screenAns(const Screen& screen) { return rowsAns(screen.cells); }

std::string rowsAns(std::span<const CellRow> rows) {
  const auto plain = [](const Cell& cell) { return cell == Cell{' ', plainColour}; };
  const auto lastKeptIn = [&](const CellRow& row) {
    int last = screenColumns;
    while (last >= 1 && plain(row[static_cast<size_t>(last - 1)])) --last;
    return last;
  };
  size_t lastRow = rows.size();
  while (lastRow >= 1 && lastKeptIn(rows[lastRow - 1]) == 0) --lastRow;
  // From no attributes, the screen cleared in light grey on black and the cursor home.
  std::string bytes = "\x1b[0m\x1b[2J";
  int shown = plainColour;
  for (size_t row = 1; row <= lastRow; ++row) {
    const CellRow& cells = rows[row - 1];
    // A row below the screen comes in by a scroll, blank in the colours of the moment: it is
    // written whole, so that none of those blanks is left.
    const int last = row > static_cast<size_t>(screenRows) ? screenColumns : lastKeptIn(cells);
    const bool fullRow = last == screenColumns;
    // The bottom row of a screen: a viewer that wraps at once would scroll past it.
    const bool bottom = row == lastRow && row >= static_cast<size_t>(screenRows);
    if (bottom && fullRow) bytes += "\x1b[?7l";
    for (int column = 1; column <= last; ++column) {
      const Cell& cell = cells[static_cast<size_t>(column - 1)];
      if (cell.colour != shown) {
        bytes += sgr(cell.colour, true);
        shown = cell.colour;
      }
      bytes += static_cast<char>(pictureObeys(cell.ch) ? ' ' : cell.ch);
    }
    if (bottom) {
      if (fullRow) bytes += "\x1b[?7h";
    } else if (!fullRow) {
      if (row >= static_cast<size_t>(screenRows) && shown != plainColour) {
        bytes += sgr(plainColour, true);  // the line end scrolls: the new row in plain blanks
        shown = plainColour;
      }
      bytes += "\r\n";
    }
  }
  return bytes + "\x1b[0m";
}

std::string rowsAscii(std::span<const CellRow> rows) {
  std::string text;
  for (const CellRow& cells : rows) {
    std::string line;
    for (const Cell& cell : cells) line += asciiLookalike(cell.ch);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\r\n";
  }
  return text;
}

}  // namespace screen
