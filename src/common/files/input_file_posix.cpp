#include "common/files/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace common {

namespace {

int readAll(int fd, std::string& bytes) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

int readInputFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  if (path == "-") return readAll(STDIN_FILENO, bytes);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  const int error = readAll(fd, bytes);
  ::close(fd);
  return error;
}

}  // namespace common
