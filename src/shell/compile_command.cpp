#include "shell/compile_command.h"

#include <cerrno>
#include <filesystem>
#include <memory>

#include "common/files/file_failure.h"
#include "common/text/text.h"
#include "console/console.h"
#include "terminal/terminal.h"
#include "common/command_output.h"

namespace shell {

namespace {

std::string placeText(const compiler::ScrollLink& link) {
  std::string text = "#";
  text += std::to_string(link.clueNumber);
  text += " at ";
  text += std::to_string(link.row);
  text += ',';
  text += std::to_string(link.column);
  return text;
}

// The tally rows as the compiler draws them, read back from a screen of their own.
std::string tallyText(const compiler::MerchantTally& tally) {
  auto c = std::make_unique<console::Console>(console::headlessConsole());
  compiler::drawTally(*c, tally);
  std::string text;
  for (const int row : {18, 20, 21, 22, 23}) text += common::trimTrailingBlanks(screen::rowText(c->screen, row)) + "\n";
  return text;
}

// The folder as the operator named it, or the current directory's full name.
std::string folderName(const std::string& folder) {
  if (!folder.empty()) return folder;
  std::error_code failed;
  const std::u8string name = std::filesystem::current_path(failed).u8string();
  return failed ? std::string(".") : std::string(name.begin(), name.end());
}

}  // namespace

std::string compileReport(const compiler::CompileSummary& summary) {
  std::string text;
  int drawn = 0;
  std::string missing;
  int missingCount = 0;
  for (const compiler::RoomScan& room : summary.rooms) {
    if (!room.picture.drawn) {
      ++missingCount;
      missing += ' ';
      missing += compiler::roomFileName(room.room);
      continue;
    }
    ++drawn;
    if (room.links.empty()) continue;
    text += compiler::roomFileName(room.room) + ": " + std::to_string(room.links.size()) +
            (room.links.size() == 1 ? " scroll: " : " scrolls: ");
    for (size_t i = 0; i < room.links.size(); ++i) {
      if (i > 0) text += ", ";
      text += placeText(room.links[i]);
    }
    text += "\n";
  }
  text += "Scrolls linked: " + std::to_string(summary.scrollCount) + "\n";
  text += "Rooms scanned: " + std::to_string(drawn) + "\n";
  text += "Rooms missing: " + std::to_string(missingCount) + (missing.empty() ? "" : " (" + missing.substr(1) + ")") + "\n";
  return text + tallyText(summary.shownTally);
}

int runCompileCommand(bool quiet, const std::string& folder) {
  // A wrong -C, or rooms moved away: a run would replace the link file by its header alone
  // and the report by nothing. The menu's tool shows every room missing instead, and the
  // operator sees it.
  if (!compiler::anyRoomPicture()) {
    common::printError("vorlane-util: no room pictures (000.ans to 100.ans) in " + folderName(folder) + "\n");
    return 1;
  }
  auto c = std::make_unique<console::Console>(console::headlessConsole());
  // Ctrl-C, SIGTERM or SIGHUP ends the run after the room it is at, its temporary files
  // removed and the old files whole, as in the menu's run.
  terminal::noteEndingSignals();
  const compiler::CompileSummary summary = compiler::compileRooms(*c);
  if (const int status = terminal::endingSignalStatus(); status != 0) return status;
  // A picture that is there but cannot be read yields nothing, as in the interactive run;
  // the operator hears of it even with -q.
  for (const compiler::RoomScan& room : summary.rooms) {
    if (!room.picture.drawn && room.picture.error != ENOENT) {
      common::printError("vorlane-util: " + compiler::roomFileName(room.room) + ": " +
                          common::fileErrorText(room.picture.error) + " (the room yields nothing)\n");
    }
  }
  if (!quiet) common::printOut(compileReport(summary));
  return 0;
}

}  // namespace shell
