// Small game directories for the scroll editor's tests: a clue file whose every line
// names its record, a link file, and room pictures with one scroll symbol.
#pragma once

#include <string>
#include <vector>

#include "scrolls/clue_file.h"
#include "support/screen_checks.h"

namespace clue_fixtures {

// Record n of the fixture clue file: line k reads "Clue n line k".
inline scrolls::ClueRecord numberedClue(int n) {
  scrolls::ClueRecord clue;
  std::string* lines[] = {&clue.line1, &clue.line2, &clue.line3, &clue.line4};
  for (int k = 0; k < 4; ++k) {
    *lines[k] = scrolls::fitClueLine("Clue " + std::to_string(n) + " line " + std::to_string(k + 1));
  }
  return clue;
}

// clue.dat with records 1 to count; returns its bytes.
inline std::string writeNumberedClues(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) bytes += scrolls::encodeClue(numberedClue(n));
  testing_support::writeFile("clue.dat", bytes);
  return bytes;
}

// linkscrl.dat: the five header lines, then `links`, every line ended by CR LF.
inline void writeLinks(const std::vector<std::string>& links) {
  std::string text;
  for (const char* header : {"Link Scrolls/room data file", "RRRrrcc###", "ooooooo", "ooowwll", "mmm----"}) {
    text += std::string(header) + "\r\n";
  }
  for (const std::string& link : links) text += link + "\r\n";
  testing_support::writeFile("linkscrl.dat", text);
}

constexpr int pictureRows = 13;
constexpr int pictureColumns = 40;
constexpr char pictureFill = '.';

// A room picture of 13 rows of 40 dots with the scroll symbol at (row, column); no symbol
// when row is 0.
inline std::string roomPicture(int row, int column) {
  std::string bytes;
  for (int r = 1; r <= pictureRows; ++r) {
    std::string line(pictureColumns, pictureFill);
    if (r == row) line[static_cast<size_t>(column - 1)] = static_cast<char>(247);
    bytes += line + "\r\n";
  }
  return bytes;
}

}  // namespace clue_fixtures
