#include "common/command_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace common {

namespace {

// The first refusal met writing standard output: its errno, 0 while none. Kept because
// errno is long overwritten by the time the run ends.
int outputError = 0;

void noteOutputError() {
  if (outputError == 0) outputError = errno != 0 ? errno : EIO;
}

}  // namespace

void prepareOutput() {
  // A closed pipe makes a write fail with EPIPE instead of ending the program in the middle
  // of its work (an import between two records); finishOutput ends the run quietly.
  std::signal(SIGPIPE, SIG_IGN);
}

void printOut(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) noteOutputError();
}

void printError(std::string_view bytes) {
  if (std::fflush(stdout) != 0) noteOutputError();
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

int finishOutput(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) noteOutputError();
  if (std::fclose(stdout) != 0) noteOutputError();
  if (outputError == 0) return status;
  const bool doneOtherwise = status == 0 || status == 3;
  if (outputError == EPIPE) return doneOtherwise ? closedPipeStatus : status;
  const std::string message = std::string("vorlane-util: cannot write standard output: ") + std::strerror(outputError) + "\n";
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fflush(stderr);
  return doneOtherwise ? 1 : status;
}

}  // namespace common
