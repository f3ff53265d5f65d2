// Room pictures drawn into the screen's cells, as the PC console with its ANSI driver
// showed a file typed to it. Interface only; see ansi_picture.cpp for the rules.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

// A picture file is drawn up to this many bytes; real room pictures are far smaller, and
// the cap keeps a huge or runaway file from holding up a compile run.
constexpr long long pictureSizeLimit = 4LL * 1024 * 1024;

// Draws the picture bytes into the cells from the cursor. The current colours are left
// alone; the cursor stays where the picture leaves it.
void drawPictureBytes(Console& c, std::string_view bytes);

// Draws the picture file of that name in the game directory (any case of the name). A
// missing file, or a name that is not a plain file name, draws a one-line complaint naming
// it at the cursor in the current colours. Returns whether a picture was drawn.
bool drawPictureFile(Console& c, const std::string& fileName);

}  // namespace console
