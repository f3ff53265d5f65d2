/*
 * Reads an input through a C stream in binary mode, with `owned` set only for a stream opened
 * here, so that closing spares standard input.
 */
#include "common/files/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>

#include "common/text/utf16.h"

namespace common {

int openInputFile(const std::string& path, InputFile& file) {
  file = InputFile{};
  if (path == "-") {
    // Binary, so CR LF and a byte 26 arrive as they are.
    _setmode(_fileno(stdin), _O_BINARY);
    file.stream = stdin;
    return 0;
  }
  std::wstring wide;
  if (!utf16FromUtf8(path, wide)) return EILSEQ;
  file.stream = ::_wfopen(wide.c_str(), L"rb");
  if (file.stream == nullptr) return errno;
  file.owned = true;
  return 0;
}

int readInputChunk(InputFile& file, char* buffer, size_t size, size_t& got) {
  got = std::fread(buffer, 1, size, file.stream);
  // Bytes that came before an error are given first, as a success; the stream's error flag stays
  // set, so a later call that gets none reports EIO.
  return got == 0 && std::ferror(file.stream) ? EIO : 0;
}

void closeInputFile(InputFile& file) {
  if (file.owned && file.stream != nullptr) std::fclose(file.stream);
  file = InputFile{};
}

}  // namespace common
