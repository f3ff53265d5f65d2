#include "common/files/input_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include "common/text/utf16.h"

namespace common {

namespace {

int readAll(std::FILE* stream, std::string& bytes) {
  char buffer[64 * 1024];
  for (;;) {
    const size_t got = std::fread(buffer, 1, sizeof buffer, stream);
    bytes.append(buffer, got);
    if (got < sizeof buffer) return std::ferror(stream) ? EIO : 0;
  }
}

}  // namespace

int readInputFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  if (path == "-") {
    // Binary, so CR LF and a byte 26 arrive as they are.
    _setmode(_fileno(stdin), _O_BINARY);
    return readAll(stdin, bytes);
  }
  std::wstring wide;
  if (!utf16FromUtf8(path, wide)) return EILSEQ;
  std::FILE* stream = ::_wfopen(wide.c_str(), L"rb");
  if (stream == nullptr) return errno;
  const int error = readAll(stream, bytes);
  std::fclose(stream);
  return error;
}

}  // namespace common
