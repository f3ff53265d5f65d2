#include "shell/check_command.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/files/file_io.h"
#include "common/files/game_files.h"
#include "common/records/record_count.h"
#include "common/files/whole_file.h"
#include "compiler/link_file.h"
#include "compiler/scroll_compiler.h"
#include "players/player_file.h"
#include "scrolls/clue_file.h"
#include "shell/check_links.h"
#include "shell/check_rooms.h"
#include "common/command_output.h"

namespace shell {

namespace {

using common::Finding;
using common::FindingLevel;

constexpr const char* playerFileName = "player.dat";

// A record file's size as the file system knows it, without reading a byte of it (a huge
// or sparse file costs nothing); nothing when it is missing (a new game has none yet) or
// cannot be opened (then a finding says so, and `unreadable` is set).
std::optional<long long> fileSize(const std::string& name, std::vector<Finding>& findings, bool& unreadable) {
  return common::checkedFileSize(common::gameFilePath(name), findings, &unreadable);
}

void checkRecordSize(const char* name, int recordLength, long long size, std::vector<Finding>& findings) {
  const common::RecordShape shape = common::recordShape(size, recordLength);
  const std::string text = common::partialRecordText(shape, size, recordLength);
  if (text.empty()) return;
  findings.push_back({common::gameFilePath(name), 0, 0, FindingLevel::Warning, "record-size",
                      text + "; with the door game closed, put back a copy of the file from a backup, or cut it to " +
                          std::to_string(shape.whole * recordLength) + " bytes, its whole records"});
}

// The mark goes before both numbers, as in "#6 to #8"; a range of one is written as the single
// number.
std::string clueRange(long long first, long long last, const char* mark) {
  return first == last ? std::string(mark) + std::to_string(first)
                       : std::string(mark) + std::to_string(first) + " to " + mark + std::to_string(last);
}

// clue.dat's size as a check learns it, and its findings, which stand after those of the
// link files.
struct ClueFileSize {
  std::optional<long long> size;  // nothing when missing or unreadable
  bool unreadable = false;
  std::vector<Finding> findings;
};

ClueFileSize clueFileSize() {
  ClueFileSize clues;
  clues.size = fileSize(scrolls::clueFileName, clues.findings, clues.unreadable);
  if (clues.size) checkRecordSize(scrolls::clueFileName, scrolls::clueRecordLength, *clues.size, clues.findings);
  return clues;
}

// As many clues as scrolls: clue n is shown for the n-th scroll found.
void checkClues(const std::vector<compiler::ScrollLink>& links, const ClueFileSize& file, std::vector<Finding>& findings) {
  findings.insert(findings.end(), file.findings.begin(), file.findings.end());
  if (file.unreadable) return;  // how many clues there are is not known
  const std::optional<long long>& size = file.size;
  const long long clues = size ? common::recordShape(*size, scrolls::clueRecordLength).count : 0;
  const long long scrollCount = static_cast<long long>(links.size());
  if (clues > scrollCount) {
    findings.push_back({common::gameFilePath(scrolls::clueFileName), 0, 0, FindingLevel::Warning, "clues-unused",
                        std::to_string(clues) + " clues for " + std::to_string(scrollCount) + " scrolls in the rooms: " +
                            (clues - scrollCount == 1 ? "clue " : "clues ") + clueRange(scrollCount + 1, clues, "") +
                            " will never be displayed to the user"});
  } else if (scrollCount > clues) {
    const compiler::ScrollLink& first = links[static_cast<size_t>(clues)];
    findings.push_back({common::gameFilePath(compiler::roomFileName(first.room)), first.row, first.column,
                        FindingLevel::Warning, "scrolls-without-clue",
                        (scrollCount - clues == 1 ? "scroll " : "scrolls ") + clueRange(clues + 1, scrollCount, "#") +
                            (scrollCount - clues == 1 ? " has" : " have") + " no clue: " + scrolls::clueFileName +
                            (size ? " holds " + std::to_string(clues) : std::string(" is missing")) +
                            (scrollCount - clues == 1 ? "" : " (the first of them is here)")});
  }
}

void checkPlayers(std::vector<Finding>& findings) {
  bool unreadable = false;
  if (const std::optional<long long> size = fileSize(playerFileName, findings, unreadable)) {
    checkRecordSize(playerFileName, players::playerRecordLength, *size, findings);
  }
}

// A new copy of linkscrl.dat or report.lst that a compile made under the file's name and six
// random letters and never put in place: the compile was killed, or the power failed. The
// game never reads it; only the operator can tell that no compile is running now.
bool isLeftCopy(const std::string& name, const std::string& of) {
  if (name.size() != of.size() + 7 || name.compare(0, of.size(), of) != 0 || name[of.size()] != '.') return false;
  for (size_t i = of.size() + 1; i < name.size(); ++i) {
    const char ch = name[i];
    if (!(ch >= 'a' && ch <= 'z') && !(ch >= 'A' && ch <= 'Z') && !(ch >= '0' && ch <= '9')) return false;
  }
  return true;
}

void checkLeftCopies(std::vector<Finding>& findings) {
  std::vector<std::string> names;
  if (common::folderNames(".", names) != 0) return;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    for (const char* of : {compiler::linkFileName, compiler::reportFileName}) {
      if (!isLeftCopy(name, of)) continue;
      findings.push_back({name, 0, 0, FindingLevel::Note, "copy-left",
                          std::string("a new copy of ") + of + " that a compile stopped before it finished left "
                          "behind; the game never reads it: remove it once no compile is running"});
    }
  }
}

}  // namespace

std::vector<Finding> checkGame(console::Console& c) {
  std::vector<Finding> findings;
  if (!compiler::anyRoomPicture()) {
    // Most likely the wrong folder: this one finding instead of a note for every room, and
    // no advice to compile, which refuses to run here, nor findings of files that are not
    // the game's.
    findings.push_back({".", 0, 0, FindingLevel::Error, "rooms-none",
                        "no room pictures (000.ans to 100.ans) in this folder: compile refuses to run here"});
    return findings;
  }
  const std::vector<compiler::ScrollLink> links = checkRooms(c, findings);
  const ClueFileSize clues = clueFileSize();
  std::optional<long long> clueCount;
  if (clues.size) clueCount = common::recordShape(*clues.size, scrolls::clueRecordLength).count;
  checkLinkFiles(links, clueCount, findings);
  checkClues(links, clues, findings);
  checkPlayers(findings);
  checkLeftCopies(findings);
  return findings;
}
int runCheckCommand(const std::string& format) {
  auto c = std::make_unique<console::Console>(console::headlessConsole());
  const std::vector<Finding> findings = checkGame(*c);
  const bool json = format == "json";
  int counts[3] = {0, 0, 0};
  for (const Finding& finding : findings) {
    common::printOut(json ? common::findingJson(finding) : common::findingLine(finding));
    ++counts[static_cast<int>(finding.level)];
  }
  if (!json) {
    const auto counted = [&counts](int level, const char* what) {
      return std::to_string(counts[level]) + " " + what + (counts[level] == 1 ? "" : "s");
    };
    common::printError("check: " + counted(0, "note") + ", " + counted(1, "warning") + ", " + counted(2, "error") + "\n");
  }
  return common::worthReporting(findings) ? 3 : 0;
}

}  // namespace shell
