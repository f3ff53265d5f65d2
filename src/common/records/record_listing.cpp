#include "common/records/record_listing.h"

#include <cerrno>

#include "common/files/file_failure.h"
#include "common/files/file_io.h"
#include "common/files/game_files.h"
#include "common/text/numbers.h"

namespace common {

RecordListing readRecordListing(const std::string& name, int recordLength) {
  const std::string path = gameFilePath(name);
  RecordListing listing;
  FileHandle file;
  if (const int error = openForReading(path, file); error != 0) {
    if (error == ENOENT) return listing;
    failFile(path, error);
  }
  long long length = 0;
  int error = fileSize(file, length);
  if (error == 0) {
    // The count stops at 32767, and so does the read: a huge file costs no more memory
    // than the records that can be numbered.
    const double rounded = roundHalfEven(static_cast<double>(length) / recordLength);
    listing.count = rounded >= 32767.0 ? 32767 : static_cast<int>(rounded);
    listing.bytes.resize(static_cast<size_t>(listing.count) * static_cast<size_t>(recordLength));
    // A shared lock over the records, tried once: while a game node writes one, the
    // listing reads the file as it stands rather than wait (as the editor's list does).
    const auto length = static_cast<long long>(listing.bytes.size());
    const bool locked = length > 0 && tryLockBytes(file, 0, length, LockKind::Shared) == 0;
    size_t got = 0;
    error = readAt(file, 0, listing.bytes.data(), listing.bytes.size(), got);
    listing.bytes.resize(got);
    if (locked) unlockBytes(file, 0, length);
  }
  closeFile(file);
  if (error != 0) failFile(path, error);
  return listing;
}

}  // namespace common
