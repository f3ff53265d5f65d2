// The safe replacement of a file: a temporary file beside the target renamed over it at the
// end, or the old file rewritten in place where no new file may take its place.
#include "common/files/file_replacement.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <vector>

#include "common/files/file_failure.h"
#include "common/files/signal_hold.h"

namespace common {

namespace {

// The refusals that mean the folder takes no new file, though its files may be written.
bool cannotAddHere(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The folder part of a path, "." for a bare name.
std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that `name` stands for, by the rule for links of every writer, and its folder
// held open; a link that may not be followed ends it.
void findTarget(const std::string& name, FileReplacement& file) {
  WritePlace place;
  if (const int error = findWritePlace(name, place); error != 0) {
    closeFolder(place.folder);
    throw writePlaceFailure(name, error, place.refusedLink);
  }
  file.folder = place.folder;
  file.target = place.path;
  file.targetName = place.name;
}

// Six letters or digits that nobody can have guessed to prepare a file under. The source
// is opened once: opening it asks the processor what it has, which a virtual machine
// answers slowly.
std::string randomSuffix() {
  static constexpr char symbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, sizeof symbols - 2);
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += symbols[pick(device)];
  return suffix;
}

// A new file beside the target that did not exist before: whatever lies under a name
// tried (a FIFO, a link, a directory) is never opened, only passed by for another name.
// Answers 0 or the system's error.
int createTempFile(FileReplacement& file) {
  constexpr int attempts = 100;
  for (int i = 0; i < attempts; ++i) {
    const std::string suffix = randomSuffix();
    file.tempName = file.target + "." + suffix;
    file.tempInFolder = file.targetName + "." + suffix;
    const int error = createExclusiveIn(file.folder, file.tempInFolder, file.handle);
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

// A refusal met in the temporary file: named by the file being replaced, which the operator
// knows, with the temporary file's own name after it.
[[noreturn]] void failTemp(const FileReplacement& file, int error) {
  std::string message = fileFailureMessage(file.target, error);
  message += " (writing its new copy ";
  message += file.tempName;
  message += ")";
  throw FileFailure{file.tempName, error, message};
}

// The new file gets the old one's owner and group where the program may give them (only
// root may give a file to another owner; a group of the program's own may be kept), and
// its permissions, without set-id bits that the new owner would not have had.
void keepOldOwnerAndMode(const FileReplacement& file, const FileInfo& old) {
  if (const int error = keepOwnerAndMode(file.handle, old); error != 0) failTemp(file, error);
}

void writeHeld(FileReplacement& file) {
  if (const int error = writeNext(file.handle, file.held); error != 0) failTemp(file, error);
  file.held.clear();
}

// The temporary file's last bytes written.
void writeRest(FileReplacement& file) {
  if (file.inPlace || !isOpen(file.handle)) return;
  writeHeld(file);
}

// The temporary file's way to the disk begun without waiting, so that the disk takes all
// the files' data at once; the flush that follows is what makes it durable.
void beginWriteback(const FileReplacement& file) {
  if (!file.inPlace && isOpen(file.handle)) startWriteback(file.handle);
}

// The temporary file complete on the disk and closed, ready to be renamed.
void finishTemp(FileReplacement& file) {
  if (file.inPlace || !isOpen(file.handle)) return;
  if (const int error = flushToDisk(file.handle); error != 0) failTemp(file, error);
  if (const int error = closeFile(file.handle); error != 0) failTemp(file, error);
}

// --- the in-place path ---------------------------------------------------------------------

// The old bytes of a regular file written in place, read before anything is written, and
// what could not succeed refused now: nothing of the set is touched yet.
void keepOldBytes(FileReplacement& file) {
  if (!file.inPlace || !file.regular) return;
  long long size = 0;
  if (const int error = fileSize(file.handle, size); error != 0) failFile(file.target, error);
  if (size > inPlaceKeepLimit) {
    throw FileFailure{file.target, EFBIG,
                      file.target + ": " + std::to_string(size) +
                          " bytes, too large to keep a copy of while it is written over in place: nothing written"};
  }
  file.old.assign(static_cast<size_t>(size), '\0');
  size_t got = 0;
  if (const int error = readAt(file.handle, 0, file.old.data(), file.old.size(), got); error != 0) {
    failFile(file.target, error);
  }
  file.old.resize(got);
  const long long limit = fileSizeLimit();
  const long long largest = static_cast<long long>(std::max(file.old.size(), file.held.size()));
  if (limit >= 0 && largest > limit) {
    throw FileFailure{file.target, EFBIG,
                      file.target + ": " + std::to_string(largest) + " bytes to write, more than this process may (its " +
                          "file size limit, ulimit -f, is " + std::to_string(limit) + " bytes): nothing written"};
  }
}

// `bytes` over the file from its start, then the file cut to their length and flushed: a
// write cut short leaves the old bytes after it, in blocks the file has already, so putting
// them back needs no more room on the disk. A device takes the bytes as they come.
int writeOver(FileReplacement& file, const std::string& bytes) {
  if (!file.regular) return writeNext(file.handle, bytes);
  if (const int error = writeAt(file.handle, 0, bytes); error != 0) return error;
  if (const int error = setFileSize(file.handle, static_cast<long long>(bytes.size())); error != 0) return error;
  return flushToDisk(file.handle);
}

// After a failure: the old bytes back in each file written in place so far, `upTo` (the
// one that failed) included. The message of the failure says what became of the set.
[[noreturn]] void putBackAndFail(const std::vector<FileReplacement*>& inPlace, size_t upTo, const std::string& failed,
                                 int error) {
  std::string notBack;
  for (size_t i = 0; i <= upTo && i < inPlace.size(); ++i) {
    FileReplacement& file = *inPlace[i];
    if (!file.regular || writeOver(file, file.old) != 0) notBack += (notBack.empty() ? "" : ", ") + file.target;
  }
  FileFailure failure{failed, error, fileFailureMessage(failed, error)};
  if (!notBack.empty()) {
    failure.left = notBack + " could not be put back as it was, and does not match the other files of the set: "
                   "write them again once the cause is mended";
  }
  throw failure;
}

// Every file of the set in its place: those written in place first, as their old bytes
// can still be put back, then the renames, which cannot be undone.
void putSetInPlace(std::span<FileReplacement* const> files) {
  std::vector<FileReplacement*> inPlace;
  for (FileReplacement* file : files) {
    if (file->inPlace) inPlace.push_back(file);
  }
  for (size_t i = 0; i < inPlace.size(); ++i) {
    if (const int error = writeOver(*inPlace[i], inPlace[i]->held); error != 0) {
      putBackAndFail(inPlace, i, inPlace[i]->target, error);
    }
  }
  for (FileReplacement* file : files) {
    if (file->inPlace) continue;
    if (const int error = renameIn(file->folder, file->tempInFolder, file->targetName); error != 0) {
      putBackAndFail(inPlace, inPlace.size(), file->target, error);
    }
    file->tempName.clear();
  }
  for (FileReplacement* file : inPlace) {
    file->held.clear();
    file->old.clear();
    if (const int error = closeFile(file->handle); error != 0) failFile(file->target, error);
  }
}

// The old file checked and the temporary file made, or the old file opened to be written
// in place.
void beginAtTarget(FileReplacement& file) {
  // The old file is replaced only at the end, but one that could not be written (read-only,
  // a directory) must be refused now, as writing it in place would be; found only at the
  // rename, it would leave one file of a set replaced beside others not. Never waiting: a
  // FIFO without a reader is refused at once.
  FileHandle old;
  const int opening = openAnyForWritingIn(file.folder, file.targetName, false, old);
  if (opening != 0 && opening != ENOENT) failFile(file.target, opening);
  FileInfo oldInfo;
  if (isOpen(old)) {
    if (const int error = fileInfo(old, oldInfo); error != 0) {
      closeFile(old);
      failFile(file.target, error);
    }
  }
  // A device, or a file that other hard links share, would lose them to a new file.
  const bool keepTheFile = isOpen(old) && (!oldInfo.regular || oldInfo.links > 1);
  if (!keepTheFile) {
    const int error = createTempFile(file);
    if (error == 0) {
      if (isOpen(old)) closeFile(old);
      if (opening == 0) keepOldOwnerAndMode(file, oldInfo);
      return;
    }
    if (!cannotAddHere(error)) {
      if (isOpen(old)) closeFile(old);
      failTemp(file, error);
    }
    file.tempName.clear();
  }
  // In place, as in a folder the program may not add files to: the old file is written
  // over at the end, and stays whole until then. A regular file is opened to be read as
  // well, so that its old bytes can be put back.
  file.inPlace = true;
  if (isOpen(old) && oldInfo.regular) {
    closeFile(old);
    if (const int error = openForUpdateIn(file.folder, file.targetName, file.handle); error != 0) {
      failFile(file.target, error);
    }
  } else if (isOpen(old)) {
    file.handle = old;
  } else if (const int error = openAnyForWritingIn(file.folder, file.targetName, true, file.handle); error != 0) {
    failFile(file.target, error);
  }
  FileInfo info;
  if (const int error = fileInfo(file.handle, info); error != 0) failFile(file.target, error);
  file.regular = info.regular;
  long long user = -1;
  if (runningAsRoot(user) && info.links > 1 && info.owner != user) {
    throw FileFailure{file.target, EPERM,
                      file.target + ": a file with other hard links that belongs to another user (" +
                          std::to_string(info.owner) + "): not written over as root, as its other names may be files "
                          "of the system; run the program as that user, or give the file a single name"};
  }
}

}  // namespace

FileReplacement beginReplacement(const std::string& name) {
  FileReplacement file;
  findTarget(name, file);
  try {
    beginAtTarget(file);
  } catch (...) {
    abandonReplacement(file);
    throw;
  }
  return file;
}

void writeReplacement(FileReplacement& file, std::string_view bytes) {
  file.held += bytes;
  if (!file.inPlace && file.held.size() >= replacementPieceBytes) writeHeld(file);
}

void finishReplacements(std::initializer_list<FileReplacement*> files) {
  finishReplacements(std::span<FileReplacement* const>(files.begin(), files.size()));
}

void finishReplacements(std::span<FileReplacement* const> files) {
  prepareReplacements(files);
  placeReplacements(files);
  settleReplacements(files);
}

void prepareReplacements(std::span<FileReplacement* const> files) {
  for (FileReplacement* file : files) writeRest(*file);
  for (FileReplacement* file : files) beginWriteback(*file);
  for (FileReplacement* file : files) finishTemp(*file);
  for (FileReplacement* file : files) keepOldBytes(*file);
}

void placeReplacements(std::span<FileReplacement* const> files) {
  // All or none: a signal between two files would pair a new file with an old one.
  holdSignals();
  try {
    putSetInPlace(files);
  } catch (...) {
    releaseSignals();
    throw;
  }
  releaseSignals();
}

void settleReplacements(std::span<FileReplacement* const> files) {
  // A rename is only durable once the folder itself is on the disk; each folder once.
  std::vector<std::string> flushed;
  for (FileReplacement* file : files) {
    const std::string folder = folderOf(file->target);
    bool seen = false;
    for (const std::string& done : flushed) seen = seen || done == folder;
    if (!file->inPlace && !seen) {
      flushFolder(file->folder);
      flushed.push_back(folder);
    }
    closeFolder(file->folder);
  }
}

void abandonReplacement(FileReplacement& file) {
  if (isOpen(file.handle)) closeFile(file.handle);
  if (!file.tempName.empty()) removeIn(file.folder, file.tempInFolder);
  file.tempName.clear();
  file.held.clear();
  file.old.clear();
  closeFolder(file.folder);
}

}  // namespace common
