/*
 * Opens a file, turns directories away, and reads 64 KiB at a time until the end; a missing file
 * is an empty result, while other errors go to failFile, after the descriptor is closed where one
 * was opened.
 */
#include "common/whole_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/file_failure.h"

namespace common {

std::optional<std::string> readWholeFile(const std::string& path) {
  // Non-blocking, so a pipe left under a game file's name cannot hold the reader up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    failFile(path, errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    // Chosen before close, which may overwrite errno; for a directory fstat has succeeded and
    // errno says nothing useful.
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    failFile(path, error);
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any byte came, so it is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      failFile(path, error);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return bytes;
}

}  // namespace common
