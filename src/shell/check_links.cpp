#include "shell/check_links.h"

#include <optional>

#include "common/files/game_files.h"
#include "common/files/whole_file.h"

namespace shell {

namespace {

using compiler::LinkFileHeader;
using compiler::linkFileName;
using compiler::linkLine;
using compiler::reportFileName;
using compiler::reportLine;

using common::Finding;
using common::FindingLevel;

struct TextLine {
  std::string text;  // without its line end
  bool cr = false;   // ended by CR LF
  bool lf = false;   // ended at all (the last line of a file may not be)
};

std::vector<TextLine> splitLines(const std::string& bytes) {
  std::vector<TextLine> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\n', start);
    TextLine line;
    line.lf = end != std::string::npos;
    line.text = bytes.substr(start, (line.lf ? end : bytes.size()) - start);
    if (line.lf && !line.text.empty() && line.text.back() == '\r') {
      line.text.pop_back();
      line.cr = true;
    }
    lines.push_back(line);
    start = line.lf ? end + 1 : bytes.size();
  }
  return lines;
}

// A line's text for a message: printable ASCII as it is, other bytes as \xNN, cut short.
std::string shown(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : text.substr(0, 40)) {
    const auto code = static_cast<unsigned char>(ch);
    if (code >= 0x20 && code < 0x7F) {
      out += ch;
    } else {
      out += "\\x";
      out += hex[code >> 4];
      out += hex[code & 15];
    }
  }
  return "'" + out + (text.size() > 40 ? "...'" : "'");
}

bool allDigits(const std::string& text) {
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

// Why a link line is not in the form, and the column it starts at; empty when it is.
std::string linkLineProblem(const TextLine& line, int& column) {
  column = 1;
  if (line.text.size() != 10 || !allDigits(line.text)) return "is not a link line of 10 digits: " + shown(line.text);
  const int room = std::stoi(line.text.substr(0, 3));
  const int row = std::stoi(line.text.substr(3, 2));
  const int col = std::stoi(line.text.substr(5, 2));
  if (room > 100) return "links room " + line.text.substr(0, 3) + ", but the rooms are 000-100";
  column = 4;
  if (row < 1 || row > 13) return "links row " + line.text.substr(3, 2) + ", outside rows 01-13 where scrolls are found";
  column = 6;
  if (col < 1 || col > 40) {
    return "links column " + line.text.substr(5, 2) + ", outside columns 01-40 where scrolls are found";
  }
  column = 11;
  if (!line.lf) return "has no line end (CR LF)";
  if (!line.cr) return "ends in LF alone, not CR LF";
  return "";
}

// The first line where `actual` differs from what compile writes, in words; `row` gets it.
std::string firstDifference(const std::string& actual, const std::string& expected, int& row) {
  const std::vector<TextLine> have = splitLines(actual);
  const std::vector<TextLine> want = splitLines(expected);
  for (size_t i = 0; i < have.size() || i < want.size(); ++i) {
    row = static_cast<int>(i) + 1;
    if (i >= have.size()) {
      return "the file ends before line " + std::to_string(row) + ", where compile writes " + shown(want[i].text);
    }
    if (i >= want.size()) return "compile writes nothing from line " + std::to_string(row) + " on";
    if (have[i].text != want[i].text) {
      return "line " + std::to_string(row) + " holds " + shown(have[i].text) + " where compile writes " +
             shown(want[i].text);
    }
    if (have[i].cr != want[i].cr || have[i].lf != want[i].lf) {
      return "line " + std::to_string(row) + " does not end in CR LF as compile writes it";
    }
  }
  row = 0;
  return "";
}

// One of the two files (its bytes, nothing when missing) against what compile writes now.
void compareFile(const char* name, const std::optional<std::string>& actual, const std::string& expected,
                 const char* missingCode, const char* staleCode, std::vector<Finding>& findings) {
  if (!actual) {
    findings.push_back({name, 0, 0, FindingLevel::Warning, missingCode,
                        std::string(name) + " is missing: run compile"});
    return;
  }
  if (*actual == expected) return;
  int row = 0;
  const std::string difference = firstDifference(*actual, expected, row);
  findings.push_back({common::gameFilePath(name), row, row == 0 ? 0 : 1, FindingLevel::Warning, staleCode,
                      std::string(name) + " is not what compile writes now (" + difference + "): run compile"});
}

// One of the two files against what compile writes now, and, for the link file, its lines;
// a file that cannot be read is one finding, and nothing more is said of it.
void checkLinkFile(const char* name, const std::string& expected, const char* missingCode, const char* staleCode,
                   bool lines, std::vector<Finding>& findings) {
  const std::string file = common::gameFilePath(name);
  bool unreadable = false;
  const std::optional<std::string> actual = common::readCheckedFile(file, findings, &unreadable);
  if (unreadable) return;
  compareFile(name, actual, expected, missingCode, staleCode, findings);
  if (lines && actual) checkLinkLines(file, *actual, findings);
}

}  // namespace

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

void checkLinkLines(const std::string& file, const std::string& bytes, std::vector<Finding>& findings) {
  const std::vector<TextLine> lines = splitLines(bytes);
  const size_t headerLines = LinkFileHeader.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const TextLine& line = lines[i];
    if (i < headerLines) {
      std::string problem;
      if (line.text != LinkFileHeader[i]) {
        problem = "should be the header line " + shown(std::string(LinkFileHeader[i])) + ", not " + shown(line.text);
      } else if (!line.cr) {
        problem = line.lf ? "ends in LF alone, not CR LF" : "has no line end (CR LF)";
      }
      if (!problem.empty()) {
        findings.push_back({file, row, 1, FindingLevel::Error, "link-line", "line " + std::to_string(row) + " " + problem});
      }
      continue;
    }
    int column = 1;
    const std::string problem = linkLineProblem(line, column);
    if (!problem.empty()) {
      findings.push_back({file, row, column, FindingLevel::Error, "link-line",
                          "line " + std::to_string(row) + " " + problem});
    }
  }
  if (lines.size() < headerLines) {
    const int row = static_cast<int>(lines.size()) + 1;
    findings.push_back({file, row, 1, FindingLevel::Error, "link-line",
                        "the file ends at line " + std::to_string(row) + ", within its five header lines"});
  }
}

void checkLinkFiles(const std::vector<ScrollLink>& links, std::vector<Finding>& findings) {
  checkLinkFile(linkFileName, linkFileText(links), "links-missing", "links-stale", true, findings);
  checkLinkFile(reportFileName, reportText(links), "report-stale", "report-stale", false, findings);
}

}  // namespace shell
