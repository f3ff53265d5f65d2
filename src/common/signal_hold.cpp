/*
 * Blocks the terminating signals with sigprocmask while at least one hold is on, counting nested
 * holds so that only the outermost pair touches the mask.
 */
#include "common/signal_hold.h"

#include <csignal>

namespace common {

namespace {

int holdDepth = 0;     // nesting of holdSignals
sigset_t heldBefore;   // the mask to go back to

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

void holdSignals() {
  if (holdDepth++ > 0) return;
  const sigset_t set = terminatingSignals();
  sigprocmask(SIG_BLOCK, &set, &heldBefore);
}

void releaseSignals() {
  if (holdDepth == 0 || --holdDepth > 0) return;
  // The saved mask returns whole, so a signal already blocked before the outermost hold stays
  // blocked.
  sigprocmask(SIG_SETMASK, &heldBefore, nullptr);
}

void awaitSignalRelease() {}

void releaseAllSignals() {
  if (holdDepth == 0) return;
  holdDepth = 1;
  releaseSignals();
}

}  // namespace common
