#include "console/fatal.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/terminal.h"

namespace console {

namespace {

int holdDepth = 0;       // nesting of holdSignals
sigset_t heldBefore;     // the mask to go back to

sigset_t terminatingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGQUIT);
  return set;
}

}  // namespace

std::string fileFailureMessage(const std::string& fileName, int error) {
  return fileName + ": " + std::strerror(error);
}

void failFile(const std::string& fileName, int error) {
  const std::string message = fileFailureMessage(fileName, error);
  if (restoreTerminalForExit()) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    std::exit(1);
  }
  // No terminal: the test end. Signals held by the write that failed are given back.
  if (holdDepth > 0) {
    holdDepth = 1;
    releaseSignals();
  }
  throw FileFailure{fileName, error, message};
}

void holdSignals() {
  if (holdDepth++ > 0) return;
  const sigset_t set = terminatingSignals();
  sigprocmask(SIG_BLOCK, &set, &heldBefore);
}

void releaseSignals() {
  if (holdDepth == 0 || --holdDepth > 0) return;
  sigprocmask(SIG_SETMASK, &heldBefore, nullptr);
}

}  // namespace console
