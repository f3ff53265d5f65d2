/*
 * Turns a screen into the text of a golden file and back, and compares the two. Reading goes
 * through parseGolden, which first gathers the rows and the legend and only then decodes the
 * cells, since goldenText puts the legend below the rows that need it. Writing goes through
 * goldenText, where legendFor settles the letters before the colour rows are built. matchesGolden
 * joins both: it reads the file, compares the cells, and then passes, rewrites the file or fails
 * with a print. Each code needs a glyph of its own, or a written screen would not read back.
 */
#include "support/golden_screen.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "screen/cp437.h"

namespace testing_support {

namespace {

using Cells = std::array<std::array<screen::Cell, screen::screenColumns>, screen::screenRows>;
using Legend = std::vector<GoldenScreen::Letter>;

// The letters a colour map may use, the most readable first: every printable ASCII
// character but the blank and the frame "|", so a screen may hold up to 93 colours.
const std::string letterPool =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!\"#$%&'()*+,-./:;<=>?@[\\]^_`{}~";

// Indexed by the low four bits of a colour byte for the foreground; a background has three bits,
// so only the first eight names serve there.
const char* const colourNames[16] = {"black",     "blue",       "green",       "cyan",
                                     "red",       "magenta",    "brown",       "light grey",
                                     "dark grey", "light blue", "light green", "light cyan",
                                     "light red", "light magenta", "yellow",   "white"};

// Codes 0 and 255 show as blanks on the screen, as 32 does; the file tells them apart.
const std::string nulGlyph = "\xe2\x90\x80";  // U+2400 SYMBOL FOR NULL
const std::string code255Glyph = "\xc2\xa0";  // U+00A0 NO-BREAK SPACE

std::string glyphOf(uint8_t code) {
  if (code == 0) return nulGlyph;
  if (code == 255) return code255Glyph;
  return std::string(screen::glyphUtf8(code));
}

// The inverse of glyphOf, built on the first call and kept. emplace leaves an existing key alone,
// so if two codes shared a glyph, only the lower one would read back.
const std::map<std::string, uint8_t>& codesByGlyph() {
  static const std::map<std::string, uint8_t> codes = [] {
    std::map<std::string, uint8_t> m;
    for (int code = 0; code < 256; ++code) m.emplace(glyphOf(static_cast<uint8_t>(code)), static_cast<uint8_t>(code));
    return m;
  }();
  return codes;
}

std::string hexByte(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02x", value);
  return text;
}

std::string describeColour(uint8_t colour) {
  // Bits 0 to 3 are the foreground, 4 to 6 the background and 7 the blinking: 0x9e gives 14 on 1,
  // blinking, which is yellow on blue.
  const int fg = colour & 15, bg = (colour >> 4) & 7;
  const bool blinking = (colour & 128) != 0;
  return std::to_string(fg) + " on " + std::to_string(bg) + (blinking ? ", blinking" : "") + ": " + colourNames[fg] +
         " on " + colourNames[bg] + (blinking ? ", blinking" : "");
}

// "a 19  9 on 1: light blue on blue"
std::string legendLine(const GoldenScreen::Letter& entry) {
  return std::string(1, entry.letter) + " " + hexByte(entry.colour) + "  " + describeColour(entry.colour);
}

// The legend kept as far as its colours are still used, with a free letter for each new
// colour, in the order the colours first appear.
Legend legendFor(const Cells& cells, const Legend& kept) {
  // The first pass lists each colour once and gives it its kept letter, or 0 when it has none yet.
  // New letters wait for the second pass, when all the taken ones are known.
  Legend legend;
  std::string used;
  for (const auto& row : cells) {
    for (const screen::Cell& cell : row) {
      bool known = false;
      for (const auto& entry : legend) known = known || entry.colour == cell.colour;
      if (known) continue;
      char letter = 0;
      for (const auto& entry : kept) {
        if (entry.colour == cell.colour) letter = entry.letter;
      }
      legend.push_back({letter, cell.colour});
      if (letter != 0) used += letter;
    }
  }
  // Free letters skip those that the kept legend still gives to some other colour.
  for (const auto& entry : kept) used += entry.letter;
  // next never moves back, since every letter before it is taken or just given out. With a, b and
  // c kept for 0x19, 0x4e and 0x07, and 0x70 replacing 0x4e on the screen, 0x70 gets d: b is free
  // again only at the following rewrite.
  size_t next = 0;
  for (auto& entry : legend) {
    if (entry.letter != 0) continue;
    while (next < letterPool.size() && used.find(letterPool[next]) != std::string::npos) ++next;
    entry.letter = next < letterPool.size() ? letterPool[next++] : ' ';  // too many: unreadable
  }
  return legend;
}

// The '?' for a colour without an entry is also what sideBySide looks for when it decides which
// colours to add to its legend.
char letterOf(const Legend& legend, uint8_t colour) {
  for (const auto& entry : legend) {
    if (entry.colour == colour) return entry.letter;
  }
  return '?';
}

std::string charRow(const Cells& cells, int row) {
  std::string text;
  for (const screen::Cell& cell : cells[static_cast<size_t>(row)]) text += glyphOf(cell.ch);
  return text;
}

std::string colourRow(const Cells& cells, int row, const Legend& legend) {
  std::string text;
  for (const screen::Cell& cell : cells[static_cast<size_t>(row)]) text += letterOf(legend, cell.colour);
  return text;
}

// One row of frame "|...|" read back into its 80 cells' characters.
std::string parseCharRow(const std::string& inner, Cells& cells, int row) {
  // Counts bytes, while column counts glyphs: a glyph takes one to three bytes in UTF-8.
  size_t at = 0;
  for (int column = 0; column < screen::screenColumns; ++column) {
    bool found = false;
    // The shortest match is the right one, because no UTF-8 character is the beginning of another.
    // The NUL glyph, for instance, fails at one and two bytes and matches at three.
    for (size_t length = 1; length <= 3 && at + length <= inner.size() && !found; ++length) {
      const auto code = codesByGlyph().find(inner.substr(at, length));
      if (code == codesByGlyph().end()) continue;
      cells[static_cast<size_t>(row)][static_cast<size_t>(column)].ch = code->second;
      at += length;
      found = true;
    }
    if (!found) {
      return "character row " + std::to_string(row + 1) + ": no glyph at column " + std::to_string(column + 1);
    }
  }
  if (at != inner.size()) return "character row " + std::to_string(row + 1) + " is longer than 80 glyphs";
  return "";
}

std::string parseLegendLine(const std::string& line, Legend& legend) {
  unsigned colour = 0;
  // Only the letter, the blank and the hex digits count; the description after them is for the
  // reader and is not parsed. Four characters, as in "a 19", are the least a line can have.
  if (line.size() < 4 || line[1] != ' ' || std::sscanf(line.c_str() + 2, "%2x", &colour) != 1) {
    return "not a legend line: " + line;
  }
  // A letter must mean one colour, or the colour map could not be decoded. Two letters for the
  // same colour are accepted.
  for (const auto& entry : legend) {
    if (entry.letter == line[0]) return std::string("letter ") + line[0] + " given twice";
  }
  legend.push_back({line[0], static_cast<uint8_t>(colour)});
  return "";
}

// Only the exact value "1" asks for a rewrite; an unset variable or any other value leaves the
// golden files alone.
bool updateRequested() {
  const char* update = std::getenv("VORLANE_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

std::string goldenPath(const std::string& name) {
  return std::string(VORLANE_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
}

}  // namespace

// Appends to golden's comments and legend, so golden should come in fresh: reading a file twice
// into the same one ends in "given twice". After a fault golden may be partly filled, and its
// cells must not be relied on.
std::string parseGolden(const std::string& text, GoldenScreen& golden) {
  std::istringstream in(text);
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(in, line)) {
    // A file checked out with CRLF line ends reads the same as one with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // A "#" starts a comment only above the first row. Below the rows it may be a legend letter,
    // as letterPool contains it.
    if (line[0] == '#' && rows.empty()) {
      golden.comments.push_back(line);
    } else if (line[0] == '|') {
      // A lone "|" would pass as its own closing frame, so the length is checked as well.
      if (line.size() < 2 || line.back() != '|') return "a row without its closing |: " + line;
      rows.push_back(line.substr(1, line.size() - 2));
    } else if (const std::string fault = parseLegendLine(line, golden.legend); !fault.empty()) {
      return fault;
    }
  }
  // The first 25 rows hold the characters and the next 25 the colours, so the cells of screen row
  // 0 come from rows[0] and rows[25].
  if (rows.size() != 2 * screen::screenRows) return std::to_string(rows.size()) + " rows, not 25 and 25";
  for (int row = 0; row < screen::screenRows; ++row) {
    if (const std::string fault = parseCharRow(rows[static_cast<size_t>(row)], golden.cells, row); !fault.empty()) {
      return fault;
    }
    const std::string& colours = rows[static_cast<size_t>(screen::screenRows + row)];
    // Letters are single bytes, so here, unlike in the character rows, the byte count is the
    // column count.
    if (colours.size() != screen::screenColumns) return "colour row " + std::to_string(row + 1) + " is not 80 letters";
    for (int column = 0; column < screen::screenColumns; ++column) {
      bool found = false;
      for (const auto& entry : golden.legend) {
        if (entry.letter != colours[static_cast<size_t>(column)]) continue;
        golden.cells[static_cast<size_t>(row)][static_cast<size_t>(column)].colour = entry.colour;
        found = true;
      }
      if (!found) {
        return "colour row " + std::to_string(row + 1) + ": letter " + colours[static_cast<size_t>(column)] +
               " is not in the legend";
      }
    }
  }
  return "";
}

// The legend is worked out afresh from the cells, so golden.legend may be empty or out of date; it
// only suggests letters.
std::string goldenText(const GoldenScreen& golden) {
  const Legend legend = legendFor(golden.cells, golden.legend);
  std::string text;
  for (const std::string& comment : golden.comments) text += comment + "\n";
  for (int row = 0; row < screen::screenRows; ++row) text += "|" + charRow(golden.cells, row) + "|\n";
  text += "\n";
  for (int row = 0; row < screen::screenRows; ++row) text += "|" + colourRow(golden.cells, row, legend) + "|\n";
  text += "\n";
  for (const auto& entry : legend) text += legendLine(entry) + "\n";
  return text;
}

std::string sideBySide(const GoldenScreen& expected, const screen::Screen& actual) {
  // The actual screen's colours in the expected screen's letters, new colours added.
  Legend legend = expected.legend;
  // The added letters cannot clash with the expected ones, since legendFor skips every letter of
  // the legend it is given.
  for (const auto& entry : legendFor(actual.cells, expected.legend)) {
    if (letterOf(legend, entry.colour) == '?') legend.push_back(entry);
  }
  std::array<std::string, screen::screenRows> marks;
  std::string differences;
  int count = 0;
  for (int row = 0; row < screen::screenRows; ++row) {
    for (int column = 0; column < screen::screenColumns; ++column) {
      const screen::Cell& want = expected.cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
      const screen::Cell& got = actual.cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
      const bool differs = !(want == got);
      // One mark for each cell, also where nothing differs, so that a mark's position in the
      // string is its column.
      marks[static_cast<size_t>(row)] += differs ? '^' : ' ';
      if (!differs) continue;
      // The count goes on past 12 for the heading; only the spelled-out list stops there.
      if (++count <= 12) {
        differences += "  (" + std::to_string(row + 1) + "," + std::to_string(column + 1) + ") expected '" +
                       glyphOf(want.ch) + "' code " + std::to_string(want.ch) + " colour " + hexByte(want.colour) +
                       ", actual '" + glyphOf(got.ch) + "' code " + std::to_string(got.ch) + " colour " +
                       hexByte(got.colour) + "\n";
      }
    }
  }
  std::string text = std::to_string(count) + " cells differ (^). Expected (the golden file) | actual:\n";
  // Both passes use the same marks, so a cell that differs in colour alone is marked under its
  // character too.
  for (const bool colours : {false, true}) {
    text += colours ? "colours (legend below):\n" : "characters:\n";
    for (int row = 0; row < screen::screenRows; ++row) {
      char label[8];
      std::snprintf(label, sizeof label, "%2d ", row + 1);
      const std::string& mark = marks[static_cast<size_t>(row)];
      const bool differs = mark.find('^') != std::string::npos;
      const std::string want = colours ? colourRow(expected.cells, row, legend) : charRow(expected.cells, row);
      const std::string got = colours ? colourRow(actual.cells, row, legend) : charRow(actual.cells, row);
      // The parentheses make a std::string first; label + "|" would try to add two pointers.
      text += label + ("|" + want + "| |" + got + "|") + (differs ? " <\n" : "\n");
      // Four blanks stand for the label and the opening "|", and three for the "| |" between the
      // screens, which puts each "^" under its cell.
      if (differs) text += "    " + mark + "   " + mark + "\n";
    }
  }
  text += "legend:\n";
  for (const auto& entry : legend) text += "  " + legendLine(entry) + "\n";
  text += "first differences:\n" + differences;
  return text;
}

std::string readGolden(const std::string& name, GoldenScreen& golden) {
  std::ifstream in(goldenPath(name), std::ios::binary);
  std::ostringstream read;
  read << in.rdbuf();
  // An empty file opens well and is reported by parseGolden as "0 rows, not 25 and 25"; only a
  // failed stream gives this message.
  return in ? parseGolden(read.str(), golden) : "no such file";
}

::testing::AssertionResult matchesGolden(const screen::Screen& screen, const std::string& name) {
  const std::string path = goldenPath(name);
  GoldenScreen golden;
  const std::string fault = readGolden(name, golden);
  // The fault is tested first because the cells of a failed read mean nothing. A matching file is
  // left untouched even when an update is requested.
  const bool same = fault.empty() && golden.cells == screen.cells;
  if (same) return ::testing::AssertionSuccess();
  if (updateRequested()) {
    // A file that could not be read is started anew under a comment with its name. A readable one
    // keeps its comments and letters, so the rewrite changes little beyond the differing cells.
    if (!fault.empty()) golden = GoldenScreen{{}, {"# " + name}, {}};
    golden.cells = screen.cells;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << goldenText(golden);
    std::cerr << "golden screen rewritten: " << path << "\n";
    return ::testing::AssertionSuccess();
  }
  // Without a readable expected screen there is nothing to set side by side, so the actual one is
  // printed in the file's own form.
  if (!fault.empty()) {
    GoldenScreen actual{screen.cells, {"# " + name}, {}};
    return ::testing::AssertionFailure() << "golden screen " << path << ": " << fault << "\nthe actual screen:\n"
                                         << goldenText(actual)
                                         << "(VORLANE_UPDATE_GOLDEN=1 writes it as the golden file)";
  }
  return ::testing::AssertionFailure() << "the screen is not the golden screen " << path << "\n"
                                       << sideBySide(golden, screen)
                                       << "(VORLANE_UPDATE_GOLDEN=1 rewrites the golden file from the actual screen)";
}

}  // namespace testing_support
