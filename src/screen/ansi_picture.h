// Room pictures drawn into the screen's cells, as the PC console with its ANSI driver
// showed a file typed to it. The interpreter works on the screen alone (cells and cursor)
// and counts the bells it meets; the console rings them (console/picture_drawing.h).
// Interface only; see ansi_picture.cpp for the rules, picture_file.h for reading a
// picture file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace screen {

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
  int bells = 0;                 // bells met so far (at most 16)
  int bellsRung = 0;             // of those, rung by the console already
  bool ended = false;            // an end-of-file mark (Ctrl-Z) was reached
  int skippedSequences = 0;      // complete sequences the display skipped as not understood
  int topRow = 0;                // while bytes are drawn, the index in the cells of row 1; 0 between feeds
};

// A picture that arrives in pieces: begin, feed each piece (true once the end-of-file mark
// is reached; later pieces are ignored), end. A sequence may be split across pieces.
PictureState beginPicture(Screen& screen);
bool feedPictureBytes(Screen& screen, PictureState& picture, std::string_view bytes);
void endPicture(Screen& screen, PictureState& picture);

}  // namespace screen
