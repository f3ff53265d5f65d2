// linkscrl.dat and report.lst: the number forms, the two line formats, the run's writer
// (both files replaced safely through common/files/file_replacement.h) and the reading rule of
// every link file reader.
#include "compiler/link_file.h"

#include <cerrno>

#include "common/files/file_failure.h"
#include "common/files/file_io.h"
#include "common/files/game_files.h"
#include "common/text/text.h"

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

void appendLine(common::FileReplacement& file, const std::string& line) {
  common::writeReplacement(file, line + "\r\n");
}

}  // namespace

LinkFiles createLinkFiles() {
  LinkFiles files;
  files.links = common::beginReplacement(common::gameFilePath(linkFileName));
  try {
    files.report = common::beginReplacement(common::gameFilePath(reportFileName));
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

// Both files or neither: the renames happen under one hold of the signals. The report
// goes first throughout, as its lines do.
void closeLinkFiles(LinkFiles& files) { common::finishReplacements({&files.report, &files.links}); }

void abandonLinkFiles(LinkFiles& files) {
  common::abandonReplacement(files.links);
  common::abandonReplacement(files.report);
}

}  // namespace compiler
