// Files finished on a screen: the slow steps of a safe replacement (common/files/
// file_replacement.h), the flushes to the disk that a slow disk or a network folder can
// stretch to seconds, taken on a thread of their own while this thread keeps the terminal
// serviced (awaitDone, console/console.h): the screen drawn before them is on the terminal
// during them, its answers and keys are read, and Ctrl-C is taken.
#pragma once

#include <initializer_list>
#include <span>

#include "common/files/file_replacement.h"
#include "console/console.h"

namespace console {

// As common::finishReplacements, the terminal serviced during the flushes; the files are
// put in place on this thread, under its hold of the signals. When the run must end during
// a flush (ProgramEnd), the flush is let finish and the end thrown: before the files are in
// place, so that the caller's abandonReplacement leaves every old file whole; after, with
// every new file in place.
void finishReplacements(Console& c, std::span<common::FileReplacement* const> files);
void finishReplacements(Console& c, std::initializer_list<common::FileReplacement*> files);

}  // namespace console
