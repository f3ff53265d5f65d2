// The 80 x 25 screen written out as a file or a pipe can hold it, for the show command:
// plain text, text with colours for a pager, or a picture in the form room pictures have.
#pragma once

#include <span>
#include <string>

#include "screen/screen.h"

namespace screen {

// 25 lines ending in "\n": each cell's glyph in UTF-8, the blanks at a line's end dropped.
std::string screenText(const Screen& screen);

// As screenText, with the colours as SGR sequences (the 16 colours as 30-37 and 90-97,
// backgrounds 40-47, blinking 5), each line starting from no attributes and ending with a
// reset, for "less -R". Blanks on black at a line's end are dropped.
std::string screenAnsi(const Screen& screen);

// The screen as an ANSI picture of code page 437 bytes, as room pictures are made: it
// clears the screen, then writes the rows with the colours as SGR (bright as 1, blinking
// as 5) and CR LF line ends. Drawn by the picture display onto any screen it gives these
// cells again; other ANSI art viewers draw the same picture. A row that fills column 80
// has no line end, as writing that column moves on to the next row; row 25 is written with
// wrapping off, so that its last column does not scroll the screen. Codes that a picture
// obeys rather than shows (7, 8, 9, 10, 13, 26, 27) never come from a picture; they are
// written as blanks.
std::string screenAns(const Screen& screen);

// The codes that a picture's display obeys rather than shows (bell, backspace, tab, line
// feed, carriage return, SUB, Esc): no picture leaves them in a cell.
bool pictureObeys(uint8_t code);

// Rows of cells, as many as there are, as such a picture: the rows that follow row 25
// scroll the screen up as the PC's writing does, so a picture of more rows leaves its last
// 25 on the screen (those rows are written to column 80). The last row is written with
// wrapping off where it fills column 80, so that no viewer scrolls past it. Plain blanks at
// the end are dropped.
std::string rowsAns(std::span<const CellRow> rows);

// Rows of cells as plain ASCII text: each glyph as its look-alike (asciiLookalike), no
// colour, lines ended by CR LF without their trailing blanks. Every byte is below 128.
std::string rowsAscii(std::span<const CellRow> rows);

}  // namespace screen
