// The renderer: compares the screen with the shadow of what the terminal shows and sends
// only the cells that look different, row by row, left to right. Between two changed
// cells on a row it either moves the cursor or sends the unchanged cells again, whichever
// takes fewer bytes; colours are sent only where they change, and only the attributes
// that change.
#include "codec/renderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "screen/colours.h"
#include "screen/cp437.h"

namespace codec {

namespace {

// Unchanged cells sent again to bridge a gap are worth it only for short gaps.
constexpr int longestBridge = 8;

constexpr uint8_t fullBlock = 219;

// What a character's cell needs of the attributes: a blank only its background, a full
// block may take its own colour as background, any other character its colours as they
// are. Two cells of one colour byte and one kind need the same attributes.
enum class Kind : uint8_t { Other, Blank, FullBlock };

constexpr std::array<Kind, 256> kinds = [] {
  std::array<Kind, 256> table{};
  table[0] = table[' '] = table[255] = Kind::Blank;
  table[fullBlock] = Kind::FullBlock;
  return table;
}();

bool isBlank(uint8_t ch) { return kinds[ch] == Kind::Blank; }
constexpr int brown = 6;
constexpr int brownOf256 = screen::nearestOf256[brown]; // #AF5F00, beside the VGA brown #AA5500

// Attributes of the terminal: what a cell needs (-1 where it does not matter), or what the
// terminal holds as far as it is known (-1 unknown).
struct Look {
  int fg;     // 0-15
  int bg;     // 0-7, or 0-15 for a full block in the 256-colour and 24-bit forms
  int blink;  // 1, 0
  int bold;   // 1, 0; the SGR 1 form only
  int cellKey = -1;  // the terminal's: the colour byte and kind of the cell it was last set
                     // for (cellKeyOf), -1 for none; a cell of the same key needs no SGR
};

// A full block shows no background, so the background can take the block's own colour
// where the form can give it.
bool backgroundCanBe(const TerminalProfile& p, int colour) {
  return colour < 8 || p.colours == ColourForm::TrueColour || p.colours256;
}

// `cell` as the terminal is to show it now (see shownCell).
Look lookOf(const TerminalProfile& p, const screen::Cell& cell) {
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
screen::Cell shownCell(const RenderState& state, const screen::Cell& cell) {
  if ((cell.colour & 128) == 0 || state.profile.blink == BlinkForm::Terminal) return cell;
  const auto steady = static_cast<uint8_t>(cell.colour & 0x7F);
  if (state.profile.blink == BlinkForm::Off || state.blinkShown) return screen::Cell{cell.ch, steady};
  return screen::Cell{' ', steady};
}

// Escape sequences are built in a fixed buffer: the renderer runs for every frame and
// must not allocate per cell or per move.
struct ShortText {
  char text[64];   // the longest: blink, 24-bit fg and 24-bit bg parameters
  size_t length = 0;
};

void addChar(ShortText& t, char ch) { t.text[t.length++] = ch; }

// The numbers sent are positions, counts and colour parts, all below 1000.
void addNumber(ShortText& t, int value) {
  if (value >= 100) addChar(t, static_cast<char>('0' + value / 100 % 10));
  if (value >= 10) addChar(t, static_cast<char>('0' + value / 10 % 10));
  addChar(t, static_cast<char>('0' + value % 10));
}

size_t digitCount(int value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }

// CSI n final, the count left out where it is 1.
void addCsi(ShortText& t, int n, char final) {
  addChar(t, '\x1b');
  addChar(t, '[');
  if (n != 1) addNumber(t, n);
  addChar(t, final);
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
    addTrueColour(params, 38, screen::vgaPalette[fg]);
  } else if (p.colours == ColourForm::Of256) {
    addOf256(params, 38, screen::nearestOf256[fg]);
  } else if (fg == brown && p.colours256) {
    addOf256(params, 38, brownOf256);
  } else if (p.colours == ColourForm::Bold || fg < 8) {
    addParameter(params, 30 + screen::swapColourOrder(fg));
  } else {
    addParameter(params, 90 + screen::swapColourOrder(fg));
  }
}

void addBackground(SgrParams& params, const TerminalProfile& p, int bg) {
  if (p.colours == ColourForm::TrueColour) {
    addTrueColour(params, 48, screen::vgaPalette[bg]);
  } else if (p.colours == ColourForm::Of256) {
    addOf256(params, 48, screen::nearestOf256[bg]);
  } else if (bg == brown && p.colours256) {
    addOf256(params, 48, brownOf256);
  } else if (bg < 8) {
    addParameter(params, 40 + screen::swapColourOrder(bg));
  } else {
    addOf256(params, 48, 8 + screen::swapColourOrder(bg)); // a full block's bright background
  }
}


// --- the frame's bytes ------------------------------------------------------------------

// A character's bytes on the wire, padded to four so that a cell is one copy of four bytes.
struct Glyph {
  char bytes[4] = {};
  uint8_t length = 0;
};
using GlyphTable = std::array<Glyph, 256>;

// Code page 437 bytes; on a door connection code 255, which a telnet client reads as IAC,
// goes as the blank it looks like, or doubled (IAC IAC) on a telnet connection of our own.
GlyphTable cp437Glyphs(Link link) {
  GlyphTable table;
  for (int code = 0; code < 256; ++code) {
    table[code].bytes[0] = static_cast<char>(screen::cp437WireByte(static_cast<uint8_t>(code)));
    table[code].length = 1;
  }
  if (link == Link::Door) table[255].bytes[0] = ' ';
  if (link == Link::Telnet) table[255] = Glyph{{'\xff', '\xff'}, 2};
  return table;
}

const GlyphTable& glyphTable(const TerminalProfile& profile) {
  static const GlyphTable utf8 = [] {
    GlyphTable table;
    for (int code = 0; code < 256; ++code) {
      const std::string_view bytes = screen::glyphUtf8(static_cast<uint8_t>(code));
      std::memcpy(table[code].bytes, bytes.data(), bytes.size());
      table[code].length = static_cast<uint8_t>(bytes.size());
    }
    return table;
  }();
  static const GlyphTable cp437 = cp437Glyphs(Link::Terminal);
  static const GlyphTable cp437Door = cp437Glyphs(Link::Door);
  static const GlyphTable cp437Telnet = cp437Glyphs(Link::Telnet);
  if (profile.output != Charset::Cp437) return utf8;  // UTF-8 has no byte 255
  return profile.link == Link::Door ? cp437Door : profile.link == Link::Telnet ? cp437Telnet : cp437;
}

// The most bytes one cell can cost: the longest SGR, the longest move, its glyph with the
// copy's padding, and a REP.
constexpr size_t cellBytesLimit = 2 * sizeof(ShortText::text) + 16;

// The frame as it is made. Bytes go through `at` into the state's buffer, which is made to
// hold a whole row's worst case before the row is begun, so a byte costs no check of room.
// With REP, a glyph that repeats the one sent just before is only counted; the count goes
// out as copies or as one REP, whichever is shorter, before any other byte.
struct FrameBytes {
  char* at = nullptr;                // where the next byte goes
  const GlyphTable* glyphs = nullptr;  // the profile's character bytes
  bool canRepeat = false;            // the profile has REP
  bool afterGlyph = false;           // the last bytes sent are `last`'s glyph: REP may follow
  screen::Cell last{};               // the cell whose glyph went last
  int repeats = 0;                   // repeats of `last` counted, not sent yet
};

// Room for `bytes` more in the buffer; grown (rarely: it is kept from frame to frame) by
// doubling.
void makeRoom(std::vector<char>& buffer, FrameBytes& w, size_t bytes) {
  const auto used = static_cast<size_t>(w.at - buffer.data());
  if (buffer.size() - used >= bytes) return;
  buffer.resize(std::max(buffer.size() * 2, used + bytes));
  w.at = buffer.data() + used;
}

void sendRepeats(FrameBytes& w) {
  if (w.repeats == 0) return;
  const Glyph& glyph = (*w.glyphs)[w.last.ch];
  ShortText rep;
  addCsi(rep, w.repeats, 'b');  // REP - ECMA-48 8.3.103
  if (static_cast<size_t>(w.repeats) * glyph.length <= rep.length) {
    for (int i = 0; i < w.repeats; ++i) {
      std::memcpy(w.at, glyph.bytes, sizeof glyph.bytes);
      w.at += glyph.length;
    }
  } else {
    std::memcpy(w.at, rep.text, rep.length);
    w.at += rep.length;
  }
  w.repeats = 0;
}

void sendBytes(FrameBytes& w, const char* bytes, size_t length) {
  sendRepeats(w);
  std::memcpy(w.at, bytes, length);
  w.at += length;
  w.afterGlyph = false;
}

void sendText(FrameBytes& w, const ShortText& text) { sendBytes(w, text.text, text.length); }

void sendGlyph(FrameBytes& w, const screen::Cell& cell) {
  if (w.afterGlyph && cell == w.last) {
    ++w.repeats;
    return;
  }
  sendRepeats(w);
  const Glyph& glyph = (*w.glyphs)[cell.ch];
  std::memcpy(w.at, glyph.bytes, sizeof glyph.bytes);
  w.at += glyph.length;
  w.last = cell;
  w.afterGlyph = w.canRepeat;
}

// The SGR that gives `want`, changing only what differs; updates `now`.
void appendSgr(FrameBytes& w, Look& now, const Look& want, const TerminalProfile& p) {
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
  ShortText sgr;
  addChar(sgr, '\x1b');
  addChar(sgr, '[');
  std::memcpy(sgr.text + sgr.length, params.text, params.length);
  sgr.length += params.length;
  addChar(sgr, 'm');
  sendText(w, sgr);
}

int cellKeyOf(const screen::Cell& cell) { return cell.colour | static_cast<int>(kinds[cell.ch]) << 8; }

// One cell as shown (see shownCell).
void appendCell(FrameBytes& w, Look& now, const screen::Cell& cell, const TerminalProfile& p) {
  const int key = cellKeyOf(cell);
  if (key != now.cellKey) {
    appendSgr(w, now, lookOf(p, cell), p);
    now.cellKey = key;
  }
  sendGlyph(w, cell);
}

// The bytes of CSI n final with the count left out where it is 1 (see csi).
size_t csiLength(int n) { return 3 + (n != 1 ? digitCount(n) : 0); }

// A move along a row: CR, or CSI n with `final`; `final` 0 where the cursor stays.
struct AlongMove {
  char final = 0;
  int n = 0;
  size_t length = 0;
};

// The shortest way along a row from `from` (0: unknown) to `column`. Only lengths are
// compared, so only the move taken is ever written out.
AlongMove horizontalMove(int from, int column) {
  if (from == column) return {};
  AlongMove best{'G', column, csiLength(column)};  // CHA
  if (column == 1) best = {'\r', 0, 1};
  if (from > 0 && column > from && csiLength(column - from) < best.length) {
    best = {'C', column - from, csiLength(column - from)};  // CUF
  }
  if (from > 0 && column < from && csiLength(from - column) < best.length) {
    best = {'D', from - column, csiLength(from - column)};  // CUB
  }
  return best;
}

// CUP, or a relative move where that is shorter.
ShortText shortestMove(int fromRow, int fromColumn, int row, int column) {
  ShortText move;
  const size_t cupLength = 3 + (row != 1 || column != 1 ? digitCount(row) : 0) + (column != 1 ? 1 + digitCount(column) : 0);
  if (fromRow != 0) {
    // Line feeds only go down within the 25 rows, so they never scroll the terminal.
    const bool lineFeeds = row > fromRow && row - fromRow <= 3;
    const size_t upOrDown = row == fromRow ? 0
                            : lineFeeds    ? static_cast<size_t>(row - fromRow)
                            : row > fromRow ? csiLength(row - fromRow)
                                            : csiLength(fromRow - row);
    const AlongMove along = horizontalMove(fromColumn, column);
    if (upOrDown + along.length < cupLength) {
      if (lineFeeds) {
        for (int i = fromRow; i < row; ++i) addChar(move, '\n');
      } else if (row > fromRow) {
        addCsi(move, row - fromRow, 'B');  // CUD
      } else if (row < fromRow) {
        addCsi(move, fromRow - row, 'A');  // CUU
      }
      if (along.final == '\r') {
        addChar(move, '\r');
      } else if (along.final != 0) {
        addCsi(move, along.n, along.final);
      }
      return move;
    }
  }
  addChar(move, '\x1b');  // CUP
  addChar(move, '[');
  if (row != 1 || column != 1) addNumber(move, row);
  if (column != 1) {
    addChar(move, ';');
    addNumber(move, column);
  }
  addChar(move, 'H');
  return move;
}

}  // namespace

bool hasBlinkingCharacters(const screen::Screen& screen) {
  for (const auto& row : screen.cells) {
    for (const screen::Cell& cell : row) {
      if ((cell.colour & 128) != 0 && !isBlank(cell.ch)) return true;
    }
  }
  return false;
}

bool looksSame(const screen::Cell& a, const screen::Cell& b) {
  if (isBlank(a.ch) && isBlank(b.ch)) return ((a.colour ^ b.colour) & 0x70) == 0;
  return a == b;
}

std::string colourSgr(const TerminalProfile& profile, int fg, int bg) {
  SgrParams params;
  addParameter(params, 0);
  addForeground(params, profile, fg);
  addBackground(params, profile, bg);
  return "\x1b[" + std::string(params.text, params.length) + "m";
}

std::string cursorMove(int fromRow, int fromColumn, int row, int column) {
  const ShortText move = shortestMove(fromRow, fromColumn, row, column);
  return std::string(move.text, move.length);
}

void invalidateShadow(RenderState& state) { state.shadowValid = false; }

namespace {

// The first frame: the terminal cleared with an explicit black background (erasing takes
// the current background), after which the shadow holds blanks on black. In the 24-bit
// and 256-colour forms that black is the form's own, so the cleared areas match the drawn
// black cells whatever the user's palette makes of colour 0.
void clearTerminal(RenderState& state, FrameBytes& w) {
  const ColourForm form = state.profile.colours;
  const std::string_view clear = form == ColourForm::TrueColour ? "\x1b[0;48;2;0;0;0m\x1b[2J"
                                 : form == ColourForm::Of256    ? "\x1b[0;48;5;16m\x1b[2J"
                                                                : "\x1b[0;40m\x1b[2J";
  sendBytes(w, clear.data(), clear.size());
  state.fg = -1;
  state.bg = 0;
  state.blink = 0;
  state.bold = 0;
  for (auto& row : state.shadow) row.fill(screen::Cell{' ', 0x07});
  state.shadowValid = true;
  state.cursorRow = 0;
  state.cursorColumn = 0;
}

// Bytes of sending cells [from, to) of a row again, from the attributes `now` (without
// REP, which could only make them fewer).
size_t bridgeCost(const RenderState& state, const screen::Screen& screen, int row, int from, int to, Look now) {
  char bytes[longestBridge * cellBytesLimit];
  FrameBytes trial;
  trial.at = bytes;
  trial.glyphs = &glyphTable(state.profile);
  for (int column = from; column < to; ++column) {
    appendCell(trial, now, shownCell(state, cellAt(screen, row, column)), state.profile);
  }
  return static_cast<size_t>(trial.at - bytes);
}

// Whether cells [from, to) of a row all look as `cell` does, as shown.
bool allLookAs(const RenderState& state, const screen::Screen& screen, int row, int from, int to, const screen::Cell& cell) {
  for (int column = from; column < to; ++column) {
    if (!looksSame(shownCell(state, cellAt(screen, row, column)), cell)) return false;
  }
  return true;
}

// Takes the cursor to (row, column): a move, or the unchanged cells on the way again. Cells
// that repeat the glyph just sent cost a REP's count at most, never more than a move.
void reach(RenderState& state, FrameBytes& w, Look& now, const screen::Screen& screen, int row, int column) {
  if (state.cursorRow == row && state.cursorColumn == column) return;
  const int from = state.cursorColumn;
  const bool along = state.cursorRow == row && from > 0 && from < column;
  if (along && w.afterGlyph && allLookAs(state, screen, row, from, column, w.last)) {
    w.repeats += column - from;
  } else {
    const ShortText move = shortestMove(state.cursorRow, state.cursorColumn, row, column);
    if (along && column - from <= longestBridge && bridgeCost(state, screen, row, from, column, now) <= move.length) {
      for (int c = from; c < column; ++c) appendCell(w, now, shownCell(state, cellAt(screen, row, c)), state.profile);
    } else {
      sendText(w, move);
    }
  }
  state.cursorRow = row;
  state.cursorColumn = column;
}

// The first column from `column` on where the screen and the shadow differ (past the last
// column where they do not), found four cells at a time. A cell equal to the shadow is as
// shown already: only SGR 5 blinking keeps the blink bit in the shadow, and it shows cells
// as they are.
int firstDifference(const std::array<screen::Cell, screen::screenColumns>& screenRow, const std::array<screen::Cell, screen::screenColumns>& shadowRow,
                    int column) {
  static_assert(sizeof(screen::Cell) == 2);
  for (; column + 3 <= screen::screenColumns; column += 4) {
    uint64_t cells = 0;
    uint64_t shown = 0;
    std::memcpy(&cells, &screenRow[static_cast<size_t>(column - 1)], sizeof cells);
    std::memcpy(&shown, &shadowRow[static_cast<size_t>(column - 1)], sizeof shown);
    const uint64_t differ = cells ^ shown;
    if (differ == 0) continue;
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
    return column + bit / 16;
  }
  while (column <= screen::screenColumns && screenRow[static_cast<size_t>(column - 1)] == shadowRow[static_cast<size_t>(column - 1)]) {
    ++column;
  }
  return column;
}

// Whether the cell after one just sent goes with it: the same colour byte and kind (so the
// same attributes), and not shown already.
bool continuesRun(const screen::Cell& next, const screen::Cell& shown, const screen::Cell& sent, Kind kind) {
  if (next.colour != sent.colour || kinds[next.ch] != kind || next == shown) return false;
  return kind != Kind::Blank || kinds[shown.ch] != Kind::Blank || ((next.colour ^ shown.colour) & 0x70) != 0;
}

// The changed cells after the one just sent at `column` that share its colour byte and its
// kind: they need no SGR and no move, only their glyphs. Their colour byte is the sent
// cell's, which is as shown, so with soft blink or blink off it has no blink bit and the
// cells are as shown too. Returns the column of the last cell sent.
int sendRun(FrameBytes& w, const std::array<screen::Cell, screen::screenColumns>& screenRow, std::array<screen::Cell, screen::screenColumns>& shadowRow,
            int column, const screen::Cell& sent) {
  const Kind kind = kinds[sent.ch];
  // From here `column` is the index of the next cell, one less than its column.
  if (w.canRepeat) {
    for (; column < screen::screenColumns; ++column) {
      const screen::Cell next = screenRow[static_cast<size_t>(column)];
      screen::Cell& shown = shadowRow[static_cast<size_t>(column)];
      if (!continuesRun(next, shown, sent, kind)) break;
      sendGlyph(w, next);
      shown = next;
    }
    return column;
  }
  // The common case, kept to a handful of instructions a cell: the pointer in a register.
  const GlyphTable& glyphs = *w.glyphs;
  char* at = w.at;
  for (; column < screen::screenColumns; ++column) {
    const screen::Cell next = screenRow[static_cast<size_t>(column)];
    screen::Cell& shown = shadowRow[static_cast<size_t>(column)];
    if (!continuesRun(next, shown, sent, kind)) break;
    std::memcpy(at, glyphs[next.ch].bytes, sizeof(Glyph::bytes));
    at += glyphs[next.ch].length;
    shown = next;
  }
  w.at = at;
  return column;
}

// The changed cells of one row. After a cell is sent, the changed cells that follow it in
// the same colours and of the same kind need no SGR and no move: their glyphs alone go,
// the common case of a picture's run of one colour.
void renderRow(RenderState& state, FrameBytes& w, Look& now, const screen::Screen& screen, int row) {
  auto& shadowRow = state.shadow[static_cast<size_t>(row - 1)];
  const auto& screenRow = screen.cells[static_cast<size_t>(row - 1)];
  for (int column = 1; column <= screen::screenColumns; ++column) {
    // The shadow holds cells as shown, so with soft blink a row with blinking characters
    // never passes the quick comparison and lands here.
    column = firstDifference(screenRow, shadowRow, column);
    if (column > screen::screenColumns) break;
    screen::Cell& shown = shadowRow[static_cast<size_t>(column - 1)];
    const screen::Cell cell = shownCell(state, screenRow[static_cast<size_t>(column - 1)]);
    if (looksSame(cell, shown)) {
      // A blank that differs only in its invisible foreground: recorded as it now is, so
      // the next frame passes over it in the fast comparison.
      shown = cell;
      continue;
    }
    reach(state, w, now, screen, row, column);
    appendCell(w, now, cell, state.profile);
    shown = cell;
    column = sendRun(w, screenRow, shadowRow, column, cell);
    // Autowrap is off, so after the last column the cursor stays on the row, but where
    // exactly differs between terminals.
    state.cursorColumn = column < screen::screenColumns ? column + 1 : 0;
  }
}

}  // namespace

std::string renderFrame(RenderState& state, const screen::Screen& screen, bool showCursor) {
  FrameBytes w;
  w.at = state.frameBytes.data();
  w.glyphs = &glyphTable(state.profile);
  w.canRepeat = state.profile.repeatCharacter;
  makeRoom(state.frameBytes, w, cellBytesLimit);
  if (!state.shadowValid) clearTerminal(state, w);
  Look now{state.fg, state.bg, state.blink, state.bold};
  for (int row = 1; row <= screen::screenRows; ++row) {
    const auto& shadowRow = state.shadow[static_cast<size_t>(row - 1)];
    if (std::memcmp(shadowRow.data(), screen.cells[static_cast<size_t>(row - 1)].data(), sizeof shadowRow) == 0) continue;
    makeRoom(state.frameBytes, w, screen::screenColumns * cellBytesLimit);
    renderRow(state, w, now, screen, row);
  }
  sendRepeats(w);
  state.fg = now.fg;
  state.bg = now.bg;
  state.blink = now.blink;
  state.bold = now.bold;

  const auto bodyLength = static_cast<size_t>(w.at - state.frameBytes.data());
  std::string out;
  out.reserve(bodyLength + 32);
  // The cursor is hidden while cells are drawn, so it never flickers across the screen.
  if (state.cursorShown && (bodyLength > 0 || !showCursor)) {
    out += "\x1b[?25l";
    state.cursorShown = false;
  }
  out.append(state.frameBytes.data(), bodyLength);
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

}  // namespace codec
