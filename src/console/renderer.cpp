// The renderer: compares the screen with the shadow of what the terminal shows and sends
// only the cells that look different, row by row, left to right. Between two changed
// cells on a row it either moves the cursor or sends the unchanged cells again, whichever
// takes fewer bytes; colours are sent only where they change, and only the attributes
// that change.
#include "console/renderer.h"

#include <array>
#include <cstring>
#include <string_view>

#include "console/colours.h"
#include "console/cp437.h"

namespace console {

namespace {

// Unchanged cells sent again to bridge a gap are worth it only for short gaps.
constexpr int longestBridge = 8;

bool isBlank(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; }

constexpr uint8_t fullBlock = 219;
constexpr int brown = 6;
constexpr int brownOf256 = 130;  // #AF5F00, beside the VGA brown #AA5500

// Attributes of the terminal: what a cell needs (-1 where it does not matter), or what the
// terminal holds as far as it is known (-1 unknown).
struct Look {
  int fg;     // 0-15
  int bg;     // 0-7, or 0-15 for a full block in the 256-colour and 24-bit forms
  int blink;  // 1, 0
  int bold;   // 1, 0; the SGR 1 form only
};

// A full block shows no background, so the background can take the block's own colour
// where the form can give it.
bool backgroundCanBe(const TerminalProfile& p, int colour) {
  return colour < 8 || p.colours == ColourForm::TrueColour || p.colours256;
}

// `cell` as the terminal is to show it now (see shownCell).
Look lookOf(const TerminalProfile& p, const Cell& cell) {
  const int bg = (cell.colour >> 4) & 7;
  if (isBlank(cell.ch)) return Look{-1, bg, -1, -1};
  const int fg = cell.colour & 15;
  const int blink = (cell.colour & 128) != 0 ? 1 : 0;
  // A blinking block keeps its background: the terminal shows it when the block is hidden.
  const bool blockTrick = cell.ch == fullBlock && blink == 0 && backgroundCanBe(p, fg);
  const int bold = p.colours == ColourForm::Bold ? (fg >= 8 ? 1 : 0) : -1;
  return Look{fg, blockTrick ? fg : bg, blink, bold};
}

// The cell as the terminal shows it at this moment: with soft blink a blinking character
// is itself or a blank by the blink's phase, with blink off it stands still; the blink bit
// itself is then never sent.
Cell shownCell(const RenderState& state, const Cell& cell) {
  if ((cell.colour & 128) == 0 || state.profile.blink == BlinkForm::Terminal) return cell;
  const auto steady = static_cast<uint8_t>(cell.colour & 0x7F);
  if (state.profile.blink == BlinkForm::Off || state.blinkShown) return Cell{cell.ch, steady};
  return Cell{' ', steady};
}

// Escape sequences are built in a fixed buffer: the renderer runs for every frame and
// must not allocate per cell or per move.
struct ShortText {
  char text[64];   // the longest: blink, 24-bit fg and 24-bit bg parameters
  size_t length = 0;
};

void addChar(ShortText& t, char ch) { t.text[t.length++] = ch; }

void addNumber(ShortText& t, int value) {
  char digits[12];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) t.text[t.length++] = digits[--count];
}

using SgrParams = ShortText;

void addParameter(SgrParams& params, int value) {
  if (params.length > 0) params.text[params.length++] = ';';
  addNumber(params, value);
}

void addTrueColour(SgrParams& params, int selector, uint32_t colour) {
  addParameter(params, selector);
  addParameter(params, 2);
  addParameter(params, static_cast<int>((colour >> 16) & 0xFF));
  addParameter(params, static_cast<int>((colour >> 8) & 0xFF));
  addParameter(params, static_cast<int>(colour & 0xFF));
}

void addOf256(SgrParams& params, int selector, int index) {
  addParameter(params, selector);
  addParameter(params, 5);
  addParameter(params, index);
}

void addForeground(SgrParams& params, const TerminalProfile& p, int fg) {
  if (p.colours == ColourForm::TrueColour) {
    addTrueColour(params, 38, vgaPalette[fg]);
  } else if (fg == brown && p.colours256) {
    addOf256(params, 38, brownOf256);
  } else if (p.colours == ColourForm::Bold || fg < 8) {
    addParameter(params, 30 + swapColourOrder(fg));
  } else {
    addParameter(params, 90 + swapColourOrder(fg));
  }
}

void addBackground(SgrParams& params, const TerminalProfile& p, int bg) {
  if (p.colours == ColourForm::TrueColour) {
    addTrueColour(params, 48, vgaPalette[bg]);
  } else if (bg == brown && p.colours256) {
    addOf256(params, 48, brownOf256);
  } else if (bg < 8) {
    addParameter(params, 40 + swapColourOrder(bg));
  } else {
    addOf256(params, 48, 8 + swapColourOrder(bg));  // a full block's bright background
  }
}

// The SGR that gives `want`, changing only what differs; updates `now`.
void appendSgr(std::string& out, Look& now, const Look& want, const TerminalProfile& p) {
  SgrParams params;
  if (p.colours == ColourForm::Bold) {
    // The PC's ANSI driver knows no SGR 22 or 25: bold and blinking end only with SGR 0,
    // which takes the colours with it.
    if ((want.bold == 0 && now.bold != 0) || (want.blink == 0 && now.blink != 0)) {
      addParameter(params, 0);
      now = Look{-1, -1, 0, 0};
    }
    if (want.blink == 1 && now.blink != 1) addParameter(params, 5);
    if (want.bold == 1 && now.bold != 1) addParameter(params, 1);
    if (want.blink >= 0) now.blink = want.blink;
    if (want.bold >= 0) now.bold = want.bold;
  } else if (want.blink >= 0 && want.blink != now.blink) {
    addParameter(params, want.blink != 0 ? 5 : 25);
    now.blink = want.blink;
  }
  if (want.fg >= 0 && want.fg != now.fg) {
    addForeground(params, p, want.fg);
    now.fg = want.fg;
  }
  if (want.bg != now.bg) {
    addBackground(params, p, want.bg);
    now.bg = want.bg;
  }
  if (params.length == 0) return;
  out += "\x1b[";
  out.append(params.text, params.length);
  out += 'm';
}

// The glyphs' UTF-8 bytes, copied once so the per-cell append is a table lookup.
struct GlyphBytes {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<uint8_t, 256> lengths{};
};

GlyphBytes makeGlyphBytes() {
  GlyphBytes glyphs;
  for (int code = 0; code < 256; ++code) {
    const std::string_view utf8 = glyphUtf8(static_cast<uint8_t>(code));
    for (size_t i = 0; i < utf8.size(); ++i) glyphs.bytes[code][i] = utf8[i];
    glyphs.lengths[code] = static_cast<uint8_t>(utf8.size());
  }
  return glyphs;
}

const GlyphBytes glyphBytes = makeGlyphBytes();

// One cell as shown (see shownCell).
void appendCell(std::string& out, Look& now, const Cell& cell, const TerminalProfile& p) {
  appendSgr(out, now, lookOf(p, cell), p);
  if (p.output == Charset::Cp437) {
    out.push_back(static_cast<char>(cp437WireByte(cell.ch)));
  } else if (glyphBytes.lengths[cell.ch] == 1) {
    out.push_back(glyphBytes.bytes[cell.ch][0]);
  } else {
    out.append(glyphBytes.bytes[cell.ch].data(), glyphBytes.lengths[cell.ch]);
  }
}

// CSI n final, the count left out where it is 1.
ShortText csi(int n, char final) {
  ShortText t;
  addChar(t, '\x1b');
  addChar(t, '[');
  if (n != 1) addNumber(t, n);
  addChar(t, final);
  return t;
}

void keepShorter(ShortText& best, const ShortText& candidate) {
  if (candidate.length < best.length) best = candidate;
}

// The shortest way along a row from `from` (0: unknown) to `column`.
ShortText horizontalMove(int from, int column) {
  ShortText best;
  if (from == column) return best;
  best = csi(column, 'G');  // CHA
  if (column == 1) {
    ShortText cr;
    addChar(cr, '\r');
    keepShorter(best, cr);
  }
  if (from > 0 && column > from) keepShorter(best, csi(column - from, 'C'));  // CUF
  if (from > 0 && column < from) keepShorter(best, csi(from - column, 'D'));  // CUB
  return best;
}

// CUP, or a relative move where that is shorter.
ShortText shortestMove(int fromRow, int fromColumn, int row, int column) {
  ShortText best;
  addChar(best, '\x1b');
  addChar(best, '[');
  if (row != 1 || column != 1) addNumber(best, row);
  if (column != 1) {
    addChar(best, ';');
    addNumber(best, column);
  }
  addChar(best, 'H');
  if (fromRow == 0) return best;
  ShortText candidate;
  if (row > fromRow && row - fromRow <= 3) {
    // Line feeds only go down within the 25 rows, so they never scroll the terminal.
    for (int i = fromRow; i < row; ++i) addChar(candidate, '\n');
  } else if (row > fromRow) {
    candidate = csi(row - fromRow, 'B');
  } else if (row < fromRow) {
    candidate = csi(fromRow - row, 'A');
  }
  const ShortText along = horizontalMove(fromColumn, column);
  if (candidate.length + along.length >= best.length) return best;
  for (size_t i = 0; i < along.length; ++i) addChar(candidate, along.text[i]);
  return candidate;
}

}  // namespace

bool hasBlinkingCharacters(const Screen& screen) {
  for (const auto& row : screen.cells) {
    for (const Cell& cell : row) {
      if ((cell.colour & 128) != 0 && !isBlank(cell.ch)) return true;
    }
  }
  return false;
}

bool looksSame(const Cell& a, const Cell& b) {
  if (isBlank(a.ch) && isBlank(b.ch)) return ((a.colour ^ b.colour) & 0x70) == 0;
  return a == b;
}

std::string cursorMove(int fromRow, int fromColumn, int row, int column) {
  const ShortText move = shortestMove(fromRow, fromColumn, row, column);
  return std::string(move.text, move.length);
}

void invalidateShadow(RenderState& state) { state.shadowValid = false; }

namespace {

// The first frame: the terminal cleared with an explicit black background (erasing takes
// the current background), after which the shadow holds blanks on black. In 24-bit form
// that black is the palette's own, so the cleared areas match the drawn black cells.
void clearTerminal(RenderState& state, std::string& out) {
  out += state.profile.colours == ColourForm::TrueColour ? "\x1b[0;48;2;0;0;0m\x1b[2J" : "\x1b[0;40m\x1b[2J";
  state.fg = -1;
  state.bg = 0;
  state.blink = 0;
  state.bold = 0;
  for (auto& row : state.shadow) row.fill(Cell{' ', 0x07});
  state.shadowValid = true;
  state.cursorRow = 0;
  state.cursorColumn = 0;
}

// Bytes of sending cells [from, to) of a row again, from the attributes `now`.
size_t bridgeCost(const RenderState& state, const Screen& screen, int row, int from, int to, Look now) {
  static std::string bytes;  // reused, so measuring a bridge allocates nothing
  bytes.clear();
  for (int column = from; column < to; ++column) {
    appendCell(bytes, now, shownCell(state, cellAt(screen, row, column)), state.profile);
  }
  return bytes.size();
}

// Takes the cursor to (row, column): a move, or the unchanged cells on the way again.
void reach(RenderState& state, std::string& out, Look& now, const Screen& screen, int row, int column) {
  if (state.cursorRow == row && state.cursorColumn == column) return;
  const ShortText move = shortestMove(state.cursorRow, state.cursorColumn, row, column);
  const int from = state.cursorColumn;
  if (state.cursorRow == row && from > 0 && from < column && column - from <= longestBridge &&
      bridgeCost(state, screen, row, from, column, now) <= move.length) {
    for (int c = from; c < column; ++c) appendCell(out, now, shownCell(state, cellAt(screen, row, c)), state.profile);
  } else {
    out.append(move.text, move.length);
  }
  state.cursorRow = row;
  state.cursorColumn = column;
}

}  // namespace

std::string renderFrame(RenderState& state, const Screen& screen, bool showCursor) {
  std::string body;
  body.reserve(8192);
  if (!state.shadowValid) clearTerminal(state, body);
  Look now{state.fg, state.bg, state.blink, state.bold};
  for (int row = 1; row <= screenRows; ++row) {
    auto& shadowRow = state.shadow[static_cast<size_t>(row - 1)];
    if (shadowRow == screen.cells[static_cast<size_t>(row - 1)]) continue;
    const auto& screenRow = screen.cells[static_cast<size_t>(row - 1)];
    for (int column = 1; column <= screenColumns; ++column) {
      // Runs of identical cells are passed over four at a time.
      while (column + 3 <= screenColumns &&
             std::memcmp(&screenRow[static_cast<size_t>(column - 1)], &shadowRow[static_cast<size_t>(column - 1)],
                         4 * sizeof(Cell)) == 0) {
        column += 4;
      }
      if (column > screenColumns) break;
      // The shadow holds cells as shown, so with soft blink a row with blinking characters
      // never passes the quick comparisons above and lands here.
      const Cell cell = shownCell(state, screenRow[static_cast<size_t>(column - 1)]);
      Cell& shown = shadowRow[static_cast<size_t>(column - 1)];
      if (looksSame(cell, shown)) {
        // A blank that differs only in its invisible foreground: recorded as it now is, so
        // the next frame passes over it in the fast comparison.
        shown = cell;
        continue;
      }
      reach(state, body, now, screen, row, column);
      appendCell(body, now, cell, state.profile);
      shown = cell;
      // Autowrap is off, so after the last column the cursor stays on the row, but where
      // exactly differs between terminals.
      state.cursorColumn = column < screenColumns ? column + 1 : 0;
    }
  }
  state.fg = now.fg;
  state.bg = now.bg;
  state.blink = now.blink;
  state.bold = now.bold;

  std::string out;
  // The cursor is hidden while cells are drawn, so it never flickers across the screen.
  if (state.cursorShown && (!body.empty() || !showCursor)) {
    out += "\x1b[?25l";
    state.cursorShown = false;
  }
  out += body;
  if (showCursor) {
    if (state.cursorRow != screen.row || state.cursorColumn != screen.column) {
      out += cursorMove(state.cursorRow, state.cursorColumn, screen.row, screen.column);
      state.cursorRow = screen.row;
      state.cursorColumn = screen.column;
    }
    if (!state.cursorShown) out += "\x1b[?25h";
    state.cursorShown = true;
  }
  return out;
}

}  // namespace console
