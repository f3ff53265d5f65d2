// Room pictures drawn into the screen's cells, as the PC console with its ANSI driver
// showed a file typed to it. Interface only; see ansi_picture.cpp for the rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

// A picture file is drawn up to this many bytes; real room pictures are far smaller, and
// the cap keeps a huge or runaway file from holding up a compile run.
constexpr long long pictureSizeLimit = 4LL * 1024 * 1024;

constexpr int pictureMaxParams = 16;  // parameters kept per sequence; more are ignored

// The states of the DEC parser that a picture can be in between two bytes.
enum class PictureParserState : uint8_t { Ground, Escape, CsiEntry, CsiParam, CsiIntermediate, CsiIgnore };

// One picture being drawn: its own colour, wrap mode and saved position, apart from the
// console's current colours, and the sequence being read.
struct PictureState {
  PictureParserState state = PictureParserState::Ground;
  uint8_t colour = 0x07;         // PC colour byte of the characters drawn: 7 on 0 at the start
  bool wrap = true;              // column 80 wraps to the next row
  int savedRow = 1;              // position kept by "s"
  int savedColumn = 1;
  int params[pictureMaxParams] = {};  // parameters of the sequence being read
  int paramCount = 0;            // parameters begun; pictureMaxParams + 1 once some were dropped
  uint8_t marker = 0;            // private marker of the sequence, 0 for none
  bool intermediate = false;     // the sequence has intermediate bytes
  int bells = 0;                 // bells rung so far
  bool ended = false;            // an end-of-file mark (Ctrl-Z) was reached
};

// A picture that arrives in pieces: begin, feed each piece (true once the end-of-file mark
// is reached; later pieces are ignored), end. A sequence may be split across pieces.
PictureState beginPicture(Console& c);
bool feedPictureBytes(Console& c, PictureState& picture, std::string_view bytes);
void endPicture(Console& c, PictureState& picture);

// Draws the picture bytes into the cells from the cursor. The current colours are left
// alone; the cursor stays where the picture leaves it.
void drawPictureBytes(Console& c, std::string_view bytes);

// Draws the picture file of that name in the game directory (any case of the name). A
// missing file, or a name that is not a plain file name, draws a one-line complaint naming
// it at the cursor in the current colours. Returns whether a picture was drawn.
bool drawPictureFile(Console& c, const std::string& fileName);

}  // namespace console
