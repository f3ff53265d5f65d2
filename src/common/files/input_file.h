// The text a command imports, read piece by piece so that no input, however large or
// endless (/dev/zero), costs more memory than the pieces in hand: a named file of any kind
// that can be read from its start to its end (a plain file, a pipe such as the shell's
// <(...)), or standard input for "-". Bytes as they are on both systems.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace common {

// The name a message gives standard input.
constexpr const char* standardInputName = "<stdin>";

// An input open for reading: a descriptor (POSIX) or a stream (Windows).
struct InputFile {
  int fd = -1;
  std::FILE* stream = nullptr;
  bool owned = false;  // opened here, so closed here (standard input is not)
};

// 0, or the error number (errno's terms) of the refusal.
int openInputFile(const std::string& path, InputFile& file);
// Up to `size` bytes into `buffer`; `got` 0 at the end. 0, or the error number.
int readInputChunk(InputFile& file, char* buffer, size_t size, size_t& got);
void closeInputFile(InputFile& file);

}  // namespace common
