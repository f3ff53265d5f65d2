// The calls of common/posix_bridge_win32.h: C runtime descriptors, always binary, whose
// positioned reads and writes, flushes and renames go through the file layer's Win32 half.
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include "common/file_io.h"

namespace {

// The handle is borrowed: the descriptor still owns it, so it must not be closed through the file
// layer.
common::FileHandle handleOf(int fd) { return common::FileHandle{_get_osfhandle(fd)}; }

}  // namespace

int bridgeOpen(const char* name, int flags, int /*mode*/) {
  if ((flags & 0x01000000) != 0) {  // O_DIRECTORY
    errno = EISDIR;
    return -1;
  }
  // UTF-16 never needs more units than UTF-8 needs bytes, so the byte count plus a terminator is
  // room enough. The length of -1 below converts the terminator too, so even an empty name gives 1
  // and a result of 0 means failure.
  std::wstring wide(std::string(name).size() + 1, L'\0');
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide.data(), static_cast<int>(wide.size()));
  if (length <= 0) {
    errno = EILSEQ;
    return -1;
  }
  return ::_wopen(wide.c_str(), flags | _O_BINARY, _S_IREAD | _S_IWRITE);
}

ssize_t bridgePread(int fd, void* bytes, size_t count, long long offset) {
  size_t got = 0;
  const int error = common::readAt(handleOf(fd), offset, static_cast<char*>(bytes), count, got);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return static_cast<ssize_t>(got);
}

ssize_t bridgePwrite(int fd, const void* bytes, size_t count, long long offset) {
  const int error = common::writeAt(handleOf(fd), offset, std::string_view(static_cast<const char*>(bytes), count));
  if (error != 0) {
    errno = error;
    return -1;
  }
  // writeAt reports only an error, so success is answered with the full count and callers never
  // see a short write.
  return static_cast<ssize_t>(count);
}

int bridgeFsync(int fd) {
  const int error = common::flushToDisk(handleOf(fd));
  // Sets errno to 0 on success too, so an earlier error kept there is lost.
  errno = error;
  return error == 0 ? 0 : -1;
}

int bridgeRename(const char* from, const char* to) {
  const int error = common::replaceFile(from, to);
  errno = error;
  return error == 0 ? 0 : -1;
}
