// A file operation that the system refused. The file layer reports every refusal (open,
// read, write, flush, rename) by throwing this; the one place that catches it is the top of
// the program, which restores the terminal, prints the message and exits with status 1.
// Tests catch it to look at what failed.
#pragma once

#include <string>

namespace common {

struct FileFailure {
  std::string fileName;     // the file that really failed, as named in the message
  int error = 0;            // errno
  std::string message;      // "<file>: <system's error text>"
  // What the failure left of the files, where the layer that failed knows it better than
  // the command's own promise does (a set not put back, a journal that stays); empty: the
  // command's promise holds.
  std::string left{};
};

// The one line a failure is printed as: its message, then what it left of the files (its
// own `left`, else `promise`, what the command that failed leaves of the files it writes;
// empty for a command that writes none).
std::string failureLine(const FileFailure& failure, const std::string& promise);

// The system's text for an error; for ENODEV, which the file layer gives for anything that
// is no regular file and no directory (a pipe, a device), that.
std::string fileErrorText(int error);

// "<file>: <system's error text>"
std::string fileFailureMessage(const std::string& fileName, int error);

[[noreturn]] void failFile(const std::string& fileName, int error);

// Why a file may not be written where its name leads (common/file_io.h, findWritePlace):
// with `refusedLink`, the link that the rule for links does not follow and why; else the
// system's message for the file.
FileFailure writePlaceFailure(const std::string& fileName, int error, const std::string& refusedLink);

}  // namespace common
