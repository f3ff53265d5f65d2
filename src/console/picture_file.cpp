// Reading a room picture file and drawing it: the file found in the game directory in any
// case of its name, read up to a size cap into memory, drawn by the interpreter, and a note
// on row 25 when the picture was cut there.
#include "console/picture_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/file_io.h"
#include "common/game_files.h"
#include "console/ansi_picture.h"

namespace console {

namespace {

constexpr auto sizeLimit = static_cast<size_t>(pictureSizeLimit);
constexpr char endOfFileMark = 26;

}  // namespace

ReadPicture readPictureFile(const std::string& path) {
  ReadPicture picture;
  common::FileHandle file;
  if ((picture.error = common::openForReading(path, file)) != 0) return picture;
  // Real pictures fit one piece: one read brings the file, a second its end.
  char piece[64 * 1024];
  while (picture.bytes.size() < sizeLimit) {
    size_t got = 0;
    const size_t wanted = std::min(sizeof piece, sizeLimit - picture.bytes.size());
    // The end, or a read error: what was read is drawn.
    if (common::readNext(file, piece, wanted, got) != 0 || got == 0) break;
    // A picture larger than a piece gets its room at once, not by doubling.
    long long size = 0;
    if (picture.bytes.empty() && got == sizeof piece && common::fileSize(file, size) == 0) {
      picture.bytes.reserve(static_cast<size_t>(std::clamp<long long>(size, 0, pictureSizeLimit)));
    }
    picture.bytes.append(piece, got);
  }
  if (picture.bytes.size() == sizeLimit) {
    // Cut off only when the picture goes on behind the cap; an end-of-file mark right
    // there means it was whole.
    char next = endOfFileMark;
    size_t one = 0;
    picture.goesOn = common::readNext(file, &next, 1, one) == 0 && one == 1 && next != endOfFileMark;
  }
  common::closeFile(file);
  return picture;
}

ReadPicture readGamePicture(const std::string& fileName) {
  common::GameFolder folder;
  return readGamePicture(fileName, folder);
}

ReadPicture readGamePicture(const std::string& fileName, common::GameFolder& folder) {
  if (!common::isPlainFileName(fileName)) return ReadPicture{ENOENT, {}, false};
  // The name as given is the usual case; the folder is searched for the name in another
  // case only when that is not a file.
  ReadPicture picture = readPictureFile(fileName);
  if (picture.error == ENOENT || picture.error == EISDIR || picture.error == ENODEV) {
    const std::string path = common::gameFilePath(fileName, folder);
    if (path != fileName) picture = readPictureFile(path);
  }
  return picture;
}

bool drawReadPicture(Console& c, const ReadPicture& picture, const std::string& shownName, PictureOutcome* outcome) {
  PictureOutcome result;
  if (picture.error != 0) {
    // A directory or a device of that name shows as not found; the outcome keeps the real
    // reason.
    const bool notAFile = picture.error == EISDIR || picture.error == ENODEV;
    result.error = picture.error == ENODEV ? ENOENT : picture.error;
    writeLine(c, notAFile || result.error == ENOENT
                     ? "Picture not found: " + shownName
                     : "Picture cannot be read: " + shownName + " (" + std::strerror(result.error) + ")");
    if (outcome != nullptr) *outcome = result;
    return false;
  }
  PictureState p = beginPicture(c.screen);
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
                             std::to_string(pictureSizeLimit / (1024 * 1024)) + " MB are shown.";
    putText(c, note.substr(0, screenColumns), screenRows, 1, currentColour(c.screen));
  }
  return true;
}

bool drawPictureFile(Console& c, const std::string& fileName, PictureOutcome* outcome) {
  if (!common::isPlainFileName(fileName)) {
    writeLine(c, "Picture not found: " + fileName.substr(0, 60));
    if (outcome != nullptr) *outcome = PictureOutcome{false, ENOENT, false, 0};
    return false;
  }
  return drawReadPicture(c, readGamePicture(fileName), fileName, outcome);
}

bool drawPicturePath(Console& c, const std::string& path, const std::string& shownName, PictureOutcome* outcome) {
  return drawReadPicture(c, readPictureFile(path), shownName, outcome);
}

}  // namespace console
