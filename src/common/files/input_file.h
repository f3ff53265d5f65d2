// The text a command imports, read whole: a named file of any kind that can be read from
// its start to its end (a plain file, a pipe such as the shell's <(...)), or standard
// input for "-". Bytes as they are on both systems.
#pragma once

#include <string>

namespace common {

// The name a message gives standard input.
constexpr const char* standardInputName = "<stdin>";

// 0 and the bytes, or the error number (errno's terms) of the refusal.
int readInputFile(const std::string& path, std::string& bytes);

}  // namespace common
