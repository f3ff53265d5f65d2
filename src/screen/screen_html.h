// Rows of cells as HTML, for pages that show a picture or a bulletin as the PC showed it:
// each cell's code page 437 glyph in its colours of the VGA palette, blinking cells
// blinking. One style sheet (cellStyle) gives the classes; the page around it is its
// caller's. Nothing here fetches anything or needs a script.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen.h"

namespace screen {

// `text` (UTF-8) safe as HTML text and inside a quoted attribute: & < > " ' escaped.
std::string htmlEscaped(std::string_view text);

// A cell the page picks out (a scroll on a map), drawn in its own element over its colours.
struct CellMark {
  int row = 0;            // counted from 1 in the rows given
  int column = 0;         // 1-80
  std::string classes;    // the element's classes beside its colours ("vl-mark vl-moved")
  std::string title;      // shown when the pointer rests on it (plain text, escaped here)
  std::string link;       // where it leads ("#scroll-3"); empty for none
};

// The rows as a block of class `vl-cells`: a `div` a row, the cells of one colour in a row
// run in one `span` (classes f0-f15 for the foreground, g0-g7 for the background, k for
// blinking), each glyph one character, each mark an element of its own. `marks` in any
// order; a mark outside the rows is left out.
std::string cellsHtml(std::span<const CellRow> rows, const std::vector<CellMark>& marks = {});

// The style sheet of those classes: the VGA palette, the cell's size, blinking at the PC's
// rate (stopped where the reader asks for less motion), and the marks.
std::string cellStyle();

}  // namespace screen
