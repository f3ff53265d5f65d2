// The signal hold on Windows. There are no signals to block: Ctrl-C, Ctrl-Break and the
// closing of the console window reach the program as console control events, on a thread
// the system starts for them. The hold is a lock that the writing thread keeps from the
// outermost holdSignals to its release; the control handler takes it before it notes the
// event (awaitSignalRelease), and the console's end acts on a noted event only at its next
// wait or flush, so the program never ends inside a write or between two renames. An event
// that finds the hold on is marked as waiting, so the writer can say, as on POSIX, that it
// finished first.
//
// A command without a handler of its own (an import) gets the hold's: from the first hold
// on, a control event waits for the release and then goes on to the system's own handler,
// which ends the program, as a signal held on POSIX ends it at the release.
#include "common/files/signal_hold.h"

#include <windows.h>

#include <atomic>

namespace common {

namespace {

thread_local int holdDepth = 0;       // nesting of holdSignals, on the writing thread
SRWLOCK holdLock = SRWLOCK_INIT;      // kept while a thread's holdDepth > 0 (a second thread's hold waits)
std::atomic<bool> eventWaiting{false};  // a control event waits for the hold's release

BOOL WINAPI onHeldEvent(DWORD) {
  awaitSignalRelease();
  return FALSE;  // on to the next handler: a command's own, or the system's, which ends the program
}

}  // namespace

void holdSignals() {
  static const bool handled = ::SetConsoleCtrlHandler(onHeldEvent, TRUE) != 0;
  (void)handled;
  if (holdDepth++ == 0) ::AcquireSRWLockExclusive(&holdLock);
}

void releaseSignals() {
  if (holdDepth == 0 || --holdDepth > 0) return;
  eventWaiting.store(false);
  ::ReleaseSRWLockExclusive(&holdLock);
}

void releaseAllSignals() {
  if (holdDepth == 0) return;
  holdDepth = 1;
  releaseSignals();
}

void awaitSignalRelease() {
  if (!::TryAcquireSRWLockShared(&holdLock)) {
    eventWaiting.store(true);
    ::AcquireSRWLockShared(&holdLock);
  }
  ::ReleaseSRWLockShared(&holdLock);
}

bool signalsPending() { return holdDepth > 0 && eventWaiting.load(); }

void beginHelperThreadStart() {}
void endHelperThreadStart() {}

void ignoreFileSizeSignal() {}

}  // namespace common
