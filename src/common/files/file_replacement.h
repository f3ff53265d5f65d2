// The safe replacement of a whole file: the new contents go into a temporary file beside the
// old one, which takes the old file's place in one step only when it is complete and on the
// disk, so a writer cut off by a hang-up, a kill or a power loss leaves the old file whole
// and no reader ever meets half a file.
//
// The temporary file is made anew under a random name, never opening what lies there. It
// gets what the old file had: its mode, and its owner and group where the program may set
// them. A file reached through a symbolic link is replaced at the link's target, the link
// staying, but only by the rule for links of every writer (common/files/file_io.h,
// findWritePlace): a program run as root in a folder another user may write must not be
// led to replace any file of the system. The target's folder is held open from the start
// to the end, so that what was checked is where the files are made and renamed, whatever
// is renamed meanwhile.
//
// Where the old file cannot be replaced by another (a folder the program may not add files
// to, a file with other hard links, a device), the new contents are kept in memory and
// written over the old file in place at the end, flushed to the disk. A set of files
// finished together stays a set on that path too: the old bytes of every file written in
// place are read first and put back should any write of the set fail (a full disk, the
// file size limit), so no failure leaves one new file beside a cut or an old one; a write
// that could not succeed (more than the file size limit) is refused before any file is
// touched. Run as root, a file with other hard links that belongs to another user is
// refused: where the kernel does not stop it (protected_hardlinks off), any user may give
// a file of the system a second name in the game folder.
//
// Every refusal by the system is thrown as a FileFailure (common/files/file_failure.h).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "common/files/file_io.h"

namespace common {

// Bytes for a temporary file are gathered up to this many before they are written, so a
// writer of many short lines makes a few writes, not one a line.
constexpr size_t replacementPieceBytes = 16 * 1024;

// One file being replaced, from beginReplacement to finishReplacements or
// abandonReplacement.
struct FileReplacement {
  FileHandle handle;     // the temporary file, or the old file itself in place
  FolderHandle folder;   // the target's folder, held open
  std::string target;    // the file really replaced: the name given, symbolic links followed
  std::string targetName;  // its last name, in `folder`
  std::string tempName;  // the temporary file beside the target; empty when in place or renamed
  std::string tempInFolder;  // its name in `folder`
  bool inPlace = false;  // written over in place at the end instead of renamed over
  std::string held;      // bytes not written yet: in place all of them, written at the end;
                         // else fewer than replacementPieceBytes
  bool regular = false;  // in place: a regular file, whose old bytes can be put back
  std::string old;       // in place: the old bytes, read at the end before anything is written
};

// A file written in place is read whole before it is written over: one larger than this is
// refused rather than held in memory.
constexpr long long inPlaceKeepLimit = 64LL * 1024 * 1024;

// Begins replacing the file `name` (which need not exist yet). The old file stays as it
// is until finishReplacements; one that could not be written at all (read-only, a
// directory), or a link not to be followed, is refused now, before anything is made.
FileReplacement beginReplacement(const std::string& name);

// Adds `bytes` to the new contents.
void writeReplacement(FileReplacement& file, std::string_view bytes);

// Puts each file's new contents in place of the old: every temporary file written and
// flushed to the disk first; then, with the terminating signals held so that none comes
// between them, the files written in place (their old bytes put back on a failure), and the
// others renamed over theirs in the order given; the folders flushed at the end.
void finishReplacements(std::initializer_list<FileReplacement*> files);
// The same for as many files as a caller has (the map's pages): their flushes to the disk
// overlap, and the folder is flushed once.
void finishReplacements(std::span<FileReplacement* const> files);

// finishReplacements in its three steps, for a caller that takes the slow ones (the
// flushes to the disk) on another thread while it keeps a terminal serviced
// (console/file_work.h). In this order, each once, none begun before the one before it has
// returned:
//   prepareReplacements  the temporary files written, flushed to the disk and closed; the old
//                        bytes of those written in place read. Nothing is in place yet:
//                        after a failure, or instead of going on, abandonReplacement
//                        leaves every old file whole. Any thread.
//   placeReplacements    the files put in place under the hold of the signals, which holds
//                        the calling thread's: the thread that takes the terminating
//                        signals (the main one).
//   settleReplacements   the folders flushed to the disk and let go. Any thread.
void prepareReplacements(std::span<FileReplacement* const> files);
void placeReplacements(std::span<FileReplacement* const> files);
void settleReplacements(std::span<FileReplacement* const> files);

// A replacement that cannot finish: the temporary file is removed and the old file stays
// whole.
void abandonReplacement(FileReplacement& file);

}  // namespace common
