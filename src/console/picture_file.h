// Room picture files: read from the game directory and drawn into the screen by the
// picture interpreter (console/ansi_picture.h).
#pragma once

#include <string>

#include "console/console.h"

namespace console {

// A picture file is drawn up to this many bytes; real room pictures are far smaller, and
// the cap keeps a huge or runaway file from holding up a compile run.
constexpr long long pictureSizeLimit = 4LL * 1024 * 1024;

// How a picture file's drawing went, for those who report on it (the check command).
struct PictureOutcome {
  bool drawn = false;        // the file was found and read
  int error = 0;             // when not drawn: ENOENT for a missing file, else the system's error
  bool cutOff = false;       // only its first pictureSizeLimit bytes were drawn
  int skippedSequences = 0;  // complete sequences the display skipped as not understood
};

// Draws the picture file of that name in the game directory (any case of the name). A
// missing file, or a name that is not a plain file name, draws a one-line complaint naming
// it at the cursor in the current colours. Returns whether a picture was drawn.
bool drawPictureFile(Console& c, const std::string& fileName, PictureOutcome* outcome = nullptr);

// The same for a file at any path (the show command's picture); `shownName` is the name
// the complaint and the cut-off note give.
bool drawPicturePath(Console& c, const std::string& path, const std::string& shownName,
                     PictureOutcome* outcome = nullptr);

}  // namespace console
