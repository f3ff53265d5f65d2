// linkscrl.dat and report.lst: the number forms, the two line formats, the run's writer
// (temporary files renamed into place) and the reading rule of every link file reader.
#include "compiler/link_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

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
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    // A new game has no link file until the first compile: no link is found, as for a
    // clue number the file does not hold.
    if (errno == ENOENT) return std::nullopt;
    common::failFile(name, errno);
  }
  std::optional<std::string> found;
  std::string line;
  bool ended = false;
  while (!found && !ended) {
    line.clear();
    int ch = 0;
    while ((ch = std::fgetc(file)) != EOF && ch != '\n') line += static_cast<char>(ch);
    ended = ch == EOF;
    if (ended && line.empty()) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string rest;
    const std::string item = common::takeItem(line, rest);
    if (item.size() >= key.size() && common::lastCharacters(item, key.size()) == key) found = item;
  }
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) common::failFile(name, error);
  return found;
}

// --- the writer -------------------------------------------------------------------------

namespace {

PendingFile openPending(const char* name) {
  PendingFile file;
  file.finalName = common::gameFilePath(name);
  file.tempName = file.finalName + ".tmp";
  // The old file is replaced only at the end, but one that could not be written (read-only,
  // a directory) must end the program now, before the run, as writing it in place would;
  // found only at the rename, it would leave a new link file beside an old report.
  const int old = ::open(file.finalName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (old >= 0) {
    ::close(old);
  } else if (errno != ENOENT) {
    common::failFile(file.finalName, errno);
  }
  file.fd = ::open(file.tempName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (file.fd < 0) common::failFile(file.finalName, errno);
  return file;
}

// The lines gathered so far go to the temporary file. A run finds a scroll every few rooms,
// and a write per line cost more than the rest of the bookkeeping together.
void writeOut(PendingFile& file) {
  size_t done = 0;
  while (done < file.unwritten.size()) {
    const ssize_t put = ::write(file.fd, file.unwritten.data() + done, file.unwritten.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) common::failFile(file.finalName, put < 0 ? errno : EIO);
    done += static_cast<size_t>(put);
  }
  file.unwritten.clear();
}

void appendLine(PendingFile& file, std::string_view line) {
  file.unwritten += line;
  file.unwritten += "\r\n";
  if (file.unwritten.size() >= pendingBytesLimit) writeOut(file);
}

void finishPending(PendingFile& file) {
  if (file.fd < 0) return;
  writeOut(file);
  if (::fsync(file.fd) != 0) common::failFile(file.finalName, errno);
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) common::failFile(file.finalName, errno);
}

void dropPending(PendingFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  if (!file.tempName.empty()) ::unlink(file.tempName.c_str());
}

// The renames are only durable once the directory itself is on the disk. Not every file
// system can sync a directory; the files' own data is already safe by then.
void syncDirectory() {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

LinkFiles createLinkFiles() {
  LinkFiles files;
  files.links = openPending(linkFileName);
  try {
    files.report = openPending(reportFileName);
    for (const std::string_view line : LinkFileHeader) appendLine(files.links, line);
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
  finishPending(files.report);
  finishPending(files.links);
  // Both renames or neither: a signal between them would pair a new link file with an
  // old report.
  common::holdSignals();
  const bool linksMoved = ::rename(files.links.tempName.c_str(), files.links.finalName.c_str()) == 0;
  const int linksError = errno;
  const bool reportMoved = linksMoved && ::rename(files.report.tempName.c_str(), files.report.finalName.c_str()) == 0;
  const int reportError = errno;
  common::releaseSignals();
  if (!linksMoved) common::failFile(files.links.finalName, linksError);
  if (!reportMoved) common::failFile(files.report.finalName, reportError);
  syncDirectory();
}

void abandonLinkFiles(LinkFiles& files) {
  dropPending(files.links);
  dropPending(files.report);
}

}  // namespace compiler
