// Turns a terminal screen, as `tmux capture-pane -p -e -N` prints it (UTF-8 glyphs and SGR
// colour sequences, one line per row), into a code page 437 ANSI picture of 80 x 25 cells
// with a SAUCE record, for art tools to draw: scripts/screenshots feeds its pictures to
// ansilove.
//   screen_to_ans TITLE < capture > picture.ans
//
// The picture sends every colour change as a whole SGR 0;[1;][5;]3f;4b sequence, with
// brightness as SGR 1 and blinking as SGR 5, which is the form art tools read. Colours
// that the terminal was sent from the 256-colour or 24-bit palettes are mapped to the
// nearest of the sixteen PC colours. The rows follow each other without line ends: the
// 80th cell of a row wraps to the next, as on the PC screen.
#include <array>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "sauce.h"
#include "screen/cp437.h"

namespace {

constexpr int columns = 80;
constexpr int rows = 25;

// Colours in the ANSI order of SGR 30-37 (red before blue), bright ones 8-15.
struct Attributes {
  int fg = 7;
  int bg = 0;
  bool bold = false;  // SGR 1: a basic foreground shown bright
  bool blink = false;
  bool operator==(const Attributes&) const = default;
};

struct Cell {
  uint8_t code = ' ';
  Attributes attributes;
};

using Screen = std::array<std::array<Cell, columns>, rows>;

// The PC palette in ANSI order.
constexpr std::array<std::array<int, 3>, 16> palette = {{
    {0x00, 0x00, 0x00}, {0xaa, 0x00, 0x00}, {0x00, 0xaa, 0x00}, {0xaa, 0x55, 0x00},
    {0x00, 0x00, 0xaa}, {0xaa, 0x00, 0xaa}, {0x00, 0xaa, 0xaa}, {0xaa, 0xaa, 0xaa},
    {0x55, 0x55, 0x55}, {0xff, 0x55, 0x55}, {0x55, 0xff, 0x55}, {0xff, 0xff, 0x55},
    {0x55, 0x55, 0xff}, {0xff, 0x55, 0xff}, {0x55, 0xff, 0xff}, {0xff, 0xff, 0xff},
}};

int nearestColour(int red, int green, int blue) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const long dr = red - palette[i][0], dg = green - palette[i][1], db = blue - palette[i][2];
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// A colour of the 256-colour palette: the sixteen, the 6 x 6 x 6 cube, the grey ramp.
int colourOf256(int index) {
  if (index < 16) return index;
  if (index < 232) {
    static constexpr int levels[] = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return nearestColour(levels[cube / 36], levels[cube / 6 % 6], levels[cube % 6]);
  }
  const int grey = 8 + 10 * (index - 232);
  return nearestColour(grey, grey, grey);
}

// SGR - ECMA-48 8.3.117, with the 256-colour and 24-bit forms of 38 and 48.
void applySgr(Attributes& a, const std::vector<int>& params) {
  if (params.empty()) {
    a = Attributes{};
    return;
  }
  for (size_t i = 0; i < params.size(); ++i) {
    const int p = params[i];
    if (p == 0) a = Attributes{};
    else if (p == 1) a.bold = true;
    else if (p == 22) a.bold = false;
    else if (p == 5 || p == 6) a.blink = true;
    else if (p == 25) a.blink = false;
    else if (p >= 30 && p <= 37) a.fg = p - 30;
    else if (p == 39) a.fg = 7;
    else if (p >= 40 && p <= 47) a.bg = p - 40;
    else if (p == 49) a.bg = 0;
    else if (p >= 90 && p <= 97) a.fg = p - 90 + 8;
    else if (p >= 100 && p <= 107) a.bg = p - 100;  // a picture's background has no bright half
    else if ((p == 38 || p == 48) && i + 1 < params.size()) {
      int colour = -1;
      if (params[i + 1] == 5 && i + 2 < params.size()) {
        colour = colourOf256(params[i + 2]);
        i += 2;
      } else if (params[i + 1] == 2 && i + 4 < params.size()) {
        colour = nearestColour(params[i + 2], params[i + 3], params[i + 4]);
        i += 4;
      }
      if (colour >= 0 && p == 38) a.fg = colour;
      if (colour >= 0 && p == 48) a.bg = colour % 8;
    }
  }
}

// One UTF-8 code point from `text` at `pos`, which moves past it.
char32_t nextCodePoint(const std::string& text, size_t& pos) {
  const auto byte = static_cast<uint8_t>(text[pos++]);
  int more = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : byte >= 0xc0 ? 1 : 0;
  char32_t cp = more == 3 ? byte & 0x07 : more == 2 ? byte & 0x0f : more == 1 ? byte & 0x1f : byte;
  while (more-- > 0 && pos < text.size()) cp = (cp << 6) | (static_cast<uint8_t>(text[pos++]) & 0x3f);
  return cp;
}

// Codes that an ANSI picture cannot carry as glyphs: art tools obey them as controls.
bool isPictureControl(int code) { return code == 9 || code == 10 || code == 13 || code == 26 || code == 27; }

Screen readCapture(const std::string& text, int& unmapped) {
  Screen screen;
  Attributes current;
  int row = 0;
  int column = 0;
  size_t pos = 0;
  while (pos < text.size() && row < rows) {
    const char ch = text[pos];
    if (ch == '\n') {
      ++row;
      column = 0;
      ++pos;
      continue;
    }
    if (ch == '\x1b') {
      ++pos;
      if (pos >= text.size() || text[pos] != '[') continue;
      ++pos;
      std::vector<int> params;
      int value = 0;
      bool any = false;
      while (pos < text.size() && ((text[pos] >= '0' && text[pos] <= '9') || text[pos] == ';')) {
        if (text[pos] == ';') {
          params.push_back(any ? value : 0);
          value = 0;
          any = false;
        } else {
          value = value * 10 + (text[pos] - '0');
          any = true;
        }
        ++pos;
      }
      if (any || !params.empty()) params.push_back(any ? value : 0);
      if (pos < text.size() && text[pos++] == 'm') applySgr(current, params);
      continue;
    }
    const char32_t cp = nextCodePoint(text, pos);
    int code = screen::cp437FromCodePoint(cp);
    if (code < 0 || isPictureControl(code)) {
      ++unmapped;
      code = '?';
    }
    if (column < columns) screen[row][column++] = Cell{static_cast<uint8_t>(code), current};
  }
  return screen;
}

std::string sgrFor(const Attributes& a) {
  const bool bright = a.fg >= 8 || a.bold;
  std::string sgr = "\x1b[0;";
  if (bright) sgr += "1;";
  if (a.blink) sgr += "5;";
  return sgr + std::to_string(30 + a.fg % 8) + ";" + std::to_string(40 + a.bg) + "m";
}

std::string pictureOf(const Screen& screen) {
  std::string art;
  bool first = true;
  Attributes last;
  for (const auto& row : screen) {
    for (const Cell& cell : row) {
      if (first || !(cell.attributes == last)) art += sgrFor(cell.attributes);
      first = false;
      last = cell.attributes;
      art += static_cast<char>(cell.code);
    }
  }
  return art + "\x1b[0m";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: screen_to_ans TITLE < capture > picture.ans\n", stderr);
    return 2;
  }
  const std::string capture{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  int unmapped = 0;
  const std::string art = pictureOf(readCapture(capture, unmapped));
  if (unmapped > 0) std::fprintf(stderr, "screen_to_ans: %d characters shown as ?\n", unmapped);
  tools::SauceInfo sauce;
  sauce.title = argv[1];
  sauce.author = "vorlane-util";
  sauce.group = "screenshots";
  sauce.date = "20261224";
  sauce.fileSize = static_cast<uint32_t>(art.size());
  const std::string picture = art + tools::sauceTrailer(sauce);
  return std::fwrite(picture.data(), 1, picture.size(), stdout) == picture.size() ? 0 : 1;
}
