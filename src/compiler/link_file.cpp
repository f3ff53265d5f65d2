// linkscrl.dat and report.lst: the number forms, the two line formats, the run's writer
// (temporary files renamed into place, or the old files rewritten in place) and the
// reading rule of every link file reader.
#include "compiler/link_file.h"

#include <cerrno>
#include <random>

#include "common/file_io.h"
#include "common/game_files.h"
#include "common/text.h"
#include "common/file_failure.h"
#include "common/signal_hold.h"

namespace compiler {

// --- number forms and lines -------------------------------------------------------------

std::string zeroPadded(long long n, int width) {
  if (width <= 0) return "";
  const unsigned long long magnitude = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  const std::string padded = std::string(static_cast<size_t>(width), '0') + std::to_string(magnitude);
  return padded.substr(padded.size() - static_cast<size_t>(width));
}

std::string roomFileName(int room) { return zeroPadded(room, 3) + ".ans"; }

std::string linkLine(const ScrollLink& link) {
  return zeroPadded(link.room, 3) + zeroPadded(link.row, 2) + zeroPadded(link.column, 2) +
         zeroPadded(link.clueNumber, 3);
}

std::string reportLine(const ScrollLink& link) {
  return "Scroll #" + zeroPadded(link.clueNumber, 3) + " - Room#: " + roomFileName(link.room) + " at [" +
         zeroPadded(link.row, 2) + "," + zeroPadded(link.column, 2) + "]";
}

// --- the reading rule -------------------------------------------------------------------

std::optional<std::string> findLink(const std::string& key) {
  const std::string name = common::gameFilePath(linkFileName);
  // Through the file layer: a pipe or a device left under the name is refused at once,
  // never waited on.
  common::FileHandle file;
  if (const int error = common::openForReading(name, file); error != 0) {
    // A new game has no link file until the first compile: no link is found, as for a
    // clue number the file does not hold.
    if (error == ENOENT) return std::nullopt;
    common::failFile(name, error);
  }
  // The file may come from a text editor: CR, LF and CR LF each end a line, a last line
  // needs no line end, and a Ctrl-Z ends the file as it does for DOS programs.
  constexpr char endOfFileMark = 26;
  std::optional<std::string> found;
  std::string line;
  bool afterCr = false;  // a LF right after a CR ends no second line
  const auto lineEnded = [&] {
    std::string rest;
    const std::string item = common::takeItem(line, rest);
    if (item.size() >= key.size() && common::lastCharacters(item, key.size()) == key) found = item;
    line.clear();
  };
  char piece[16 * 1024];
  bool ended = false;
  while (!found && !ended) {
    size_t got = 0;
    if (const int error = common::readNext(file, piece, sizeof piece, got); error != 0) {
      common::closeFile(file);
      common::failFile(name, error);
    }
    ended = got == 0;
    for (size_t i = 0; i < got && !found && !ended; ++i) {
      const char ch = piece[i];
      const bool lf = ch == '\n';
      if (lf && afterCr) {
        afterCr = false;
        continue;
      }
      afterCr = ch == '\r';
      if (ch == endOfFileMark) {
        ended = true;
      } else if (lf || afterCr) {
        lineEnded();
      } else {
        line += ch;
      }
    }
  }
  if (!found && !line.empty()) lineEnded();
  common::closeFile(file);
  return found;
}

// --- the writer -------------------------------------------------------------------------

namespace {

// The refusals that mean the folder takes no new file, though its files may be written.
bool cannotAddHere(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The file that `name` stands for: symbolic links followed to the file they lead to,
// which need not exist yet.
std::string followLinks(const std::string& name) {
  std::string target;
  if (const int error = common::followLinks(name, target); error != 0) common::failFile(target, error);
  return target;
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
int createTempFile(PendingFile& file) {
  constexpr int attempts = 100;
  for (int i = 0; i < attempts; ++i) {
    file.tempName = file.target + "." + randomSuffix();
    const int error = common::createExclusive(file.tempName, file.handle);
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

// The new file gets the old one's owner and group where the program may give them (only
// root may give a file to another owner; a group of the program's own may be kept), and
// its permissions, without set-id bits that the new owner would not have had.
void keepOwnerAndMode(const PendingFile& file, const common::FileInfo& old) {
  if (const int error = common::keepOwnerAndMode(file.handle, old); error != 0) common::failFile(file.tempName, error);
}

void dropPending(PendingFile& file) {
  if (common::isOpen(file.handle)) common::closeFile(file.handle);
  if (!file.tempName.empty()) common::removeFile(file.tempName);
  file.tempName.clear();
  file.held.clear();
}

PendingFile openPending(const char* name) {
  PendingFile file;
  file.finalName = common::gameFilePath(name);
  file.target = followLinks(file.finalName);
  // The old file is replaced only at the end, but one that could not be written (read-only,
  // a directory) must end the program now, before the run, as writing it in place would;
  // found only at the rename, it would leave a new link file beside an old report. Never
  // waiting: a FIFO without a reader is refused at once.
  common::FileHandle old;
  const int opening = common::openAnyForWriting(file.target, false, old);
  if (opening != 0 && opening != ENOENT) common::failFile(file.target, opening);
  common::FileInfo oldInfo;
  if (common::isOpen(old)) {
    if (const int error = common::fileInfo(old, oldInfo); error != 0) {
      common::closeFile(old);
      common::failFile(file.target, error);
    }
  }
  // A device, or a file that other hard links share, would lose them to a new file.
  const bool keepTheFile = common::isOpen(old) && (!oldInfo.regular || oldInfo.links > 1);
  if (!keepTheFile) {
    const int error = createTempFile(file);
    if (error == 0) {
      if (common::isOpen(old)) common::closeFile(old);
      try {
        if (opening == 0) keepOwnerAndMode(file, oldInfo);
      } catch (...) {
        dropPending(file);
        throw;
      }
      return file;
    }
    if (!cannotAddHere(error)) {
      if (common::isOpen(old)) common::closeFile(old);
      common::failFile(file.tempName, error);
    }
    file.tempName.clear();
  }
  // In place, as in a folder the program may not add files to: the old file is written
  // over at the end of the run, and stays whole until then.
  file.inPlace = true;
  if (common::isOpen(old)) {
    file.handle = old;
  } else if (const int error = common::openAnyForWriting(file.target, true, file.handle); error != 0) {
    common::failFile(file.target, error);
  }
  return file;
}

void writeAll(const common::FileHandle& handle, const std::string& bytes, const std::string& name) {
  if (const int error = common::writeNext(handle, bytes); error != 0) common::failFile(name, error);
}

void appendLine(PendingFile& file, const std::string& line) {
  file.held += line;
  file.held += "\r\n";
  if (!file.inPlace && file.held.size() >= pendingBytesLimit) {
    writeAll(file.handle, file.held, file.tempName);
    file.held.clear();
  }
}

// The temporary file's last lines written.
void writeRest(PendingFile& file) {
  if (file.inPlace || !common::isOpen(file.handle)) return;
  writeAll(file.handle, file.held, file.tempName);
  file.held.clear();
}

// The temporary file's way to the disk begun without waiting, so that the disk takes both
// files' data at once; the flush that follows is what makes it durable.
void startWriteback(const PendingFile& file) {
  if (!file.inPlace && common::isOpen(file.handle)) common::startWriteback(file.handle);
}

// The temporary file complete on the disk and closed, ready to be renamed.
void finishTemp(PendingFile& file) {
  if (file.inPlace || !common::isOpen(file.handle)) return;
  if (const int error = common::flushToDisk(file.handle); error != 0) common::failFile(file.tempName, error);
  if (const int error = common::closeFile(file.handle); error != 0) common::failFile(file.tempName, error);
}

// The run's file takes the old one's place: renamed over it, or written over it in place
// and flushed.
void putInPlace(PendingFile& file) {
  if (!file.inPlace) {
    if (const int error = common::renameFile(file.tempName, file.target); error != 0) common::failFile(file.target, error);
    file.tempName.clear();
    return;
  }
  common::FileInfo info;
  if (const int error = common::fileInfo(file.handle, info); error != 0) common::failFile(file.target, error);
  const bool regular = info.regular;
  if (regular) {
    if (const int error = common::setFileSize(file.handle, 0); error != 0) common::failFile(file.target, error);
  }
  writeAll(file.handle, file.held, file.target);
  if (regular) {
    if (const int error = common::flushToDisk(file.handle); error != 0) common::failFile(file.target, error);
  }
  file.held.clear();
  if (const int error = common::closeFile(file.handle); error != 0) common::failFile(file.target, error);
}

// The folder part of a path, "." for a bare name.
std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is only durable once the directory itself is on the disk. Not every file
// system can sync a directory; the files' own data is already safe by then.
void syncDirectory(const PendingFile& file) {
  if (file.inPlace) return;
  common::flushFolderOf(file.target);
}

}  // namespace

LinkFiles createLinkFiles() {
  LinkFiles files;
  files.links = openPending(linkFileName);
  try {
    files.report = openPending(reportFileName);
    for (const std::string_view line : LinkFileHeader) appendLine(files.links, std::string(line));
  } catch (...) {
    abandonLinkFiles(files);
    throw;
  }
  return files;
}

void writeLink(LinkFiles& files, const ScrollLink& link) {
  appendLine(files.report, reportLine(link));
  appendLine(files.links, linkLine(link));
}

void closeLinkFiles(LinkFiles& files) {
  writeRest(files.report);
  writeRest(files.links);
  startWriteback(files.report);
  startWriteback(files.links);
  finishTemp(files.report);
  finishTemp(files.links);
  // Both files or neither: a signal between them would pair a new link file with an old
  // report.
  common::holdSignals();
  try {
    putInPlace(files.links);
    putInPlace(files.report);
  } catch (...) {
    common::releaseSignals();
    throw;
  }
  common::releaseSignals();
  syncDirectory(files.links);
  if (files.links.inPlace || folderOf(files.report.target) != folderOf(files.links.target)) {
    syncDirectory(files.report);
  }
}

void abandonLinkFiles(LinkFiles& files) {
  dropPending(files.links);
  dropPending(files.report);
}

}  // namespace compiler
