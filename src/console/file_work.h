// Files worked on from a screen: the file layer's calls that a slow disk or a network
// folder can stretch to seconds (a safe replacement's start and flushes, common/files/
// file_replacement.h; a file read whole; a record's write and flush) taken on a thread of their own while this thread
// keeps the terminal serviced (awaitDone, console/console.h): the screen drawn before them
// is on the terminal during them, its answers and keys are read, and Ctrl-C is taken.
//
// When the run must end during one (ProgramEnd), the call is let finish, as what it works
// on is its own until then, and the end is thrown after it.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/files/file_replacement.h"
#include "common/records/record_file.h"
#include "console/console.h"

namespace console {

// common::beginReplacement for each name in turn: every replacement begun, or none (those
// begun are abandoned when a later one fails or the run ends meanwhile).
std::vector<common::FileReplacement> beginReplacements(Console& c, const std::vector<std::string>& names);

// As common::finishReplacements, the terminal serviced during the flushes; the files are
// put in place on this thread, under its hold of the signals. An end during the flushes is
// thrown before any file is in place, so that the caller's abandonReplacement leaves every
// old file whole; one during the folder's flush after the renames, with the new files in
// place.
void finishReplacements(Console& c, std::span<common::FileReplacement* const> files);
void finishReplacements(Console& c, std::initializer_list<common::FileReplacement*> files);

// As common::readWholeFile.
std::optional<std::string> readWholeFile(Console& c, const std::string& path);

// As common::writeRecord, under the write lock that `file` holds. The lock stays held: it
// belongs to the file's opening (an open-file-description lock; LockFileEx's lock is the
// handle's), whichever thread writes through it. The write holds the signals on the helper
// thread; an end during it (Ctrl-C, a hang-up, SIGTERM) is thrown once the record is
// written whole, or put back as writeRecord puts it back when the write fails.
void writeRecord(Console& c, common::RecordFile& file, int n, const std::string& bytes, const std::string& gapTemplate);

}  // namespace console
