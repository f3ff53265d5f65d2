// Room picture files read from the game directory, for the picture interpreter
// (screen/ansi_picture.h) to draw. Reading and drawing are apart, so that a compile can
// read the next rooms while it draws one (screen/picture_read_ahead.h); the console draws
// a picture as read (console/picture_drawing.h).
#pragma once

#include <string>

#include "common/files/game_files.h"

namespace screen {

// A picture file is drawn up to this many bytes; real room pictures are far smaller, and
// the cap keeps a huge or runaway file from holding up a compile run.
constexpr long long pictureSizeLimit = 4LL * 1024 * 1024;

// How a picture file's drawing went, for those who report on it (the check command).
struct PictureOutcome {
  bool drawn = false;        // the file was found and read
  int error = 0;             // when not drawn: ENOENT, EISDIR, ENODEV (a pipe or a device), ...
  bool cutOff = false;       // only its first pictureSizeLimit bytes were drawn
  int skippedSequences = 0;  // complete sequences the display skipped as not understood
};

// A picture file as read: up to pictureSizeLimit of its bytes, or why it could not be
// opened. A read error part way keeps the bytes read before it: they are drawn.
struct ReadPicture {
  int error = 0;        // the open's refusal: ENOENT, EISDIR, ENODEV for a device or a pipe, ...
  std::string bytes;
  bool goesOn = false;  // more bytes behind the cap, and not an end-of-file mark
};

// Reads the picture file at `path`.
ReadPicture readPictureFile(const std::string& path);
// Reads the picture file of that name in the game directory (any case of the name; the
// second form looks other cases up in the listing `folder` keeps).
ReadPicture readGamePicture(const std::string& fileName);
ReadPicture readGamePicture(const std::string& fileName, common::GameFolder& folder);

}  // namespace screen
