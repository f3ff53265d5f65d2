// The signal hold on Windows. There are no signals to block: Ctrl-C, Ctrl-Break and the
// closing of the console window reach the program as console control events, on a thread
// the system starts for them. The hold is a lock that the writing thread keeps from the
// outermost holdSignals to its release; the control handler takes it before it notes the
// event (awaitSignalRelease), and the console's end acts on a noted event only at its next
// wait or flush, so the program never ends inside a write or between two renames.
#include "common/files/signal_hold.h"

#include <windows.h>

namespace common {

namespace {

int holdDepth = 0;                    // nesting of holdSignals, on the writing thread
SRWLOCK holdLock = SRWLOCK_INIT;      // kept while holdDepth > 0

}  // namespace

void holdSignals() {
  if (holdDepth++ == 0) ::AcquireSRWLockExclusive(&holdLock);
}

void releaseSignals() {
  if (holdDepth == 0 || --holdDepth > 0) return;
  ::ReleaseSRWLockExclusive(&holdLock);
}

void releaseAllSignals() {
  if (holdDepth == 0) return;
  holdDepth = 1;
  releaseSignals();
}

void awaitSignalRelease() {
  ::AcquireSRWLockShared(&holdLock);
  ::ReleaseSRWLockShared(&holdLock);
}

bool signalsPending() { return false; }

void beginHelperThreadStart() {}
void endHelperThreadStart() {}

void ignoreFileSizeSignal() {}

}  // namespace common
