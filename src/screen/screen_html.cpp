/*
 * Turns rows of cells into HTML and writes the style sheet that colours them. cellsHtml walks each
 * row from left to right, keeps one span open while the colour byte stays the same, and closes it
 * wherever a mark needs an element of its own. The class names are a contract between
 * colourClasses and cellStyle: a name changed in one has to change in the other. Glyphs and the
 * texts of marks pass through htmlEscaped before they join the page.
 */
#include "screen/screen_html.h"

#include <algorithm>
#include <cstdio>

#include "screen/colours.h"
#include "screen/cp437.h"

namespace screen {

namespace {

// The low four bits are the foreground, the next three the background, and the top bit blinking:
// 0x9E gives "f14 g1 k".
std::string colourClasses(uint8_t colour) {
  std::string classes = "f" + std::to_string(colour & 0x0F) + " g" + std::to_string((colour >> 4) & 0x07);
  if ((colour & 0x80) != 0) classes += " k";
  return classes;
}

std::string hexColour(uint32_t rgb) {
  // Holds "#", six digits and the closing zero exactly; the mask below keeps the number from
  // needing more digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// The first match wins, so of two marks on one cell the earlier in the caller's list is drawn.
// Null means an unmarked cell.
const CellMark* markAt(const std::vector<const CellMark*>& marks, int row, int column) {
  for (const CellMark* mark : marks) {
    if (mark->row == row && mark->column == column) return mark;
  }
  return nullptr;
}

// The element carries the cell's colour classes itself, since cellsHtml has closed the surrounding
// run and there is no colour to inherit. `linked` picks both the opening and the closing tag, so
// the two agree.
std::string markHtml(const CellMark& mark, const Cell& cell) {
  const bool linked = !mark.link.empty();
  std::string html = linked ? "<a href=\"" + htmlEscaped(mark.link) + "\"" : std::string("<span");
  html += " class=\"" + colourClasses(cell.colour) + " " + htmlEscaped(mark.classes) + "\"";
  if (!mark.title.empty()) html += " title=\"" + htmlEscaped(mark.title) + "\"";
  html += ">" + htmlEscaped(glyphUtf8(cell.ch)) + (linked ? "</a>" : "</span>");
  return html;
}

}  // namespace

std::string htmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A single pass over the input, so the ampersand of an entity just written is not escaped again.
  // Bytes of multi-byte UTF-8 characters are all above 127 and go through unchanged.
  for (const char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += ch;
    }
  }
  return out;
}

std::string cellsHtml(std::span<const CellRow> rows, const std::vector<CellMark>& marks) {
  std::string html = "<div class=\"vl-cells\">";
  for (size_t r = 0; r < rows.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    // Pointers into `marks`, which stays unchanged while they are used.
    std::vector<const CellMark*> rowMarks;
    for (const CellMark& mark : marks) {
      if (mark.row == row && mark.column >= 1 && mark.column <= screenColumns) rowMarks.push_back(&mark);
    }
    html += "<div>";
    // Colour bytes run from 0 to 255, so -1 differs from them all and the first unmarked cell
    // opens a span.
    int open = -1;  // the colour of the run open now; none
    for (int column = 1; column <= screenColumns; ++column) {
      const Cell& cell = rows[r][static_cast<size_t>(column - 1)];
      if (const CellMark* mark = markAt(rowMarks, row, column); mark != nullptr) {
        if (open >= 0) html += "</span>";
        // Forces a new span after the mark even when the colour is the same as before it: three
        // cells of colour 7 with the middle one marked give a span, the mark's element and a
        // second span.
        open = -1;
        html += markHtml(*mark, cell);
        continue;
      }
      if (cell.colour != open) {
        if (open >= 0) html += "</span>";
        html += "<span class=\"" + colourClasses(cell.colour) + "\">";
        open = cell.colour;
      }
      html += htmlEscaped(glyphUtf8(cell.ch));
    }
    if (open >= 0) html += "</span>";
    html += "</div>";
  }
  return html + "</div>";
}

// Sixteen foregrounds but eight backgrounds, because the top bit of the colour byte blinks instead
// of brightening. With step-end the glyph does not fade: it shows for 267 ms, then is transparent
// for 267 ms.
std::string cellStyle() {
  std::string css =
      ".vl-cells{display:inline-block;font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",monospace;"
      "font-size:16px;line-height:16px;white-space:pre;background:#000;font-kerning:none;"
      "font-variant-ligatures:none}\n"
      ".vl-cells>div{height:1em;overflow:hidden}\n"
      ".vl-cells span,.vl-cells a{text-decoration:none}\n";
  for (int colour = 0; colour < 16; ++colour) css += ".f" + std::to_string(colour) + "{color:" + hexColour(vgaPalette[colour]) + "}";
  css += "\n";
  for (int colour = 0; colour < 8; ++colour) {
    css += ".g" + std::to_string(colour) + "{background-color:" + hexColour(vgaPalette[colour]) + "}";
  }
  // The PC's blink: the glyph shown and hidden, the background staying, about twice a second.
  css +=
      "\n.k{animation:vl-blink 534ms step-end infinite}\n"
      "@keyframes vl-blink{50%{color:transparent}}\n"
      "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n"
      ".vl-mark{outline:2px solid #FFF;outline-offset:-1px;position:relative;z-index:1}\n";
  return css;
}

}  // namespace screen
