// Room pictures drawn into the screen's cells, as the PC console with its ANSI driver
// showed a file typed to it. Bytes go in, cells change; nothing here reads the terminal.
//
// The parser follows the DEC parser state machine (states ground, escape, csi entry, csi
// param, csi intermediate, csi ignore) with these departures, all from the PC console:
//   - Bytes are code page 437 characters. In ground every byte is a character except BEL,
//     BS, TAB, LF, CR and ESC; the other C0 codes and 127 are drawn as their glyphs.
//   - The first SUB (Ctrl-Z, 26) ends the picture wherever it stands, so a SAUCE record
//     behind it is never drawn.
//   - Only CSI sequences exist: an ESC followed by anything but "[" is dropped and the byte
//     after it is handled in ground. A byte that cannot continue a CSI sequence (a control
//     code, ESC, 127 or a byte of 128 and up) drops the unfinished sequence and is then
//     handled in ground. A picture that ends inside a sequence drops it.
//   - A character written into column 80 wraps at once (no pending wrap as on a VT100):
//     the cursor goes to column 1 of the next row, scrolling on row 25. Rows scrolled in
//     are blank in the picture's colour, as are the cells that ED and EL clear.
//
// Understood: CUU A, CUD B, CUF C, CUB D (default 1, stopping at the edges), CUP H and
// HVP f (0 counts as 1, clamped to the screen), ED J (any parameter: the whole screen,
// cursor home), EL K (any parameter: cursor to the end of its row, cursor stays), the
// private save and restore of one position s and u (1,1 until saved), SGR m (on a PC
// colour byte, table below), and private mode 7 with "?" or "=" (h: wrap at column 80,
// l: column 80 is overwritten in place). Every other complete sequence is skipped whole and
// counted, so a check can tell the operator what a picture asks for in vain.
//
// Limits: 16 parameters (more are ignored), each capped at 9999; 16 bells per picture;
// a picture file is drawn up to pictureSizeLimit bytes, then a note on row 25 says it was
// cut off.
#include "screen/ansi_picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "screen/colours.h"

namespace screen {

namespace {

constexpr int maxParams = pictureMaxParams;
constexpr int paramCap = 9999;        // larger than any meaningful row, column or count
constexpr int maxBells = 16;          // a picture full of BEL codes rings this often
constexpr uint8_t startColour = 0x07; // light grey on black, at the start of each picture

// --- the state machine as data ----------------------------------------------------------

using State = PictureParserState;
constexpr int stateCount = 6;

enum class Action : uint8_t {
  Print,     // draw the byte as a character
  Execute,   // a control code the PC console acts on
  None,      // change state only
  Clear,     // a new sequence begins: forget parameters and markers
  Param,     // a digit or ";"
  Marker,    // a private marker "<", "=", ">", "?" at the start of the parameters
  Collect,   // an intermediate byte
  Ignore,    // a byte of a sequence that will be skipped
  Dispatch,  // the final byte of a sequence
  Skip,      // the final byte of a sequence that is skipped whole
  Reground,  // the sequence is dropped; the byte is handled again in ground
};

struct Transition {
  State from;
  uint8_t first;
  uint8_t last;
  Action action;
  State to;
};

// Later rows override earlier ones for the same bytes, so each state starts with its
// catch-all.
constexpr Transition transitions[] = {
    {State::Ground, 0x00, 0xFF, Action::Print, State::Ground},
    {State::Ground, 0x07, 0x0A, Action::Execute, State::Ground},  // BEL BS HT LF
    {State::Ground, 0x0D, 0x0D, Action::Execute, State::Ground},  // CR
    {State::Ground, 0x1B, 0x1B, Action::None, State::Escape},

    {State::Escape, 0x00, 0xFF, Action::Reground, State::Ground},
    {State::Escape, '[', '[', Action::Clear, State::CsiEntry},

    {State::CsiEntry, 0x00, 0xFF, Action::Reground, State::Ground},
    {State::CsiEntry, 0x20, 0x2F, Action::Collect, State::CsiIntermediate},
    {State::CsiEntry, 0x30, 0x39, Action::Param, State::CsiParam},
    {State::CsiEntry, 0x3A, 0x3A, Action::Ignore, State::CsiIgnore},
    {State::CsiEntry, 0x3B, 0x3B, Action::Param, State::CsiParam},
    {State::CsiEntry, 0x3C, 0x3F, Action::Marker, State::CsiParam},
    {State::CsiEntry, 0x40, 0x7E, Action::Dispatch, State::Ground},

    {State::CsiParam, 0x00, 0xFF, Action::Reground, State::Ground},
    {State::CsiParam, 0x20, 0x2F, Action::Collect, State::CsiIntermediate},
    {State::CsiParam, 0x30, 0x39, Action::Param, State::CsiParam},
    {State::CsiParam, 0x3A, 0x3A, Action::Ignore, State::CsiIgnore},
    {State::CsiParam, 0x3B, 0x3B, Action::Param, State::CsiParam},
    {State::CsiParam, 0x3C, 0x3F, Action::Ignore, State::CsiIgnore},
    {State::CsiParam, 0x40, 0x7E, Action::Dispatch, State::Ground},

    {State::CsiIntermediate, 0x00, 0xFF, Action::Reground, State::Ground},
    {State::CsiIntermediate, 0x20, 0x2F, Action::Collect, State::CsiIntermediate},
    {State::CsiIntermediate, 0x30, 0x3F, Action::Ignore, State::CsiIgnore},
    {State::CsiIntermediate, 0x40, 0x7E, Action::Dispatch, State::Ground},

    {State::CsiIgnore, 0x00, 0xFF, Action::Reground, State::Ground},
    {State::CsiIgnore, 0x20, 0x3F, Action::Ignore, State::CsiIgnore},
    {State::CsiIgnore, 0x40, 0x7E, Action::Skip, State::Ground},
};

struct Step {
  Action action = Action::Print;
  State to = State::Ground;
  bool operator==(const Step&) const = default;
};
using StepTable = std::array<std::array<Step, 256>, stateCount>;

constexpr StepTable buildSteps() {
  StepTable table{};
  for (const Transition& t : transitions) {
    for (int byte = t.first; byte <= t.last; ++byte) {
      table[static_cast<int>(t.from)][byte] = Step{t.action, t.to};
    }
  }
  return table;
}

constexpr StepTable steps = buildSteps();

// --- the picture's own state ------------------------------------------------------------

using Picture = PictureState;

int param(const Picture& p, int index, int fallback) {
  if (index >= std::min(p.paramCount, maxParams)) return fallback;
  return p.params[index];
}

// A count parameter: missing or 0 means 1.
int countParam(const Picture& p, int index) { return std::max(1, param(p, index, 1)); }

// --- the rows while a picture is drawn ----------------------------------------------------
// A long picture scrolls on nearly every line. Rather than move 24 rows each time, the
// interpreter uses the screen's rows as a ring while it draws the bytes at hand: row r is
// cells[(topRow + r - 1) mod 25], and a scroll blanks the top row and makes the next one
// the top. feedPictureBytes puts the rows back in order before it returns, so the ring is
// never seen outside it.

std::array<Cell, screenColumns>& screenRow(Screen& s, const Picture& p, int row) {
  const int index = p.topRow + row - 1;
  return s.cells[index < screenRows ? index : index - screenRows];
}

void lineFeed(Screen& s, Picture& p) {
  if (s.row < screenRows) {
    ++s.row;
    return;
  }
  s.cells[p.topRow].fill(Cell{' ', p.colour});
  p.topRow = p.topRow + 1 < screenRows ? p.topRow + 1 : 0;
  ++s.scrolls;
}

void putRowsInOrder(Screen& s, Picture& p) {
  std::rotate(s.cells.begin(), s.cells.begin() + p.topRow, s.cells.end());
  p.topRow = 0;
}

void drawCharacter(Screen& s, Picture& p, uint8_t ch) {
  screenRow(s, p, s.row)[s.column - 1] = Cell{ch, p.colour};
  if (s.column < screenColumns) {
    ++s.column;
  } else if (p.wrap) {
    s.column = 1;
    lineFeed(s, p);
  }
}

void executeControl(Screen& s, Picture& p, uint8_t code) {
  switch (code) {
    case 0x07:  // BEL: counted here, rung by the console once the bytes are drawn
      if (p.bells < maxBells) ++p.bells;
      break;
    case 0x08:  // BS: one column left, nothing erased
      if (s.column > 1) --s.column;
      break;
    case 0x09:  // HT: blanks up to the next column after a multiple of 8
      do {
        const int before = s.column;
        drawCharacter(s, p, ' ');
        if (s.column == before) break;  // column 80 without wrap: nowhere further to go
      } while ((s.column - 1) % 8 != 0);
      break;
    case 0x0A:  // LF: one row down, same column
      lineFeed(s, p);
      break;
    case 0x0D:  // CR
      s.column = 1;
      break;
    default:
      break;
  }
}

// What one SGR parameter does to the colour byte: colour = (colour & keep) | set.
struct ColourChange {
  uint8_t keep = 0xFF;
  uint8_t set = 0;
};

constexpr ColourChange colourChange(int n) {
  const auto fg = [](int colour) { return ColourChange{0xF8, static_cast<uint8_t>(swapColourOrder(colour))}; };
  const auto bg = [](int colour) { return ColourChange{0x8F, static_cast<uint8_t>(swapColourOrder(colour) << 4)}; };
  if (n == 0) return {0x00, startColour};
  if (n == 1) return {0xFF, 0x08};              // bright foreground
  if (n == 4) return {0xF8, 0x01};              // underline shows as blue
  if (n == 5) return {0xFF, 0x80};              // blink
  if (n == 7) return {0x88, 0x70};              // reverse: black on grey
  if (n == 8) return {0x88, 0x00};              // concealed: black on black
  if (n == 22) return {0xF7, 0x00};
  if (n == 25) return {0x7F, 0x00};
  if (n >= 30 && n <= 37) return fg(n - 30);
  if (n == 39) return fg(7);
  if (n >= 40 && n <= 47) return bg(n - 40);
  if (n == 49) return bg(0);
  return {};                                    // every other parameter changes nothing
}

constexpr int colourChangeCount = 50;  // the parameters past 49 change nothing

constexpr std::array<ColourChange, colourChangeCount> buildColourChanges() {
  std::array<ColourChange, colourChangeCount> changes{};
  for (int n = 0; n < colourChangeCount; ++n) changes[n] = colourChange(n);
  return changes;
}

constexpr std::array<ColourChange, colourChangeCount> colourChanges = buildColourChanges();

void selectGraphicRendition(Picture& p) {
  const int count = std::max(1, std::min(p.paramCount, maxParams));
  for (int i = 0; i < count; ++i) {
    const int n = param(p, i, 0);
    if (n >= colourChangeCount) continue;
    p.colour = static_cast<uint8_t>((p.colour & colourChanges[n].keep) | colourChanges[n].set);
  }
}

void setPrivateMode(Picture& p, bool on) {
  bool understood = false;
  if (p.marker == '?' || p.marker == '=') {
    const int count = std::min(p.paramCount, maxParams);
    for (int i = 0; i < count; ++i) {
      if (p.params[i] == 7) {
        p.wrap = on;
        understood = true;
      }
    }
  }
  if (!understood) ++p.skippedSequences;
}

void clearCellsTo(Screen& s, const Picture& p, int row, int fromColumn) {
  auto& cells = screenRow(s, p, row);
  std::fill(cells.begin() + (fromColumn - 1), cells.end(), Cell{' ', p.colour});
}

void dispatchSequence(Picture& p, Screen& s, uint8_t final) {
  // No sequence with intermediates is understood, nor a private one but mode 7.
  if (p.intermediate || (p.marker != 0 && final != 'h' && final != 'l')) {
    ++p.skippedSequences;
    return;
  }
  switch (final) {
    case 'A':  // CUU - ECMA-48 8.3.22
      s.row = std::max(1, s.row - countParam(p, 0));
      break;
    case 'B':  // CUD - ECMA-48 8.3.19
      s.row = std::min(screenRows, s.row + countParam(p, 0));
      break;
    case 'C':  // CUF - ECMA-48 8.3.20
      s.column = std::min(screenColumns, s.column + countParam(p, 0));
      break;
    case 'D':  // CUB - ECMA-48 8.3.18
      s.column = std::max(1, s.column - countParam(p, 0));
      break;
    case 'H':  // CUP - ECMA-48 8.3.21
    case 'f':  // HVP - ECMA-48 8.3.63
      s.row = std::min(screenRows, countParam(p, 0));
      s.column = std::min(screenColumns, countParam(p, 1));
      break;
    case 'J':  // ED - ECMA-48 8.3.39: the PC driver clears the whole screen for any parameter
      for (int row = 1; row <= screenRows; ++row) clearCellsTo(s, p, row, 1);
      s.row = 1;
      s.column = 1;
      break;
    case 'K':  // EL - ECMA-48 8.3.41: cursor to the end of its row
      clearCellsTo(s, p, s.row, s.column);
      break;
    case 'm':  // SGR - ECMA-48 8.3.117
      selectGraphicRendition(p);
      break;
    case 'h':  // SM - ECMA-48 8.3.125, private mode 7: wrap at column 80
      setPrivateMode(p, true);
      break;
    case 'l':  // RM - ECMA-48 8.3.106, private mode 7 off: column 80 overwritten in place
      setPrivateMode(p, false);
      break;
    case 's':  // save cursor position (private use)
      p.savedRow = s.row;
      p.savedColumn = s.column;
      break;
    case 'u':  // restore cursor position (private use)
      s.row = p.savedRow;
      s.column = p.savedColumn;
      break;
    default:  // every other sequence is skipped whole
      ++p.skippedSequences;
      break;
  }
}

// --- parameters ----------------------------------------------------------------------------
// Only the parameters begun hold values (the first paramCount of them, at most maxParams):
// each is set to 0 as it begins, so a new sequence need not clear all sixteen.

void addParamByte(Picture& p, uint8_t byte) {
  if (p.paramCount == 0) {
    p.paramCount = 1;
    p.params[0] = 0;
  }
  if (byte == ';') {
    if (p.paramCount <= maxParams) ++p.paramCount;
    if (p.paramCount <= maxParams) p.params[p.paramCount - 1] = 0;
    return;
  }
  if (p.paramCount > maxParams) return;
  int& value = p.params[p.paramCount - 1];
  value = std::min(paramCap, value * 10 + (byte - '0'));
}

void clearSequence(Picture& p) {
  p.paramCount = 0;
  p.marker = 0;
  p.intermediate = false;
}

// --- the quick path ----------------------------------------------------------------------
// Most of a picture takes two paths through the table: characters in ground, and the
// sequence ESC "[", perhaps a private marker, digits and semicolons, a final byte. The
// machine walks these paths without looking up each byte. The byte classes of the walk are
// read off the table, and the checks below prove that each byte of a class takes in the
// table the very step the walk takes for it: the walk is the table's own path, not a
// second parser. A byte off the path ends the walk in the state the table would be in, and
// the table goes on from there. Fed a byte at a time, the table takes every sequence, and
// every character goes through drawCharacter.

// The bytes that take `step` from `state`.
constexpr std::array<bool, 256> bytesTaking(State state, Step step) {
  std::array<bool, 256> bytes{};
  for (int byte = 0; byte < 256; ++byte) bytes[byte] = steps[static_cast<int>(state)][byte] == step;
  return bytes;
}

constexpr std::array<bool, 256> textBytes = bytesTaking(State::Ground, {Action::Print, State::Ground});
constexpr std::array<bool, 256> markerBytes = bytesTaking(State::CsiEntry, {Action::Marker, State::CsiParam});
constexpr std::array<bool, 256> paramBytes = bytesTaking(State::CsiParam, {Action::Param, State::CsiParam});
constexpr std::array<bool, 256> finalBytes = bytesTaking(State::CsiParam, {Action::Dispatch, State::Ground});

static_assert(steps[static_cast<int>(State::Ground)][0x1B] == Step{Action::None, State::Escape});
static_assert(steps[static_cast<int>(State::Escape)]['['] == Step{Action::Clear, State::CsiEntry});
// Parameter and final bytes take the same steps from csi entry as from csi param.
static_assert(bytesTaking(State::CsiEntry, {Action::Param, State::CsiParam}) == paramBytes);
static_assert(bytesTaking(State::CsiEntry, {Action::Dispatch, State::Ground}) == finalBytes);

// The parameter bytes are the digits and ";", as addParamByte and the walk read them.
constexpr bool digitsAndSemicolon(const std::array<bool, 256>& bytes) {
  for (int byte = 0; byte < 256; ++byte) {
    if (bytes[byte] != ((byte >= '0' && byte <= '9') || byte == ';')) return false;
  }
  return true;
}
static_assert(digitsAndSemicolon(paramBytes));

// --- characters eight at a time --------------------------------------------------------
// The runs of characters between sequences are short and of every length, so a loop that
// stops at the first byte that is no character mispredicts its end on nearly every run.
// Eight bytes are taken at once instead, where they fit before column 80: every byte from
// 0x1C up is a character (checked below), so a few word operations find how many of the
// eight open with characters, and those go into their cells, the cells after them keeping
// what they hold, with no branch per byte. What stops the eight goes the byte-wise way.

constexpr bool charactersFrom(int first) {
  for (int byte = first; byte < 256; ++byte) {
    if (!textBytes[byte]) return false;
  }
  return true;
}
static_assert(charactersFrom(0x1C));
static_assert(sizeof(Cell) == 2);

// Four characters as four cells of a little-endian word, each in the low byte of its cell.
uint64_t cellsOf(uint32_t characters) {
  uint64_t word = characters;
  word = (word | word << 16) & 0x0000FFFF0000FFFFULL;
  return (word | word << 8) & 0x00FF00FF00FF00FFULL;
}

// The first `count` (0-4) cells of a word of four.
uint64_t firstCells(int count) { return count >= 4 ? ~0ULL : (1ULL << (16 * count)) - 1; }

// The characters that open bytes[0..7], drawn into cells[0..7] in `colour`. Returns how
// many there were.
int drawEight(Cell* cells, const uint8_t* bytes, uint8_t colour) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  // A byte is below 0x1C when neither its own top bit nor that of (byte | 0x80) - 0x1C is
  // set; that subtraction never borrows from the next byte.
  constexpr uint64_t tops = 0x8080808080808080ULL;
  const uint64_t below = ~(word | ((word | tops) - 0x1C1C1C1C1C1C1C1CULL)) & tops;
  const int count = below == 0 ? 8 : std::countr_zero(below) / 8;
  const uint64_t colours = colour * 0x0100010001000100ULL;
  for (int half = 0; half < 2; ++half) {
    void* const four = cells + 4 * half;
    uint64_t old;
    std::memcpy(&old, four, 8);
    const uint64_t fresh = cellsOf(static_cast<uint32_t>(word >> (32 * half))) | colours;
    const uint64_t drawn = firstCells(std::clamp(count - 4 * half, 0, 4));
    const uint64_t merged = (fresh & drawn) | (old & ~drawn);
    std::memcpy(four, &merged, 8);
  }
  return count;
}

// The characters from bytes[i] on, as drawCharacter draws each. Returns the index of the
// first byte that is no character.
size_t drawText(Screen& s, Picture& p, const uint8_t* bytes, size_t i, size_t length) {
  for (;;) {
    if constexpr (std::endian::native == std::endian::little) {
      const uint8_t colour = p.colour;
      while (i + 8 <= length && s.column + 8 <= screenColumns) {
        const int count = drawEight(&screenRow(s, p, s.row)[s.column - 1], bytes + i, colour);
        i += static_cast<size_t>(count);
        s.column += count;
        if (count < 8) break;
      }
    }
    if (i == length || !textBytes[bytes[i]]) return i;
    drawCharacter(s, p, bytes[i++]);
  }
}

// The sequence that starts with the ESC in bytes[i], walked as far as it keeps to the path,
// the parameter being read held in a local until its ";" or the final byte (addParamByte's
// rules). Returns the index of the first byte not walked, with `state` where the table
// would have it.
size_t walkSequence(Screen& s, Picture& p, State& state, const uint8_t* bytes, size_t i, size_t length) {
  state = State::Escape;
  if (++i == length || bytes[i] != '[') return i;
  clearSequence(p);
  state = State::CsiEntry;
  if (++i == length) return i;
  if (markerBytes[bytes[i]]) {
    p.marker = bytes[i++];
    state = State::CsiParam;
  }
  if (i < length && paramBytes[bytes[i]]) {
    state = State::CsiParam;
    int count = 1;
    int value = 0;
    for (; i < length && paramBytes[bytes[i]]; ++i) {
      if (bytes[i] != ';') {
        value = std::min(paramCap, value * 10 + (bytes[i] - '0'));
      } else if (count <= maxParams) {
        p.params[count - 1] = value;
        ++count;
        value = 0;
      }
    }
    if (count <= maxParams) p.params[count - 1] = value;
    p.paramCount = count;
  }
  if (i == length || !finalBytes[bytes[i]]) return i;
  state = State::Ground;
  // SGR, nine sequences in ten in real pictures, goes to its rule without the dispatch (a
  // walked sequence has no intermediates).
  if (bytes[i] == 'm' && p.marker == 0) {
    selectGraphicRendition(p);
  } else {
    dispatchSequence(p, s, bytes[i]);
  }
  return i + 1;
}

// Feeds bytes that hold no SUB through the state machine: the quick path where it goes,
// one step of the table for every other byte.
void feedPicture(Screen& s, Picture& p, const uint8_t* bytes, size_t length) {
  State state = p.state;
  size_t i = 0;
  while (i < length) {
    if (state == State::Ground) {
      i = drawText(s, p, bytes, i, length);
      if (i == length) break;
      if (bytes[i] == 0x1B) {
        i = walkSequence(s, p, state, bytes, i, length);
        continue;
      }
    }
    const uint8_t byte = bytes[i++];
    Step step = steps[static_cast<int>(state)][byte];
    if (step.action == Action::Reground) step = steps[static_cast<int>(State::Ground)][byte];
    state = step.to;
    switch (step.action) {
      case Action::Print: drawCharacter(s, p, byte); break;
      case Action::Execute: executeControl(s, p, byte); break;
      case Action::Clear: clearSequence(p); break;
      case Action::Param: addParamByte(p, byte); break;
      case Action::Marker: p.marker = byte; break;
      case Action::Collect: p.intermediate = true; break;
      case Action::Dispatch: dispatchSequence(p, s, byte); break;
      case Action::Skip: ++p.skippedSequences; break;
      case Action::None:
      case Action::Ignore:
      case Action::Reground: break;
    }
  }
  p.state = state;
}

}  // namespace

// The picture starts at the cursor. A character left in column 80 by the console's own
// writing moves the cursor on first, as the console would for the next one.
PictureState beginPicture(Screen& s) {
  if (s.pendingWrap) lineEnd(s);
  return PictureState{};
}

bool feedPictureBytes(Screen& s, PictureState& p, std::string_view bytes) {
  if (p.ended) return true;
  const void* sub = std::memchr(bytes.data(), 26, bytes.size());
  const size_t upTo = sub == nullptr ? bytes.size() : static_cast<size_t>(static_cast<const char*>(sub) - bytes.data());
  feedPicture(s, p, reinterpret_cast<const uint8_t*>(bytes.data()), upTo);
  putRowsInOrder(s, p);
  p.ended = sub != nullptr;
  return p.ended;
}

void endPicture(Screen& s, PictureState&) { s.pendingWrap = false; }

}  // namespace screen
