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

}  // namespace

RecordFile openRecordFile(const std::string& name, int recordLength) {
  RecordFile file;
  file.name = gameFilePath(name);
  file.recordLength = recordLength;
  file.fd = ::open(file.name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (file.fd < 0) failFile(file.name, errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) failFile(file.name, errno);
  file.length = info.st_size;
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

std::string readAllRecords(const RecordFile& file) { return readAt(file, 0, file.length); }

void writeRecord(RecordFile& file, int n, const std::string& bytes, const std::string& gapTemplate) {
  const long long offset = static_cast<long long>(n - 1) * file.recordLength;
  holdSignals();
  try {
    if (offset > file.length && !gapTemplate.empty()) {
      std::string gap;
      for (long long at = file.length; at < offset; ++at) gap += gapTemplate[static_cast<size_t>(at % file.recordLength) % gapTemplate.size()];
      writeAllAt(file, gap, file.length);
    }
    writeAllAt(file, bytes, offset);
  } catch (...) {
    releaseSignals();
    throw;
  }
  file.written = true;
  if (offset + static_cast<long long>(bytes.size()) > file.length) file.length = offset + static_cast<long long>(bytes.size());
  releaseSignals();
}

void closeRecordFile(RecordFile& file) {
  if (file.fd < 0) return;
  if (file.written && ::fsync(file.fd) != 0) failFile(file.name, errno);
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) failFile(file.name, errno);
}

}  // namespace common
