// Terminating signals (Ctrl-C, SIGTERM, SIGHUP, Ctrl-Z, Ctrl-\) wait while a data file is
// being written, so the program never ends in the middle of a record or between the
// renames of a compile's two files. Holds nest; the signals arrive when the outermost
// hold is released. A hold is the calling thread's: a write on a helper thread holds there
// (on POSIX its signals are blocked anyway, and reach the main thread, which waits for the
// write before it acts on them).
#pragma once

namespace common {

void holdSignals();
void releaseSignals();

// True while a hold is on and a terminating signal has arrived meanwhile: it takes effect
// at the release. A writer says what it did before then. On Windows the same for Ctrl-C,
// Ctrl-Break and the console's closing, whose handler waits for the release.
bool signalsPending();

// For a failure path that leaves a hold unbalanced: every hold is let go at once.
void releaseAllSignals();

// Returns once no hold is on. For Windows' console control handler, which runs on a thread
// of its own: it waits here, so Ctrl-C or the window's closing is noted only after the
// write under way, as a blocked signal arrives on POSIX. On POSIX the mask does that
// already: it returns at once.
void awaitSignalRelease();

// Around the start of a helper thread: the thread begins with every signal blocked, so
// that signals reach the main thread alone, where the holds above apply. On Windows there
// is nothing to block.
void beginHelperThreadStart();
void endHelperThreadStart();

// Once, at the start: a write past the file size limit (ulimit -f) fails with EFBIG, which
// the writer can answer by putting the old bytes back, instead of ending the program by
// SIGXFSZ in the middle of a file. Windows has no such limit: nothing.
void ignoreFileSizeSignal();

}  // namespace common
