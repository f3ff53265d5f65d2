#include "shell/check_links.h"

#include <algorithm>
#include <optional>

#include "common/files/game_files.h"
#include "common/files/whole_file.h"
#include "common/text/text.h"
#include "compiler/link_difference.h"
#include "scrolls/clue_file.h"

namespace shell {

namespace {

using compiler::LinkFileHeader;
using compiler::linkFileName;
using compiler::linkLine;
using compiler::reportFileName;
using compiler::reportLine;

using common::Finding;
using common::FindingLevel;

// `cr` is set only together with `lf`, so a line has one of three endings: CR LF, LF alone, or
// none. A CR with no LF after it stays in the text.
struct TextLine {
  std::string text;  // without its line end
  bool cr = false;   // ended by CR LF
  bool lf = false;   // ended at all (the last line of a file may not be)
};

// A line end closes its line and opens no new one: "a\r\n" is one line, "a\r\nb" is two, and empty
// input gives none.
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
    // A last line without an end moves start to the size, which stops the loop.
    start = line.lf ? end + 1 : bytes.size();
  }
  return lines;
}

// A line's text for a message: printable ASCII as it is, other bytes as \xNN, cut short.
std::string shown(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : text.substr(0, 40)) {
    // A plain char may be negative, which would make the shift below a negative index. As
    // unsigned, byte 0xE9 gives hex[14] and hex[9], so \xe9. The cut at 40 counts bytes of the
    // text, not the longer escaped form.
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

// Empty text passes, so the caller has to test the length as well.
bool allDigits(const std::string& text) {
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

// Why a link line is not in the form, and the column it starts at; empty when it is.
std::string linkLineProblem(const TextLine& line, int& column) {
  // The column is set ahead of each test, so whichever return is taken leaves it at the faulty
  // part. Only the first problem of a line is told.
  column = 1;
  // Past this line std::stoi cannot throw and the positions exist: "0070512003" is room 7, row 5,
  // column 12. The last three digits, the clue number, are not tested further.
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
  // Column 11 is the place just after the ten digits, where the line end belongs.
  column = 11;
  if (!line.lf) return "has no line end (CR LF)";
  if (!line.cr) return "ends in LF alone, not CR LF";
  return "";
}

// The first line where `actual` differs from what compile writes, in words; `row` gets it.
std::string firstDifference(const std::string& actual, const std::string& expected, int& row) {
  const std::vector<TextLine> have = splitLines(actual);
  const std::vector<TextLine> want = splitLines(expected);
  // The loop runs to the longer of the two, so the length tests must come before either side is
  // indexed at i.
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
    // Texts are equal here, and each line compile writes ends in CR LF, so a differing flag means
    // the file's line lacks the CR or the whole line end.
    if (have[i].cr != want[i].cr || have[i].lf != want[i].lf) {
      return "line " + std::to_string(row) + " does not end in CR LF as compile writes it";
    }
  }
  row = 0;
  return "";
}

// One of the two files (its bytes, nothing when missing) against what compile writes now,
// `advice` ending the finding.
void compareFile(const char* name, const std::optional<std::string>& actual, const std::string& expected,
                 const char* missingCode, const char* staleCode, const std::string& advice,
                 std::vector<Finding>& findings) {
  if (!actual) {
    findings.push_back({name, 0, 0, FindingLevel::Warning, missingCode, std::string(name) + " is missing: " + advice});
    return;
  }
  if (*actual == expected) return;
  int row = 0;
  const std::string difference = firstDifference(*actual, expected, row);
  findings.push_back({common::gameFilePath(name), row, row == 0 ? 0 : 1, FindingLevel::Warning, staleCode,
                      std::string(name) + " is not what compile writes now (" + difference + "): " + advice});
}

// One of the two files as a check reads it.
struct ReadLinkFile {
  std::string file;                   // its name in the folder
  std::optional<std::string> bytes;   // nothing when missing or unreadable
  bool unreadable = false;            // then a finding says so, and nothing more is said of it
};

ReadLinkFile readLinkFile(const char* name, std::vector<Finding>& findings) {
  ReadLinkFile read;
  read.file = common::gameFilePath(name);
  read.bytes = common::readCheckedFile(read.file, findings, &read.unreadable);
  return read;
}

std::vector<int> clueNumbers(const std::vector<ScrollLink>& links) {
  std::vector<int> numbers;
  for (const ScrollLink& link : links) numbers.push_back(link.clueNumber);
  return numbers;
}

// What a compile would do to the clues, for an advice: empty when it moves none and
// takes no scroll from any.
std::string compileEffect(const compiler::LinkDifference& difference) {
  std::string effect;
  if (!difference.moves.empty()) {
    effect = "compile would move " +
             std::string(difference.moves.size() == 1 ? "clue " : "clues ") +
             compiler::clueNumbersText(compiler::movedClues(difference)) + " to other scrolls (" +
             compiler::moveText(difference.moves.front()) + (difference.moves.size() > 1 ? ", and so on" : "") + ")";
  }
  if (!difference.losses.empty()) {
    effect += std::string(effect.empty() ? "compile would leave " : " and leave ") +
              (difference.losses.size() == 1 ? "clue " : "clues ") + compiler::clueNumbersText(clueNumbers(difference.losses)) +
              " without a scroll";
  }
  return effect;
}

// The rooms that linkscrl.dat links and that have no picture, or one that cannot be read,
// in room order.
std::vector<int> linkedMissingRooms(const std::vector<ScrollLink>& table, const std::vector<Finding>& findings) {
  std::vector<int> rooms;
  for (const Finding& finding : findings) {
    if (finding.code != "room-missing" && finding.code != "room-unreadable") continue;
    for (const ScrollLink& link : table) {
      // An unreadable picture goes by its name in the folder, which may be in upper case.
      if (common::upperCase(compiler::roomFileName(link.room)) == common::upperCase(finding.file)) {
        rooms.push_back(link.room);
        break;
      }
    }
  }
  return rooms;
}

// The advice that ends a finding about the two files.
std::string compileAdvice(const compiler::LinkDifference& difference, const std::vector<int>& missingRooms,
                          const std::string& cannotRun) {
  if (!cannotRun.empty()) return "compile cannot replace it while " + cannotRun + " cannot be read";
  const std::string effect = compileEffect(difference);
  if (effect.empty()) return "run compile";
  if (!missingRooms.empty()) {
    std::string rooms;
    for (const int room : missingRooms) rooms += (rooms.empty() ? "" : ", ") + compiler::roomFileName(room);
    return effect + ": restore " + rooms + " before compiling, unless " +
           (missingRooms.size() == 1 ? "that room is" : "those rooms are") + " gone for good (compile --dry-run lists every change)";
  }
  return effect + ": compile --dry-run lists every change; run compile once the clue texts are to follow them";
}

// A room-missing note turned into an error where linkscrl.dat links scrolls in that room.
void markLinkedRooms(const std::vector<ScrollLink>& table, const compiler::LinkDifference& difference,
                     std::vector<Finding>& findings) {
  for (Finding& finding : findings) {
    if (finding.code != "room-missing") continue;
    std::string held;
    int count = 0;
    for (const ScrollLink& link : table) {
      if (compiler::roomFileName(link.room) != finding.file) continue;
      held += std::string(held.empty() ? "" : ", ") + "#" + std::to_string(link.clueNumber) + " (row " +
              std::to_string(link.row) + " col " + std::to_string(link.column) + ")";
      ++count;
    }
    if (count == 0) continue;
    const std::string effect = compileEffect(difference);
    finding.level = FindingLevel::Error;
    finding.code = "linked-room-missing";
    finding.message = "no room picture, but " + std::string(linkFileName) + " links " +
                      (count == 1 ? "scroll " : "scrolls ") + held + " here" +
                      (effect.empty() ? "" : ": " + effect) +
                      "; put the picture back before compiling, unless the room is gone for good";
  }
}

}  // namespace

void checkLinkLines(const std::string& file, const std::string& bytes, std::vector<Finding>& findings,
                    std::optional<long long> clues) {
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
      continue;
    }
    const int clue = std::stoi(line.text.substr(7, 3));
    // "000" is the field of the 1000th scroll, which no reader asks for.
    if (clues && clue > *clues) {
      const ScrollLink link{std::stoi(line.text.substr(0, 3)), std::stoi(line.text.substr(3, 2)),
                            std::stoi(line.text.substr(5, 2)), clue};
      findings.push_back({file, row, 8, FindingLevel::Warning, "link-clue-missing",
                          "line " + std::to_string(row) + " links " + compiler::scrollPlaceText(link) + " to clue #" +
                              std::to_string(clue) + ", but " + scrolls::clueFileName + " holds " +
                              std::to_string(*clues) + (*clues == 1 ? " clue" : " clues") +
                              ": that scroll has no text to show"});
    }
  }
  if (lines.size() < headerLines) {
    const int row = static_cast<int>(lines.size()) + 1;
    findings.push_back({file, row, 1, FindingLevel::Error, "link-line",
                        "the file ends at line " + std::to_string(row) + ", within its five header lines"});
  }
}

void checkLinkFiles(const std::vector<ScrollLink>& links, std::optional<long long> clues, std::vector<Finding>& findings) {
  std::vector<Finding> fileFindings;
  const ReadLinkFile linkFile = readLinkFile(linkFileName, fileFindings);
  const ReadLinkFile report = readLinkFile(reportFileName, fileFindings);
  const std::vector<ScrollLink> table = linkFile.bytes ? compiler::readLinkTable(*linkFile.bytes) : std::vector<ScrollLink>{};
  const compiler::LinkDifference difference = compiler::linkDifference(table, links);
  const std::vector<int> missingRooms = linkedMissingRooms(table, findings);
  markLinkedRooms(table, difference, findings);
  // A compile replaces both files or neither: one it cannot replace stops it for both.
  const std::string cannotRun = linkFile.unreadable ? linkFileName : report.unreadable ? reportFileName : "";
  const std::string advice = compileAdvice(difference, missingRooms, cannotRun);
  // The file that cannot be read is named by its own finding (first, as it was read).
  std::vector<Finding>::iterator reportFindings = fileFindings.begin() + (linkFile.unreadable ? 1 : 0);
  findings.insert(findings.end(), fileFindings.begin(), reportFindings);
  if (!linkFile.unreadable) {
    compareFile(linkFileName, linkFile.bytes, linkFileText(links), "links-missing", "links-stale", advice, findings);
    if (linkFile.bytes) checkLinkLines(linkFile.file, *linkFile.bytes, findings, clues);
  }
  findings.insert(findings.end(), reportFindings, fileFindings.end());
  // The report follows the link file: what a compile does to the clues is told there once.
  const std::string reportAdvice =
      !cannotRun.empty() || compileEffect(difference).empty() ? advice : "compile rewrites it with " + std::string(linkFileName) + ", which see";
  if (!report.unreadable) {
    compareFile(reportFileName, report.bytes, reportText(links), "report-stale", "report-stale", reportAdvice, findings);
  }
}

}  // namespace shell
