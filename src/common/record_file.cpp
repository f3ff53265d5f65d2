#include "common/record_file.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/game_files.h"
#include "common/numbers.h"
#include "common/file_failure.h"
#include "common/signal_hold.h"

namespace common {

namespace {

void writeAllAt(RecordFile& file, const std::string& bytes, long long offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(file.fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) failFile(file.name, put < 0 ? errno : EIO);
    done += static_cast<size_t>(put);
  }
}

std::string readAt(const RecordFile& file, long long offset, long long count) {
  std::string bytes;
  if (count <= 0 || offset >= file.length) return bytes;
  if (offset + count > file.length) count = file.length - offset;
  bytes.resize(static_cast<size_t>(count));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(file.fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failFile(file.name, errno);
    if (got == 0) break;  // the file shrank under us: what is there is all there is
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

// The refusals that mean a new file may not be made here, though existing ones may be read.
bool cannotAddHere(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The first write of an opening: the file is opened again, for writing. It was opened for
// reading only, so that a file the operator may only read still lists and shows.
void openForWriting(RecordFile& file) {
  const int fd = ::open(file.name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) failFile(file.name, errno);
  if (file.fd >= 0) ::close(file.fd);
  file.fd = fd;
  file.writable = true;
}

}  // namespace

RecordFile openRecordFile(const std::string& name, int recordLength) {
  RecordFile file;
  file.name = gameFilePath(name);
  file.recordLength = recordLength;
  file.fd = ::open(file.name.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0 && errno == ENOENT) {
    // A missing file is created empty, as a record file always is when opened.
    file.fd = ::open(file.name.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file.fd < 0 && cannotAddHere(errno)) return file;  // reads as empty; a write will say why
  }
  if (file.fd < 0) failFile(file.name, errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) failFile(file.name, errno);
  file.length = info.st_size;
  file.lengthAtOpen = file.length;
  return file;
}

int16_t recordCount(const RecordFile& file) {
  const double exact = static_cast<double>(file.length) / file.recordLength;
  const double rounded = roundHalfEven(exact);
  return rounded >= 32767.0 ? int16_t{32767} : static_cast<int16_t>(rounded);
}

std::string readRecord(const RecordFile& file, int n) {
  return readAt(file, static_cast<long long>(n - 1) * file.recordLength, file.recordLength);
}

std::string readFirstRecords(const RecordFile& file, int count) {
  return readAt(file, 0, static_cast<long long>(count) * file.recordLength);
}

void writeRecord(RecordFile& file, int n, const std::string& bytes, const std::string& gapTemplate) {
  const long long offset = static_cast<long long>(n - 1) * file.recordLength;
  const long long before = file.length;
  if (!file.writable) openForWriting(file);
  holdSignals();
  try {
    if (offset > before && !gapTemplate.empty()) {
      std::string gap;
      for (long long at = before; at < offset; ++at) gap += gapTemplate[static_cast<size_t>(at % file.recordLength) % gapTemplate.size()];
      writeAllAt(file, gap, before);
    }
    writeAllAt(file, bytes, offset);
  } catch (...) {
    // A full disk took part of the record: the file goes back to its old end, so the part
    // never counts as a record. A record rewritten inside the file needs no new space.
    // Should the truncation fail too, the refusal of the write is still the one reported.
    if (offset + static_cast<long long>(bytes.size()) > before) (void)!::ftruncate(file.fd, static_cast<off_t>(before));
    releaseSignals();
    throw;
  }
  file.written = true;
  if (offset + static_cast<long long>(bytes.size()) > file.length) file.length = offset + static_cast<long long>(bytes.size());
  releaseSignals();
}

void closeRecordFile(RecordFile& file) {
  if (file.fd < 0) return;
  if (file.written && ::fsync(file.fd) != 0) {
    // What the disk did not take is not kept: records appended by this opening go.
    const int error = errno;
    if (file.length > file.lengthAtOpen) (void)!::ftruncate(file.fd, static_cast<off_t>(file.lengthAtOpen));
    failFile(file.name, error);
  }
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) failFile(file.name, errno);
}

}  // namespace common
