#include "common/files/signal_hold.h"

#include <csignal>
#include <initializer_list>
#include <pthread.h>

namespace common {

namespace {

// The mask is each thread's own, and so is its hold: a record written on the file work's
// helper thread holds there without touching the main thread's hold.
thread_local int holdDepth = 0;    // nesting of holdSignals
thread_local sigset_t heldBefore;  // the mask to go back to
sigset_t beforeThreadStart;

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
  pthread_sigmask(SIG_BLOCK, &set, &heldBefore);
}

void releaseSignals() {
  if (holdDepth == 0 || --holdDepth > 0) return;
  pthread_sigmask(SIG_SETMASK, &heldBefore, nullptr);
}

void awaitSignalRelease() {}

bool signalsPending() {
  if (holdDepth == 0) return false;
  sigset_t pending;
  sigemptyset(&pending);
  if (sigpending(&pending) != 0) return false;
  // Ctrl-Z only stops the program: it ends nothing.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    if (sigismember(&pending, signal) == 1) return true;
  }
  return false;
}

void releaseAllSignals() {
  if (holdDepth == 0) return;
  holdDepth = 1;
  releaseSignals();
}

void beginHelperThreadStart() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &beforeThreadStart);
}

void endHelperThreadStart() { pthread_sigmask(SIG_SETMASK, &beforeThreadStart, nullptr); }

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace common
