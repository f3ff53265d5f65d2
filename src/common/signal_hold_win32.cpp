// The signal hold on Windows. There are no signals to block: Ctrl-C, Ctrl-Break and the
// closing of the console window reach the program as console control events, which the
// console's end acts on only at its next wait, never inside a write. The holds still nest
// as on POSIX, so the writers' calls are the same on both systems.
#include "common/signal_hold.h"

namespace common {

namespace {

int holdDepth = 0;  // nesting of holdSignals

}  // namespace

void holdSignals() { ++holdDepth; }

void releaseSignals() {
  if (holdDepth > 0) --holdDepth;
}

void releaseAllSignals() { holdDepth = 0; }

}  // namespace common
