#include "common/file_failure.h"

#include <cstring>

namespace common {

std::string fileFailureMessage(const std::string& fileName, int error) {
  return fileName + ": " + std::strerror(error);
}

void failFile(const std::string& fileName, int error) {
  throw FileFailure{fileName, error, fileFailureMessage(fileName, error)};
}

}  // namespace common
