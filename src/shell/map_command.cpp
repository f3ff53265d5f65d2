#include "shell/map_command.h"

#include <memory>

#include "common/files/file_failure.h"
#include "common/files/file_io.h"
#include "common/files/file_replacement.h"
#include "common/files/game_files.h"
#include "common/files/whole_file.h"
#include "compiler/room_map.h"
#include "console/console.h"
#include "scrolls/clue_writes.h"
#include "shell/command_line.h"
#include "common/command_output.h"
#include "terminal/terminal.h"

namespace shell {

namespace {

int usage(const std::string& message) {
  common::printError("vorlane-util: map: " + message + "\nTry 'vorlane-util --help'.\n");
  return 2;
}

// What the Scroll Editor's file says, as data for the map (clue n at n - 1).
std::vector<std::array<std::string, 4>> clueLines() {
  std::vector<std::array<std::string, 4>> lines;
  for (const scrolls::ClueRecord& clue : scrolls::readAllClues()) lines.push_back({clue.line1, clue.line2, clue.line3, clue.line4});
  return lines;
}

}  // namespace

int runMapCommand(const CommandLine& line) {
  if (line.output.empty()) return usage("needs the folder to write the pages into (-o DIR)");
  // Checked before anything is made: not even an empty folder goes among the game's files.
  if (common::liesInGameFolder(line.output)) {
    return usage(line.output + " is the game folder or lies inside it: the pages go into a folder of their own");
  }
  // The folder is made only where the rule for links lets the pages go: making it follows
  // the links on its way, and a link another user planted there must not lead a run as
  // root to make a folder elsewhere before the pages are refused.
  common::WritePlace place;
  const int refused = common::findWritePlace(line.output, place);
  common::closeFolder(place.folder);
  if (refused != 0) throw common::writePlaceFailure(line.output, refused, place.refusedLink);
  if (const int error = common::makeFolder(line.output); error != 0) common::failFile(line.output, error);

  compiler::GameMap map;
  if (const std::optional<std::string> links = common::readWholeFile(common::gameFilePath(compiler::linkFileName))) {
    map.linkFileFound = true;
    map.fileLinks = compiler::readLinkTable(*links);
  }
  map.clues = clueLines();
  {
    auto c = std::make_unique<console::Console>(console::headlessConsole());
    compiler::drawMapRooms(*c, map);
  }
  std::vector<compiler::ScrollLink> compiled;
  for (const compiler::MapRoom& room : map.rooms) compiled.insert(compiled.end(), room.compiled.begin(), room.compiled.end());
  map.differences = compiler::cellDifferences(compiler::linkDifference(map.fileLinks, compiled));

  // Every page written aside, then all put in place together (the index last, so that every
  // page it leads to is there): a web server serving the folder meanwhile sends each page
  // old or new, never part of one. Ctrl-C, SIGTERM or SIGHUP before that leaves the old
  // pages and no temporary file.
  terminal::noteEndingSignals();
  std::vector<std::unique_ptr<common::FileReplacement>> pages;
  std::vector<common::FileReplacement*> order;
  try {
    for (int room = compiler::firstRoom; room <= compiler::lastRoom + 1; ++room) {
      const bool index = room > compiler::lastRoom;
      const std::string name = index ? "index.html" : compiler::mapPageName(room);
      pages.push_back(std::make_unique<common::FileReplacement>(common::beginReplacement(line.output + "/" + name)));
      order.push_back(pages.back().get());
      common::writeReplacement(*pages.back(), index ? compiler::mapIndexPage(map) : compiler::mapRoomPage(map, room));
      if (terminal::endingSignalStatus() != 0) break;
    }
    if (const int status = terminal::endingSignalStatus(); status != 0) {
      for (common::FileReplacement* page : order) common::abandonReplacement(*page);
      return status;
    }
    common::finishReplacements(order);
  } catch (...) {
    for (common::FileReplacement* page : order) common::abandonReplacement(*page);
    throw;
  }
  return 0;
}

}  // namespace shell
