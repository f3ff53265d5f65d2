// The one fatal path: a file operation that the system refuses ends the program with the
// system's message and the file's name, written to standard error after the terminal has
// been restored (so it appears at the cursor, as on the PC), with exit status 1.
//
// Under the test end there is no terminal to restore and the run must go on to report:
// the failure is thrown as FileFailure instead.
#pragma once

#include <string>

namespace console {

struct FileFailure {
  std::string fileName;
  int error = 0;            // errno
  std::string message;      // as it would be printed
};

// "<file>: <system's error text>"
std::string fileFailureMessage(const std::string& fileName, int error);

[[noreturn]] void failFile(const std::string& fileName, int error);

// Terminating signals (Ctrl-C, SIGTERM, SIGHUP, Ctrl-Z) wait while a file is being written,
// so the program never ends in the middle of a record. Calls nest.
void holdSignals();
void releaseSignals();

}  // namespace console
