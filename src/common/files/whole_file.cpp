/*
 * Reads a file's bytes or its size and sorts the outcome three ways: a result, nothing for a
 * missing file, or a failure with its error code. readWholeFile throws that failure, and
 * readCheckedFile catches it and passes it to noteUnreadable; checkedFileSize reaches the same
 * helper straight from the error codes. Handles are closed by hand, before a read error is
 * reported.
 */
#include "common/files/whole_file.h"

#include <cerrno>

#include "common/files/file_failure.h"
#include "common/files/file_io.h"

namespace common {

std::optional<std::string> readWholeFile(const std::string& path) {
  // Only a regular file: a pipe left under a game file's name cannot hold the reader up.
  FileHandle file;
  if (const int error = openForReading(path, file); error != 0) {
    if (error == ENOENT) return std::nullopt;
    failFile(path, error);
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    size_t got = 0;
    if (const int error = readNext(file, buffer, sizeof buffer, got); error != 0) {
      closeFile(file);
      failFile(path, error);
    }
    // Zero bytes without an error is the end of the file, so an empty file gives an empty string,
    // not nothing.
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  closeFile(file);
  return bytes;
}

namespace {

void noteUnreadable(const std::string& path, int error, std::vector<Finding>& findings, bool* unreadable) {
  if (unreadable != nullptr) *unreadable = true;
  findings.push_back({path, 0, 0, FindingLevel::Error, "file-unreadable",
                      "the file cannot be read (" + fileErrorText(error) + "): what depends on it is not checked"});
}

}  // namespace

std::optional<std::string> readCheckedFile(const std::string& path, std::vector<Finding>& findings,
                                           bool* unreadable) {
  if (unreadable != nullptr) *unreadable = false;
  try {
    return readWholeFile(path);
  } catch (const FileFailure& failure) {
    noteUnreadable(path, failure.error, findings, unreadable);
    return std::nullopt;
  }
}

std::optional<long long> checkedFileSize(const std::string& path, std::vector<Finding>& findings, bool* unreadable) {
  if (unreadable != nullptr) *unreadable = false;
  FileHandle file;
  int error = openForReading(path, file);
  if (error == ENOENT) return std::nullopt;
  long long size = 0;
  if (error == 0) {
    // A refused size query lands in the same variable as a refused open, so both reach the one
    // report below.
    error = fileSize(file, size);
    closeFile(file);
  }
  if (error == 0) return size;
  noteUnreadable(path, error, findings, unreadable);
  return std::nullopt;
}

}  // namespace common
