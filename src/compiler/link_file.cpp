// linkscrl.dat and report.lst: the number forms, the two line formats, the run's writer
// (both files replaced safely through common/files/file_replacement.h) and the reading rule of
// every link file reader.
#include "compiler/link_file.h"

#include <cerrno>

#include "common/files/file_failure.h"
#include "common/files/file_io.h"
#include "common/files/game_files.h"
#include "common/text/text.h"
#include "console/file_work.h"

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
  LinkLineReading reading;
  std::optional<std::string> found;
  std::string item;
  const auto matches = [&key](const std::string& line) {
    return line.size() >= key.size() && common::lastCharacters(line, key.size()) == key;
  };
  char piece[16 * 1024];
  while (!found && !reading.ended) {
    size_t got = 0;
    if (const int error = common::readNext(file, piece, sizeof piece, got); error != 0) {
      common::closeFile(file);
      common::failFile(name, error);
    }
    if (got == 0) break;
    for (size_t i = 0; i < got && !found && !reading.ended; ++i) {
      if (readLinkByte(reading, piece[i], item) && matches(item)) found = item;
    }
  }
  if (!found && endLinkLines(reading, item) && matches(item)) found = item;
  common::closeFile(file);
  return found;
}

bool readLinkByte(LinkLineReading& reading, char ch, std::string& item) {
  constexpr char endOfFileMark = 26;
  if (reading.ended) return false;
  const bool lf = ch == '\n';
  if (lf && reading.afterCr) {
    reading.afterCr = false;
    return false;
  }
  reading.afterCr = ch == '\r';
  if (ch == endOfFileMark) {
    reading.ended = true;
    return false;
  }
  if (!lf && !reading.afterCr) {
    reading.line += ch;
    return false;
  }
  std::string rest;
  item = common::takeItem(reading.line, rest);
  reading.line.clear();
  return true;
}

bool endLinkLines(LinkLineReading& reading, std::string& item) {
  if (reading.line.empty()) return false;
  std::string rest;
  item = common::takeItem(reading.line, rest);
  reading.line.clear();
  return true;
}

std::string linkFileText(const std::vector<ScrollLink>& links) {
  std::string text;
  for (const std::string_view line : LinkFileHeader) text += std::string(line) + "\r\n";
  for (const ScrollLink& link : links) text += linkLine(link) + "\r\n";
  return text;
}

std::string reportText(const std::vector<ScrollLink>& links) {
  std::string text;
  for (const ScrollLink& link : links) text += reportLine(link) + "\r\n";
  return text;
}

// --- the writer -------------------------------------------------------------------------

namespace {

void appendLine(common::FileReplacement& file, const std::string& line) {
  common::writeReplacement(file, line + "\r\n");
}

}  // namespace

LinkFiles createLinkFiles(console::Console& c) {
  std::vector<common::FileReplacement> begun =
      console::beginReplacements(c, {common::gameFilePath(linkFileName), common::gameFilePath(reportFileName)});
  LinkFiles files{begun[0], begun[1]};
  try {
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
void closeLinkFiles(console::Console& c, LinkFiles& files) { console::finishReplacements(c, {&files.report, &files.links}); }

void abandonLinkFiles(LinkFiles& files) {
  common::abandonReplacement(files.links);
  common::abandonReplacement(files.report);
}

}  // namespace compiler
