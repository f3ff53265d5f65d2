#include "common/command_output.h"

#include <cstdio>

namespace common {

void prepareOutput() {}

void printOut(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void printError(std::string_view bytes) {
  std::fflush(stdout);
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

}  // namespace common
