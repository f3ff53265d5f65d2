/*
 * Reads a renderer's bytes the way a terminal would and checks the resulting cells against the
 * screen they should show. Input goes through feed, which splits it into characters and control
 * sequences; both change the one TerminalModel that is passed everywhere, and draw puts each
 * character into its cell. Unacceptable input is added to the model's faults and reading goes on.
 * A test takes a model from modelFor, feeds it the bytes in any pieces, then calls
 * screenDifference, which reports the first fault before it compares any cell.
 */
#include "support/terminal_model.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "screen/colours.h"
#include "screen/cp437.h"

namespace testing_support {

namespace {

using codec::Charset;

// The numbers of a control sequence, -1 for an empty one. One that is not a plain number
// (a sub-parameter "1:3", a stray byte, too many digits) is a fault and reads as empty: the
// model notes what it was sent and goes on, as a terminal would.
std::vector<int> parameters(TerminalModel& m, const std::string& text) {
  std::vector<int> values;
  std::string part;
  // The added semicolon closes the last part, so the result always holds at least one value and
  // callers may read p[0] unchecked: "" gives {-1}, ";3" gives {-1, 3}.
  for (const char ch : text + ";") {
    if (ch != ';') {
      part += ch;
      continue;
    }
    int value = -1;
    if (!part.empty()) {
      const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
      // from_chars stops quietly at the first byte it cannot use, so "1:3" parses as 1; only
      // comparing the end shows that something was left over. A number too large for int comes
      // back as an error.
      if (error != std::errc() || end != part.data() + part.size() || value < 0) {
        m.faults.push_back("bad parameter \"" + part + "\" in CSI " + text);
        value = -1;
      }
    }
    values.push_back(value);
    part.clear();
  }
  return values;
}

// The 256-colour palette's own colours: the cube of six levels a side from 16, the grey
// ramp from 232.
uint32_t rgbOf256(int index) {
  static constexpr uint32_t levels[6] = {0, 95, 135, 175, 215, 255};
  if (index >= 232) return static_cast<uint32_t>(8 + 10 * (index - 232)) * 0x010101;
  const int cube = index - 16;
  // Takes an index of 16 or more. Entry 130 is 114 in the cube: 114 / 36 = 3, 19 % 6 = 1 and 114 %
  // 6 = 0, which gives the levels 175, 95, 0.
  return levels[cube / 36] << 16 | levels[cube / 6 % 6] << 8 | levels[cube % 6];
}

// The squared distance summed over the three colour bytes; no root is needed, since the results
// are only compared with each other.
int64_t distance(uint32_t a, uint32_t b) {
  int64_t sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int64_t d = static_cast<int64_t>((a >> shift) & 0xFF) - static_cast<int64_t>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// A colour of the 256: the sixteen in ANSI order, brown's stand-in 130, and among the cube
// and the grey ramp the entry nearest to a VGA colour, which is that colour; any other
// entry is no PC colour.
int pcColourOf256(int index) {
  if (index >= 0 && index < 8) return screen::swapColourOrder(index);
  if (index >= 8 && index < 16) return 8 + screen::swapColourOrder(index - 8);
  if (index < 16 || index > 255) return -2;
  // Built once, on the first call, by searching from the other side: each VGA colour marks its
  // nearest entry, and every unmarked entry stays -2. On a tie the lower entry wins.
  static const std::array<int, 256> colourOf = [] {
    std::array<int, 256> table{};
    table.fill(-2);
    for (int colour = 0; colour < 16; ++colour) {
      int nearest = 16;
      for (int entry = 17; entry < 256; ++entry) {
        if (distance(rgbOf256(entry), screen::vgaPalette[colour]) < distance(rgbOf256(nearest), screen::vgaPalette[colour])) {
          nearest = entry;
        }
      }
      table[static_cast<size_t>(nearest)] = colour;
    }
    return table;
  }();
  return colourOf[static_cast<size_t>(index)];
}

// Only an exact match counts. The result for no match is -2, so that it stays distinct from -1,
// the terminal's default colour.
int pcColourOfRgb(int r, int g, int b) {
  const uint32_t rgb = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
  for (int i = 0; i < 16; ++i) {
    if (screen::vgaPalette[i] == rgb) return i;
  }
  return -2;
}

void applySgr(TerminalModel& m, const std::vector<int>& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i] < 0 ? 0 : p[i];
    if (v == 0) {
      m.fg = m.bg = -1, m.fgBasic = m.bold = m.blink = false;
    } else if (v == 1) {
      if (!m.boldAllowed) m.faults.push_back("SGR 1");
      m.bold = true;
    } else if (v == 22) {
      m.bold = false;
    } else if (v == 5) {
      m.blink = true;
    } else if (v == 25) {
      m.blink = false;
    } else if (v >= 30 && v <= 37) {
      // The colour is stored unbrightened and draw applies bold, so "1;34" and "34;1" give the
      // same result.
      m.fg = screen::swapColourOrder(v - 30), m.fgBasic = true;
      m.paletteColours.insert(v);
    } else if (v >= 90 && v <= 97) {
      m.fg = 8 + screen::swapColourOrder(v - 90), m.fgBasic = false;
      m.paletteColours.insert(v);
    } else if (v >= 40 && v <= 47) {
      m.bg = screen::swapColourOrder(v - 40);
      m.paletteColours.insert(v);
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      const int colour = pcColourOf256(p[i + 2]);
      if (p[i + 2] < 16) m.paletteColours.insert(v * 1000 + p[i + 2]);
      if (colour < 0) m.faults.push_back("256-colour " + std::to_string(p[i + 2]));
      (v == 38 ? m.fg : m.bg) = colour;
      if (v == 38) m.fgBasic = false;
      // Steps over the 5 and the colour number, which would otherwise be read as codes of their
      // own, the 5 as blinking. A form cut short is not skipped: "38;5" is a fault for 38 and then
      // turns blinking on.
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      const int colour = pcColourOfRgb(p[i + 2], p[i + 3], p[i + 4]);
      if (colour < 0) m.faults.push_back("24-bit colour outside the VGA palette");
      (v == 38 ? m.fg : m.bg) = colour;
      if (v == 38) m.fgBasic = false;
      i += 4;
    } else {
      m.faults.push_back("SGR " + std::to_string(v));
    }
  }
}

void draw(TerminalModel& m, uint8_t code);

// REP - ECMA-48 8.3.103: the preceding character n times more.
void repeat(TerminalModel& m, int n) {
  if (!m.repeatAllowed) m.faults.push_back("REP where the profile has none");
  if (m.lastCode < 0) {
    m.faults.push_back("REP not right after a character");
    return;
  }
  const auto code = static_cast<uint8_t>(m.lastCode);
  if (m.repeats == Repeats::Nothing || (m.repeats == Repeats::AsciiOnly && code >= 128)) return;
  for (int i = 0; i < n; ++i) {
    // Drawing in column 80 sets this flag. With the cursor in column 79, a count of 3 fills
    // columns 79 and 80 and faults on the third. The flag is current here, because a lastCode of 0
    // or more means that the latest bytes drew a character.
    if (m.pastLastColumn) {
      m.faults.push_back("REP past the last column");
      return;
    }
    draw(m, code);
  }
}

void controlSequence(TerminalModel& m, const std::string& params, char final) {
  if (!params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '<' || params[0] == '=')) {
    m.controls.push_back(params + final);
    if (params == "?25") m.cursorShown = final == 'h';
    return;
  }
  const std::vector<int> p = parameters(m, params);
  // A missing count and a zero both mean 1. Sequences where the number selects a function, such as
  // DSR and ED, test p[0] instead.
  const int n = p[0] < 1 ? 1 : p[0];
  switch (final) {
    case 'H': m.row = n, m.column = p.size() > 1 && p[1] > 0 ? p[1] : 1; break;  // CUP
    case 'G': m.column = n; break;                                              // CHA
    case 'C': m.column += n; break;                                             // CUF
    case 'D': m.column -= n; break;                                             // CUB
    case 'A': m.row -= n; break;                                                // CUU
    case 'B': m.row += n; break;                                                // CUD
    case 'm': applySgr(m, p); break;                                            // SGR
    case 'b': repeat(m, n); break;                                              // REP
    case 'n':                                                                   // DSR
      if (p[0] != 6) m.faults.push_back("DSR " + params);
      ++m.cursorRequests;
      if (m.answersCursorRequests) m.answers += "\x1b[" + std::to_string(m.row) + ";" + std::to_string(m.column) + "R";
      break;
    case 'J':                                                                   // ED 2
      if (p[0] != 2) m.faults.push_back("ED " + params);
      // Erased cells take the background now set, and the cursor stays where it is.
      for (auto& line : m.cells) line.assign(screen::screenColumns, ModelCell{' ', m.fg, m.bg, false});
      break;
    default: m.faults.push_back(std::string("CSI ") + params + final);
  }
  // Checked after every sequence that reaches the switch, whichever way it moved. The clamp
  // matters beyond the fault, since draw indexes the cells by row - 1 and column - 1 without a
  // check.
  if (m.row < 1 || m.row > screen::screenRows || m.column < 1 || m.column > screen::screenColumns) {
    m.faults.push_back("cursor off the screen");
    m.row = std::clamp(m.row, 1, screen::screenRows);
    m.column = std::clamp(m.column, 1, screen::screenColumns);
  }
}

// The controls a code page 437 terminal obeys instead of drawing; the rest of 1-31 it draws.
bool cp437Obeys(uint8_t b) {
  return b == 0 || (b >= 7 && b <= 15) || b == 24 || b == 26 || b == 27 || b == 127;
}

void draw(TerminalModel& m, uint8_t code) {
  const int fg = m.fg >= 0 && m.fgBasic && m.bold ? m.fg + 8 : m.fg;
  m.cells[m.row - 1][m.column - 1] = ModelCell{code, fg, m.bg, m.blink};
  m.written.insert({m.row, m.column});
  // Must be worked out before the column advances: a character drawn in column 79 also leaves the
  // cursor in column 80, but the next one still has room there.
  m.pastLastColumn = m.column == screen::screenColumns;
  if (m.column < screen::screenColumns) ++m.column;  // autowrap off: the last column is overwritten
}

}  // namespace

// The answers to cursor requests and the behaviour of REP do not come from the profile; they keep
// their defaults, no answers and repeating everything, until a test sets them.
TerminalModel modelFor(const codec::TerminalProfile& profile) {
  TerminalModel m;
  m.charset = profile.output;
  m.boldAllowed = profile.colours == codec::ColourForm::Bold;
  m.repeatAllowed = profile.repeatCharacter;
  return m;
}

void clearWritten(TerminalModel& m) { m.written.clear(); }

namespace {
// These three codes show no ink, so screenDifference ignores their foreground and blinking.
bool isBlank(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; }
}  // namespace

std::string screenDifference(const TerminalModel& m, const screen::Screen& screen, const codec::TerminalProfile& p,
                             bool blinkShown) {
  if (!m.faults.empty()) return "renderer sent: " + m.faults.front();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      screen::Cell cell = screen::cellAt(screen, row, column);
      const bool blinking = (cell.colour & 128) != 0;
      if (blinking && p.blink == codec::BlinkForm::Soft && !blinkShown) cell.ch = ' ';
      const bool terminalBlink = blinking && p.blink == codec::BlinkForm::Terminal;
      const ModelCell& shown = m.cells[row - 1][column - 1];
      const bool blank = isBlank(cell.ch);
      // The colour byte holds blinking in bit 7, the background in bits 4-6 and the foreground in
      // bits 0-3: 158 is blinking, background 1, foreground 14.
      const int fg = cell.colour & 15;
      int bg = (cell.colour >> 4) & 7;
      // SGR 40-47 reaches only the colours 0-7, so a full block in a bright colour can have its
      // background match only where 256 colours or 24-bit colours are available.
      const bool ownBackground = fg < 8 || p.colours256 || p.colours == codec::ColourForm::TrueColour;
      if (cell.ch == 219 && !terminalBlink && ownBackground) bg = fg;
      const bool control = cell.ch < 32 || cell.ch == 127;
      const bool glyph = screen::glyphCodePoint(shown.code) == screen::glyphCodePoint(cell.ch) ||
                         (p.output == codec::Charset::Cp437 && control && shown.code >= 32 && shown.code != 127);
      // The expected background is never -1, so a cell that was neither drawn nor erased under an
      // explicit background differs even where the screen has a blank.
      const bool same = glyph && shown.bg == bg && (blank || (shown.fg == fg && shown.blink == terminalBlink));
      if (!same) {
        return "cell " + std::to_string(row) + "," + std::to_string(column) + " shows code " +
               std::to_string(shown.code) + " " + std::to_string(shown.fg) + "/" + std::to_string(shown.bg) +
               (shown.blink ? "+5" : "") + ", screen has code " + std::to_string(cell.ch) + " colour " +
               std::to_string(cell.colour) + "\n" + screen::dumpScreen(screen);
      }
    }
  }
  return "";
}


std::string rowCodes(const TerminalModel& m, int row) {
  std::string codes;
  for (const ModelCell& cell : m.cells[static_cast<size_t>(row - 1)]) codes += static_cast<char>(cell.code);
  return codes;
}

// Looks within single rows, so text that wraps onto the next row is not found. The text is
// compared as code page 437 bytes.
bool shows(const TerminalModel& m, const std::string& text) {
  for (int row = 1; row <= screen::screenRows; ++row) {
    if (rowCodes(m, row).find(text) != std::string::npos) return true;
  }
  return false;
}

void feed(TerminalModel& m, const std::string& input) {
  const std::string bytes = m.pending + input;
  m.pending.clear();
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // Anything but a character leaves nothing to repeat, once the sequence it starts is read.
    const int drawnBefore = m.lastCode;
    // Every path that runs out of bytes restores the old value, so a REP split between two calls
    // still finds its character.
    m.lastCode = -1;
    if (b == 0x1b) {
      if (i + 1 >= bytes.size()) {
        m.pending = bytes.substr(i);
        m.lastCode = drawnBefore;
        return;
      }
      if (bytes[i + 1] != '[') {
        m.faults.push_back("ESC without [");
        i += 2;
        continue;
      }
      size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
      if (end >= bytes.size()) {
        m.pending = bytes.substr(i);
        m.lastCode = drawnBefore;
        return;
      }
      // REP needs the character from before this sequence, so it is put back for the call and
      // cleared afterwards; a second REP straight after the first is therefore a fault.
      m.lastCode = drawnBefore;
      controlSequence(m, bytes.substr(i + 2, end - i - 2), bytes[end]);
      m.lastCode = -1;
      i = end + 1;
    } else if (b == '\a') {
      ++m.bells, ++i;  // the bell rings; nothing is drawn
    } else if (b == '\r') {
      m.column = 1, ++i;
    } else if (b == '\n') {
      if (m.row == screen::screenRows) m.faults.push_back("line feed on the last row scrolls");
      m.row = std::min(m.row + 1, screen::screenRows), ++i;
    } else if (m.charset == Charset::Cp437) {
      if (cp437Obeys(b)) {
        m.faults.push_back("control byte " + std::to_string(b));
      } else {
        draw(m, b);
        m.lastCode = b;
      }
      ++i;
    } else if (b < 0x20 || b == 0x7f) {
      m.faults.push_back("control byte " + std::to_string(b));
      ++i;
    } else {
      const size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      if (i + length > bytes.size()) {
        m.pending = bytes.substr(i);
        m.lastCode = drawnBefore;
        return;
      }
      // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
      // C3 A9 gives 3, then 3 * 64 + 41 = 233.
      char32_t cp = length == 1 ? b : b & (0x3F >> (length - 1));
      for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
      i += length;
      const int code = cp == ' ' ? ' ' : screen::cp437FromCodePoint(cp);
      if (code < 0) m.faults.push_back("a character outside code page 437");
      // A question mark takes the place of an unknown character, so what follows still lands in
      // its proper column.
      draw(m, static_cast<uint8_t>(code < 0 ? '?' : code));
      m.lastCode = code < 0 ? '?' : code;
    }
  }
}

}  // namespace testing_support
