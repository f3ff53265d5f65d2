/*
 * Reads an input through a bare descriptor with no buffer of its own: open, read until `got` is 0,
 * then close, which leaves standard input open.
 */
#include "common/files/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace common {

int openInputFile(const std::string& path, InputFile& file) {
  file = InputFile{};
  if (path == "-") {
    file.fd = STDIN_FILENO;
    return 0;
  }
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (file.fd < 0) return errno;
  file.owned = true;
  return 0;
}

int readInputChunk(InputFile& file, char* buffer, size_t size, size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t read = ::read(file.fd, buffer, size);
    // A signal that interrupts the read before any byte came is no failure, so it is tried again.
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return errno;
    got = static_cast<size_t>(read);
    return 0;
  }
}

void closeInputFile(InputFile& file) {
  if (file.owned && file.fd >= 0) ::close(file.fd);
  file = InputFile{};
}

}  // namespace common
