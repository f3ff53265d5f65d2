// Reading a room picture file: the file found in the game directory in any case of its
// name, read up to a size cap into memory.
#include "screen/picture_file.h"

#include <algorithm>
#include <cerrno>

#include "common/files/file_io.h"
#include "common/files/game_files.h"

namespace screen {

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

}  // namespace screen
