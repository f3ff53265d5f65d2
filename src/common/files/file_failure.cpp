/*
 * Turns an error number and a file name into the message a refusal is reported with; failFile
 * throws the resulting FileFailure, while writePlaceFailure only returns it, leaving the throw to
 * its caller.
 */
#include "common/files/file_failure.h"

#include <cerrno>
#include <cstring>

namespace common {

std::string fileErrorText(int error) {
  // The system's own words for ENODEV ("No such device") would send the operator looking
  // for a missing file.
  if (error == ENODEV) return "Is a pipe or a device, not a file";
  return std::strerror(error);
}

std::string fileFailureMessage(const std::string& fileName, int error) {
  return fileName + ": " + fileErrorText(error);
}

std::string failureLine(const FileFailure& failure, const std::string& promise) {
  // A failure's own `left` wins over `promise`; with both empty, the message stands without a
  // trailing colon.
  const std::string& left = failure.left.empty() ? promise : failure.left;
  return left.empty() ? failure.message : failure.message + ": " + left;
}

void failFile(const std::string& fileName, int error) {
  throw FileFailure{fileName, error, fileFailureMessage(fileName, error)};
}

FileFailure writePlaceFailure(const std::string& fileName, int error, const std::string& refusedLink) {
  if (refusedLink.empty()) return FileFailure{fileName, error, fileFailureMessage(fileName, error)};
  // Every error but ENOENT gets the second text, so `refusedLink` should come only with
  // findWritePlace's ENOENT or EPERM.
  const std::string why = error == ENOENT ? "a symbolic link to a file that is not there: no file is made through it"
                                          : "a symbolic link of another user that leads out of the game folder: not followed";
  // The link takes the place of `fileName`, so field and message name the same thing.
  return FileFailure{refusedLink, error, refusedLink + ": " + why};
}

}  // namespace common
