// Reading a room picture file and drawing it: the file found in the game directory in any
// case of its name, read in pieces into one buffer, drawn by the interpreter up to a size
// cap, and a note on row 25 when the picture was cut there.
#include "console/picture_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "common/file_io.h"
#include "common/game_files.h"
#include "console/ansi_picture.h"

namespace console {

bool drawPictureFile(Console& c, const std::string& fileName, PictureOutcome* outcome) {
  if (!common::isPlainFileName(fileName)) {
    writeLine(c, "Picture not found: " + fileName.substr(0, 60));
    if (outcome != nullptr) *outcome = PictureOutcome{false, ENOENT, false, 0};
    return false;
  }
  return drawPicturePath(c, common::gameFilePath(fileName), fileName, outcome);
}

bool drawPicturePath(Console& c, const std::string& path, const std::string& fileName, PictureOutcome* outcome) {
  PictureOutcome result;
  common::FileHandle file;
  if (const int error = common::openForReading(path, file); error != 0) {
    // A directory or a device of that name shows as not found; the outcome keeps the real
    // reason.
    const bool notAFile = error == EISDIR || error == ENODEV;
    result.error = error == ENODEV ? ENOENT : error;
    writeLine(c, notAFile || result.error == ENOENT
                     ? "Picture not found: " + fileName
                     : "Picture cannot be read: " + fileName + " (" + std::strerror(result.error) + ")");
    if (outcome != nullptr) *outcome = result;
    return false;
  }
  PictureState p = beginPicture(c.screen);
  // One buffer for every picture: a compile reads 101 of them in a row.
  static std::array<char, 64 * 1024> buffer;
  long long total = 0;
  bool cutOff = false;
  while (!p.ended) {
    size_t got = 0;
    // The end, or a read error: what was drawn stays.
    if (common::readNext(file, buffer.data(), buffer.size(), got) != 0 || got == 0) break;
    const auto room = static_cast<size_t>(std::min<long long>(static_cast<long long>(got), pictureSizeLimit - total));
    feedPictureBytes(c.screen, p, std::string_view(buffer.data(), room));
    ringPictureBells(c, p);
    total += static_cast<long long>(room);
    if (!p.ended && total >= pictureSizeLimit) {
      // Cut off only when the picture goes on behind the limit; an end-of-file mark right
      // there means it was whole.
      char next = 26;
      size_t one = 0;
      if (got > room) {
        next = buffer[room];
      } else if (common::readNext(file, &next, 1, one) != 0 || one != 1) {
        next = 26;
      }
      cutOff = next != 26;
      break;
    }
  }
  common::closeFile(file);
  endPicture(c.screen, p);
  result.drawn = true;
  result.cutOff = cutOff;
  result.skippedSequences = p.skippedSequences;
  if (outcome != nullptr) *outcome = result;
  // The note goes straight into the bottom row: written at the cursor, which a long picture
  // leaves on row 25, its line end would scroll the whole picture up one row.
  if (cutOff) {
    const std::string note = "Picture " + fileName + " is cut off: only its first " +
                             std::to_string(pictureSizeLimit / (1024 * 1024)) + " MB are shown.";
    putText(c, note.substr(0, screenColumns), screenRows, 1, currentColour(c.screen));
  }
  return true;
}

}  // namespace console
