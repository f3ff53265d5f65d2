// The renderer: compares the screen with the shadow of what the terminal shows and sends
// only the cells that look different, row by row, left to right. Between two changed
// cells on a row it either moves the cursor or sends the unchanged cells again, whichever
// takes fewer bytes; colours are sent only where they change, and only the attributes
// that change.
#include "console/renderer.h"

#include "console/cp437.h"

namespace console {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to the ANSI order
// (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int ansiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA text palette, 0xRRGGBB.
constexpr uint32_t vgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Unchanged cells sent again to bridge a gap are worth it only for short gaps.
constexpr int longestBridge = 8;

bool isBlank(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; }

// What a cell needs from the terminal's attributes; -1 where it does not matter.
struct Look {
  int fg;
  int bg;
  int blink;
};

Look lookOf(const Cell& cell) {
  const int bg = (cell.colour >> 4) & 7;
  if (isBlank(cell.ch)) return Look{-1, bg, -1};
  return Look{cell.colour & 15, bg, (cell.colour & 128) != 0 ? 1 : 0};
}

// The terminal's attributes as far as they are known (-1 unknown).
struct Attributes {
  int fg;
  int bg;
  int blink;
};

void addParameter(std::string& params, const std::string& value) {
  if (!params.empty()) params += ';';
  params += value;
}

std::string rgb(uint32_t colour) {
  return std::to_string((colour >> 16) & 0xFF) + ";" + std::to_string((colour >> 8) & 0xFF) + ";" +
         std::to_string(colour & 0xFF);
}

// The SGR that gives `want`, changing only what differs; updates `now`.
void appendSgr(std::string& out, Attributes& now, const Look& want, bool trueColour) {
  std::string params;
  if (want.blink >= 0 && want.blink != now.blink) {
    addParameter(params, want.blink != 0 ? "5" : "25");
    now.blink = want.blink;
  }
  if (want.fg >= 0 && want.fg != now.fg) {
    if (trueColour) {
      addParameter(params, "38;2;" + rgb(vgaPalette[want.fg]));
    } else {
      addParameter(params, std::to_string((want.fg < 8 ? 30 : 90) + ansiOrder[want.fg & 7]));
    }
    now.fg = want.fg;
  }
  if (want.bg != now.bg) {
    addParameter(params, trueColour ? "48;2;" + rgb(vgaPalette[want.bg]) : std::to_string(40 + ansiOrder[want.bg]));
    now.bg = want.bg;
  }
  if (!params.empty()) out += "\x1b[" + params + "m";
}

void appendCell(std::string& out, Attributes& now, const Cell& cell, bool trueColour) {
  appendSgr(out, now, lookOf(cell), trueColour);
  out += glyphUtf8(cell.ch);
}

std::string csi(int n, char final) { return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + final; }

// The shortest way along a row from `from` (0: unknown) to `column`.
std::string horizontalMove(int from, int column) {
  if (from == column) return "";
  std::string best = "\x1b[" + std::to_string(column) + "G";  // CHA
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (column == 1) consider("\r");
  if (from > 0 && column > from) consider(csi(column - from, 'C'));  // CUF
  if (from > 0 && column < from) consider(csi(from - column, 'D'));  // CUB
  return best;
}

}  // namespace

bool looksSame(const Cell& a, const Cell& b) {
  if (isBlank(a.ch) && isBlank(b.ch)) return ((a.colour ^ b.colour) & 0x70) == 0;
  return a == b;
}

std::string cursorMove(int fromRow, int fromColumn, int row, int column) {
  std::string best = row == 1 && column == 1 ? "\x1b[H"
                     : column == 1           ? "\x1b[" + std::to_string(row) + "H"
                                             : "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  if (fromRow == 0) return best;
  std::string vertical;
  if (row > fromRow) {
    // Line feeds only go down within the 25 rows, so they never scroll the terminal.
    vertical = row - fromRow <= 3 ? std::string(static_cast<size_t>(row - fromRow), '\n') : csi(row - fromRow, 'B');
  } else if (row < fromRow) {
    vertical = csi(fromRow - row, 'A');
  }
  std::string candidate = vertical + horizontalMove(fromColumn, column);
  return candidate.size() < best.size() ? candidate : best;
}

void invalidateShadow(RenderState& state) { state.shadowValid = false; }

namespace {

// The first frame: the terminal cleared with an explicit black background (erasing takes
// the current background), after which the shadow holds blanks on black.
void clearTerminal(RenderState& state, std::string& out) {
  out += "\x1b[0;40m\x1b[2J";
  state.fg = -1;
  state.bg = 0;
  state.blink = 0;
  for (auto& row : state.shadow) row.fill(Cell{' ', 0x07});
  state.shadowValid = true;
  state.cursorRow = 0;
  state.cursorColumn = 0;
}

// Bytes of sending cells [from, to) of a row again, from the attributes `now`.
size_t bridgeCost(const Screen& screen, int row, int from, int to, Attributes now, bool trueColour) {
  std::string bytes;
  for (int column = from; column < to; ++column) appendCell(bytes, now, cellAt(screen, row, column), trueColour);
  return bytes.size();
}

// Takes the cursor to (row, column): a move, or the unchanged cells on the way again.
void reach(RenderState& state, std::string& out, Attributes& now, const Screen& screen, int row, int column) {
  if (state.cursorRow == row && state.cursorColumn == column) return;
  const std::string move = cursorMove(state.cursorRow, state.cursorColumn, row, column);
  const int from = state.cursorColumn;
  if (state.cursorRow == row && from > 0 && from < column && column - from <= longestBridge &&
      bridgeCost(screen, row, from, column, now, state.trueColour) <= move.size()) {
    for (int c = from; c < column; ++c) appendCell(out, now, cellAt(screen, row, c), state.trueColour);
  } else {
    out += move;
  }
  state.cursorRow = row;
  state.cursorColumn = column;
}

}  // namespace

std::string renderFrame(RenderState& state, const Screen& screen, bool showCursor) {
  std::string body;
  if (!state.shadowValid) clearTerminal(state, body);
  Attributes now{state.fg, state.bg, state.blink};
  for (int row = 1; row <= screenRows; ++row) {
    auto& shadowRow = state.shadow[static_cast<size_t>(row - 1)];
    for (int column = 1; column <= screenColumns; ++column) {
      const Cell& cell = cellAt(screen, row, column);
      Cell& shown = shadowRow[static_cast<size_t>(column - 1)];
      if (looksSame(cell, shown)) continue;
      reach(state, body, now, screen, row, column);
      appendCell(body, now, cell, state.trueColour);
      shown = cell;
      // Autowrap is off, so after the last column the cursor stays on the row, but where
      // exactly differs between terminals.
      state.cursorColumn = column < screenColumns ? column + 1 : 0;
    }
  }
  state.fg = now.fg;
  state.bg = now.bg;
  state.blink = now.blink;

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
