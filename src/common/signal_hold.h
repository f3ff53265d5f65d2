// Terminating signals (Ctrl-C, SIGTERM, SIGHUP, Ctrl-Z, Ctrl-\) wait while a data file is
// being written, so the program never ends in the middle of a record or between the
// renames of a compile's two files. Holds nest; the signals arrive when the outermost
// hold is released.
#pragma once

namespace common {

void holdSignals();
void releaseSignals();

// For a failure path that leaves a hold unbalanced: every hold is let go at once.
void releaseAllSignals();

}  // namespace common
