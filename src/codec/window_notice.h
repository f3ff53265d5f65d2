// The notice that stands in the window instead of the screen while the window is smaller
// than 80 x 25: the same on every terminal end.
#pragma once

#include <string>
#include <vector>

namespace codec {

// The notice shown instead of the screen while the window is smaller than 80 x 25: its
// lines, wrapped at word boundaries to the window's width and centred in the window.
struct NoticeLine {
  int row = 1;       // where the line starts
  int column = 1;
  std::string text;  // the words of this line
};
std::vector<NoticeLine> windowTooSmallNotice(int rows, int columns);

}  // namespace codec
