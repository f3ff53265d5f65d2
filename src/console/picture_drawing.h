// Room pictures drawn on the console: a picture as read (screen/picture_file.h) drawn into
// the screen by the interpreter (screen/ansi_picture.h), its bells rung, and a one-line
// complaint for a file that could not be read.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "screen/ansi_picture.h"
#include "screen/picture_file.h"
#include "screen/picture_read_ahead.h"

namespace console {

// The bells the picture met and the console has not rung yet, rung now.
void ringPictureBells(Console& c, screen::PictureState& picture);

// Draws the picture bytes into the cells from the cursor and rings its bells. The current
// colours are left alone; the cursor stays where the picture leaves it.
void drawPictureBytes(Console& c, std::string_view bytes);

// Draws a picture as read at the cursor; one that could not be opened draws a one-line
// complaint naming `shownName` in the current colours. Returns whether a picture was drawn.
bool drawReadPicture(Console& c, const screen::ReadPicture& picture, const std::string& shownName,
                     screen::PictureOutcome* outcome = nullptr);

// The picture `name` from a read-ahead (screen/picture_read_ahead.h), the terminal kept
// serviced while the reader is still at it (workWaitStep, console/console.h): the screen
// drawn before is on the terminal during a slow read, and Ctrl-C is taken.
screen::ReadPicture takeAheadPicture(Console& c, screen::PictureReadAhead& ahead, const std::string& name);

// Reads and draws the picture file of that name in the game directory, the terminal
// serviced during the read (takeAheadPicture). A name that is not a plain file name draws
// the complaint of a missing file.
bool drawPictureFile(Console& c, const std::string& fileName, screen::PictureOutcome* outcome = nullptr);

// The same for a file at any path (the show command's picture); `shownName` is the name
// the complaint and the cut-off note give.
bool drawPicturePath(Console& c, const std::string& path, const std::string& shownName,
                     screen::PictureOutcome* outcome = nullptr);

}  // namespace console
