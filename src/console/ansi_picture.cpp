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
// l: column 80 is overwritten in place). Every other complete sequence is skipped whole.
//
// Limits: 16 parameters (more are ignored), each capped at 9999; 16 bells per picture;
// a picture file is drawn up to pictureSizeLimit bytes, then a note on row 25 says it was
// cut off.
#include "console/ansi_picture.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/colours.h"

namespace console {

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
    {State::CsiIgnore, 0x40, 0x7E, Action::None, State::Ground},
};

struct Step {
  Action action = Action::Print;
  State to = State::Ground;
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

void lineFeed(Screen& s, const Picture& p) {
  if (s.row < screenRows) {
    ++s.row;
  } else {
    scrollUp(s, p.colour);
  }
}

void drawCharacter(Screen& s, const Picture& p, uint8_t ch) {
  s.cells[s.row - 1][s.column - 1] = Cell{ch, p.colour};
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

void selectGraphicRendition(Picture& p) {
  const int count = std::max(1, std::min(p.paramCount, maxParams));
  for (int i = 0; i < count; ++i) {
    const int n = param(p, i, 0);
    uint8_t& a = p.colour;
    if (n == 0) a = startColour;
    else if (n == 1) a |= 0x08;                                   // bright foreground
    else if (n == 4) a = static_cast<uint8_t>((a & ~0x07) | 1);   // underline shows as blue
    else if (n == 5) a |= 0x80;                                   // blink
    else if (n == 7) a = static_cast<uint8_t>((a & 0x88) | 0x70); // reverse: black on grey
    else if (n == 8) a = static_cast<uint8_t>(a & 0x88);          // concealed: black on black
    else if (n == 22) a &= static_cast<uint8_t>(~0x08);
    else if (n == 25) a &= static_cast<uint8_t>(~0x80);
    else if (n >= 30 && n <= 37) a = static_cast<uint8_t>((a & ~0x07) | swapColourOrder(n - 30));
    else if (n == 39) a = static_cast<uint8_t>((a & ~0x07) | 0x07);
    else if (n >= 40 && n <= 47) a = static_cast<uint8_t>((a & ~0x70) | (swapColourOrder(n - 40) << 4));
    else if (n == 49) a = static_cast<uint8_t>(a & ~0x70);
  }
}

void setPrivateMode(Picture& p, bool on) {
  if (p.marker != '?' && p.marker != '=') return;
  const int count = std::min(p.paramCount, maxParams);
  for (int i = 0; i < count; ++i) {
    if (p.params[i] == 7) p.wrap = on;
  }
}

void clearCellsTo(Screen& s, int row, int fromColumn, uint8_t colour) {
  for (int column = fromColumn; column <= screenColumns; ++column) s.cells[row - 1][column - 1] = Cell{' ', colour};
}

void dispatchSequence(Picture& p, Screen& s, uint8_t final) {
  if (p.intermediate) return;  // no sequence with intermediates is understood
  if (p.marker != 0 && final != 'h' && final != 'l') return;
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
      for (int row = 1; row <= screenRows; ++row) clearCellsTo(s, row, 1, p.colour);
      s.row = 1;
      s.column = 1;
      break;
    case 'K':  // EL - ECMA-48 8.3.41: cursor to the end of its row
      clearCellsTo(s, s.row, s.column, p.colour);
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
      break;
  }
}

void addParamByte(Picture& p, uint8_t byte) {
  if (p.paramCount == 0) p.paramCount = 1;
  if (byte == ';') {
    if (p.paramCount <= maxParams) ++p.paramCount;
    return;
  }
  if (p.paramCount > maxParams) return;
  int& value = p.params[p.paramCount - 1];
  value = std::min(paramCap, value * 10 + (byte - '0'));
}

void clearSequence(Picture& p) {
  std::fill(std::begin(p.params), std::end(p.params), 0);
  p.paramCount = 0;
  p.marker = 0;
  p.intermediate = false;
}

// The common shape of a sequence, ESC "[" with an optional private marker, digits and
// semicolons, and a final byte, read in one go; it ends in exactly the state the table
// would reach. Returns the index of the byte that the table is to handle next (past the
// final byte when the whole sequence was here, with the state back in ground).
size_t readSequenceQuickly(Picture& p, Screen& s, const uint8_t* bytes, size_t i, size_t length) {
  if (i + 1 >= length || bytes[i + 1] != '[') {
    p.state = State::Escape;
    return i + 1;
  }
  p.paramCount = 0;
  p.marker = 0;
  p.intermediate = false;
  size_t j = i + 2;
  p.state = State::CsiEntry;
  if (j < length && bytes[j] >= 0x3C && bytes[j] <= 0x3F) {
    p.marker = bytes[j++];
    p.state = State::CsiParam;
  }
  // The parameter being read stays in a local until its ";" or the final byte.
  int count = 0;
  int value = 0;
  for (; j < length && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';'); ++j) {
    if (count == 0) count = 1;
    if (bytes[j] == ';') {
      if (count <= maxParams) p.params[count++ - 1] = value;
      value = 0;
    } else {
      value = std::min(paramCap, value * 10 + (bytes[j] - '0'));
    }
    p.state = State::CsiParam;
  }
  if (count >= 1 && count <= maxParams) p.params[count - 1] = value;
  p.paramCount = count;
  if (j < length && bytes[j] >= 0x40 && bytes[j] <= 0x7E) {
    p.state = State::Ground;
    dispatchSequence(p, s, bytes[j]);
    return j + 1;
  }
  // The table goes on with this sequence, adding to parameters it expects at 0 until begun.
  std::fill(std::begin(p.params) + std::clamp(count, 0, maxParams), std::end(p.params), 0);
  return j;
}

// Bytes that ground draws as characters, for the run of text between sequences.
constexpr std::array<bool, 256> buildPlain() {
  std::array<bool, 256> plain{};
  for (int byte = 0; byte < 256; ++byte) plain[byte] = steps[static_cast<int>(State::Ground)][byte].action == Action::Print;
  return plain;
}

constexpr std::array<bool, 256> plainText = buildPlain();

// Feeds bytes that hold no SUB through the state machine. Runs of plain text in ground,
// most of a picture, skip the table walk.
void feedPicture(Screen& s, Picture& p, const uint8_t* bytes, size_t length) {
  size_t i = 0;
  while (i < length) {
    if (p.state == State::Ground) {
      while (i < length && plainText[bytes[i]]) drawCharacter(s, p, bytes[i++]);
      if (i == length) break;
      if (bytes[i] == 0x1B) {
        i = readSequenceQuickly(p, s, bytes, i, length);
        continue;
      }
    }
    const uint8_t byte = bytes[i++];
    Step step = steps[static_cast<int>(p.state)][byte];
    if (step.action == Action::Reground) step = steps[static_cast<int>(State::Ground)][byte];
    p.state = step.to;
    switch (step.action) {
      case Action::Print: drawCharacter(s, p, byte); break;
      case Action::Execute: executeControl(s, p, byte); break;
      case Action::Clear: clearSequence(p); break;
      case Action::Param: addParamByte(p, byte); break;
      case Action::Marker: p.marker = byte; break;
      case Action::Collect: p.intermediate = true; break;
      case Action::Dispatch: dispatchSequence(p, s, byte); break;
      case Action::None:
      case Action::Ignore:
      case Action::Reground: break;
    }
  }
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
  p.ended = sub != nullptr;
  return p.ended;
}

void endPicture(Screen& s, PictureState&) { s.pendingWrap = false; }

void ringPictureBells(Console& c, PictureState& p) {
  for (; p.bellsRung < p.bells; ++p.bellsRung) bell(c);
}

void drawPictureBytes(Console& c, std::string_view bytes) {
  PictureState p = beginPicture(c.screen);
  feedPictureBytes(c.screen, p, bytes);
  endPicture(c.screen, p);
  ringPictureBells(c, p);
}

}  // namespace console
