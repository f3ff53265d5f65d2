// Drawing a room picture on the console: the interpreter's cells, its bells rung, and a
// note on row 25 when the picture was cut there.
#include "console/picture_drawing.h"

#include <cerrno>
#include <cstring>

#include "common/files/game_files.h"

namespace console {

void ringPictureBells(Console& c, screen::PictureState& p) {
  for (; p.bellsRung < p.bells; ++p.bellsRung) bell(c);
}

void drawPictureBytes(Console& c, std::string_view bytes) {
  screen::PictureState p = beginPicture(c.screen);
  feedPictureBytes(c.screen, p, bytes);
  endPicture(c.screen, p);
  ringPictureBells(c, p);
}

bool drawReadPicture(Console& c, const screen::ReadPicture& picture, const std::string& shownName, screen::PictureOutcome* outcome) {
  screen::PictureOutcome result;
  if (picture.error != 0) {
    // A directory, a pipe or a device of that name shows as not found, as on the PC; the
    // outcome keeps the real reason, for those who report it (check, show).
    const bool notAFile = picture.error == EISDIR || picture.error == ENODEV;
    result.error = picture.error;
    writeLine(c, notAFile || result.error == ENOENT
                     ? "Picture not found: " + shownName
                     : "Picture cannot be read: " + shownName + " (" + std::strerror(result.error) + ")");
    if (outcome != nullptr) *outcome = result;
    return false;
  }
  screen::PictureState p = beginPicture(c.screen);
  feedPictureBytes(c.screen, p, picture.bytes);
  ringPictureBells(c, p);
  endPicture(c.screen, p);
  result.drawn = true;
  result.cutOff = picture.goesOn && !p.ended;
  result.skippedSequences = p.skippedSequences;
  if (outcome != nullptr) *outcome = result;
  // The note goes straight into the bottom row: written at the cursor, which a long picture
  // leaves on row 25, its line end would scroll the whole picture up one row.
  if (result.cutOff) {
    const std::string note = "Picture " + shownName + " is cut off: only its first " +
                             std::to_string(screen::pictureSizeLimit / (1024 * 1024)) + " MB are shown.";
    putText(c, note.substr(0, screen::screenColumns), screen::screenRows, 1, currentColour(c.screen));
  }
  return true;
}

screen::ReadPicture takeAheadPicture(Console& c, screen::PictureReadAhead& ahead, const std::string& name) {
  WorkWait wait;
  while (screen::pictureWaiting(ahead, name)) workWaitStep(c, wait);
  return screen::takePicture(ahead, name);
}

bool drawPictureFile(Console& c, const std::string& fileName, screen::PictureOutcome* outcome) {
  if (!common::isPlainFileName(fileName)) {
    writeLine(c, "Picture not found: " + fileName.substr(0, 60));
    if (outcome != nullptr) *outcome = screen::PictureOutcome{false, ENOENT, false, 0};
    return false;
  }
  screen::PictureReadAhead ahead;
  screen::startPictureReadAhead(ahead, {fileName});
  return drawReadPicture(c, takeAheadPicture(c, ahead, fileName), fileName, outcome);
}

bool drawPicturePath(Console& c, const std::string& path, const std::string& shownName, screen::PictureOutcome* outcome) {
  return drawReadPicture(c, screen::readPictureFile(path), shownName, outcome);
}

}  // namespace console
