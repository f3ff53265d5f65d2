#include "shell/compile_command.h"

#include <cerrno>
#include <memory>

#include "common/files/file_failure.h"
#include "common/formats/json_lines.h"
#include "common/text/text.h"
#include "console/console.h"
#include "shell/game_folder.h"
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

std::string plural(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A scroll's place as JSON: {"file":"007.ans","room":7,"row":6,"column":12}.
std::string placeJson(const compiler::ScrollLink& link) {
  return "{\"file\":" + common::jsonString(compiler::roomFileName(link.room)) + ",\"room\":" + std::to_string(link.room) +
         ",\"row\":" + std::to_string(link.row) + ",\"column\":" + std::to_string(link.column) + "}";
}

std::string changeJson(const char* change, int clue, const compiler::ScrollLink* from, const compiler::ScrollLink* to) {
  std::string text = "{\"change\":\"" + std::string(change) + "\",\"clue\":" + std::to_string(clue);
  if (from != nullptr) text += ",\"from\":" + placeJson(*from);
  if (to != nullptr) text += ",\"to\":" + placeJson(*to);
  return text + "}\n";
}

// The moves and losses on standard error, as a run that writes (or would) meets them.
void reportMoves(const compiler::CompileSummary& summary, bool keepLinks) {
  const compiler::LinkDifference& difference = summary.difference;
  if (summary.linkError != 0) {
    common::printError("vorlane-util: " + std::string(compiler::linkFileName) + ": " +
                        common::fileErrorText(summary.linkError) + ": which clues move to other scrolls is not known" +
                        (keepLinks ? "; nothing written (--keep-links)\n" : "\n"));
    return;
  }
  if (difference.moves.empty() && difference.losses.empty()) return;
  std::string text;
  for (const compiler::ClueMove& move : difference.moves) text += compiler::moveText(move) + "\n";
  for (const compiler::ScrollLink& loss : difference.losses) text += compiler::lossText(loss) + "\n";
  std::string count;
  if (!difference.moves.empty()) {
    count = plural(difference.moves.size(), "clue ", "clues ") +
            (summary.written ? "moved" : keepLinks ? "would move" : "move") + " to other scrolls";
  }
  if (!difference.losses.empty()) {
    count += (count.empty() ? "" : ", ") + plural(difference.losses.size(), "clue ", "clues ") +
             (summary.written ? "lost" : "would lose") + (difference.losses.size() == 1 ? " its scroll" : " theirs");
  }
  if (summary.written) {
    count += ": the door game now shows each clue's text at its new scroll";
  } else if (keepLinks && !difference.moves.empty()) {
    count += ": nothing written (--keep-links)";
  }
  common::printError(text + "vorlane-util: " + count + "\n");
}

}  // namespace

std::string differenceText(const compiler::LinkDifference& difference) {
  std::string text;
  for (const compiler::ClueMove& move : difference.moves) text += compiler::moveText(move) + "\n";
  for (const compiler::ScrollLink& loss : difference.losses) text += compiler::lossText(loss) + "\n";
  for (const compiler::ScrollLink& gain : difference.gains) text += compiler::gainText(gain) + "\n";
  return text;
}

std::string differenceJson(const compiler::LinkDifference& difference) {
  std::string text;
  for (const compiler::ClueMove& move : difference.moves) text += changeJson("move", move.to.clueNumber, &move.from, &move.to);
  for (const compiler::ScrollLink& loss : difference.losses) text += changeJson("loss", loss.clueNumber, &loss, nullptr);
  for (const compiler::ScrollLink& gain : difference.gains) text += changeJson("gain", gain.clueNumber, nullptr, &gain);
  return text;
}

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

int runCompileCommand(const CommandLine& line) {
  // A wrong -C, or rooms moved away: a run would replace the link file by its header alone
  // and the report by nothing. The menu's tool shows every room missing instead, and the
  // operator sees it.
  if (!compiler::anyRoomPicture()) {
    common::printError("vorlane-util: no room pictures (000.ans to 100.ans) in " + gameFolderName(line.directory) + "\n");
    return 1;
  }
  auto c = std::make_unique<console::Console>(console::headlessConsole());
  // Ctrl-C, SIGTERM or SIGHUP ends the run after the room it is at, its temporary files
  // removed and the old files whole, as in the menu's run.
  terminal::noteEndingSignals();
  const compiler::CompileChoice choice{line.dryRun, line.keepLinks};
  const compiler::CompileSummary summary = compiler::compileRooms(*c, choice);
  if (const int status = terminal::endingSignalStatus(); status != 0) return status;
  // A picture that is there but cannot be read yields nothing, as in the interactive run;
  // the operator hears of it even with -q.
  for (const compiler::RoomScan& room : summary.rooms) {
    if (!room.picture.drawn && room.picture.error != ENOENT) {
      common::printError("vorlane-util: " + compiler::roomFileName(room.room) + ": " +
                          common::fileErrorText(room.picture.error) + " (the room yields nothing)\n");
    }
  }
  const compiler::LinkDifference& difference = summary.difference;
  if (line.dryRun) {
    // What is not known cannot be listed: the same refusal a run would meet.
    if (summary.linkError != 0) common::failFile(compiler::linkFileName, summary.linkError);
    const bool json = line.format == "json";
    if (!line.quiet) common::printOut(json ? differenceJson(difference) : differenceText(difference));
    if (!json && !line.quiet) {
      common::printError("compile --dry-run: " + plural(difference.moves.size(), "clue moves", "clues move") + ", " +
                          plural(difference.losses.size(), "loses its scroll", "lose theirs") + ", " +
                          plural(difference.gains.size(), "gains a scroll", "gain a scroll") + ", " +
                          plural(static_cast<size_t>(difference.kept), "stays", "stay") + "; nothing written\n");
    }
    return line.keepLinks && !difference.moves.empty() ? 1 : 0;
  }
  reportMoves(summary, line.keepLinks);
  if (!summary.written) return 1;
  if (!line.quiet) common::printOut(compileReport(summary));
  return 0;
}

}  // namespace shell
