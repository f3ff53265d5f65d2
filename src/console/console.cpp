// The console's writing operations: at the cursor, into cells, and reading cells back.
// Whatever end stands behind the console, they change the screen in memory; afterWrite
// (console/ends.h) lets the terminal end catch up during long output.
#include "console/console.h"

#include <algorithm>

#include "console/ends.h"

namespace console {

// --- writing at the cursor ---------------------------------------------------------------

void clearScreen(Console& c) {
  clearCells(c.screen);
  afterWrite(c);
}

void moveCursor(Console& c, int row, int column) {
  // A position off the screen lands on the nearest edge: row 0 becomes row 1, and a row past the
  // last becomes the last.
  c.screen.row = std::clamp(row, 1, screen::screenRows);
  c.screen.column = std::clamp(column, 1, screen::screenColumns);
  // A wrap still owed from the last column belongs to the old position; left set, it could move
  // the next character off the place just chosen.
  c.screen.pendingWrap = false;
}

// Only the low five bits count, so 33 sets 1; the background stays as it was.
void setColour(Console& c, int fg) { c.screen.fg = fg & 31; }

void setColour(Console& c, int fg, int bg) {
  c.screen.fg = fg & 31;
  c.screen.bg = bg & 7;
}

void writeText(Console& c, const std::string& text) {
  for (const char ch : text) {
    // Plain char may be signed, so the cast keeps codes from 128 up positive.
    const auto code = static_cast<uint8_t>(ch);
    if (code == 7) {
      bell(c);
    } else {
      putCharacter(c.screen, code);
    }
  }
  afterWrite(c);
}

void writeLine(Console& c, const std::string& text) {
  writeText(c, text);
  lineEnd(c.screen);
  afterWrite(c);
}

void writeGlyphs(Console& c, const std::string& text) {
  for (const char ch : text) putCharacter(c.screen, static_cast<uint8_t>(ch));
  afterWrite(c);
}

void writeGlyphsLine(Console& c, const std::string& text) {
  writeGlyphs(c, text);
  lineEnd(c.screen);
  afterWrite(c);
}

std::string printForm(long long n) {
  // Negating in unsigned arithmetic keeps the lowest long long exact, where -n would overflow. 5
  // gives " 5 " and -12 gives "-12 ".
  const unsigned long long magnitude = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  std::string form(1, n < 0 ? '-' : ' ');
  form += std::to_string(magnitude);
  form += ' ';
  return form;
}

void writeNumber(Console& c, long long n) { writeText(c, printForm(n)); }
void writeNumberLine(Console& c, long long n) { writeLine(c, printForm(n)); }

int cursorRow(const Console& c) { return c.screen.row; }
int cursorColumn(const Console& c) { return c.screen.column; }

// --- cells -------------------------------------------------------------------------------

void putText(Console& c, const std::string& text, int row, int column, uint8_t colour) {
  putCells(c.screen, text, row, column, colour);
  afterWrite(c);
}

uint8_t cellChar(const Console& c, int row, int column) { return cellAt(c.screen, row, column).ch; }
// One byte holds both colours: 110 is 6 * 16 + 14, foreground 14 on background 6.
uint8_t cellColour(const Console& c, int row, int column) { return cellAt(c.screen, row, column).colour; }

}  // namespace console
