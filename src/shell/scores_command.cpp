/*
 * Ranks the players read from player.dat, renders them as one string in the chosen format, and
 * prints that string or replaces the output file with it. The whole bulletin is made before any
 * output is touched, so a failed read leaves the old file as it was. JSON comes straight from the
 * ranking; the other formats share one set of dated rows.
 */
#include "shell/scores_command.h"

#include <memory>

#include "common/files/file_replacement.h"
#include "common/text/text.h"
#include "console/console.h"
#include "players/player_scores.h"
#include "players/player_writes.h"
#include "common/command_output.h"

namespace shell {

namespace {

constexpr const char* playerFileName = "player.dat";

bool endsWith(const std::string& text, const std::string& ending) {
  // The size is tested first because the subtraction is unsigned and would wrap for a text shorter
  // than the ending.
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string today() {
  const auto c = std::make_unique<console::Console>(console::headlessConsole());
  return console::todayDate(*c);
}

std::string bulletin(const std::string& format, int field, size_t top) {
  const std::vector<players::RankedPlayer> ranked = players::rankPlayers(players::readAllPlayers(playerFileName), field, top);
  if (format == "json") return players::bulletinJsonLines(ranked);
  const std::string date = today();
  const std::vector<screen::CellRow> rows = players::bulletinRows(ranked, field, date);
  if (format == "asc") return players::bulletinAscii(rows);
  if (format == "html") return players::bulletinHtml(rows);
  // Any format name not matched above ends here as ANSI.
  return players::bulletinAns(rows, date);
}

}  // namespace

std::string formatOfFileName(const std::string& name) {
  std::string lower;
  // Folds only A to Z, whatever the locale: "TOP.HTM" becomes "top.htm" and gives "html".
  for (const char ch : name) lower += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
  if (endsWith(lower, ".asc") || endsWith(lower, ".txt")) return "asc";
  if (endsWith(lower, ".html") || endsWith(lower, ".htm")) return "html";
  if (endsWith(lower, ".json") || endsWith(lower, ".jsonl")) return "json";
  return "ans";
}

int runScoresCommand(const CommandLine& line) {
  const int field = players::scoreField(line.by.empty() ? players::defaultScoreField : line.by);
  const std::string format = !line.format.empty() ? line.format : line.output.empty() ? "ans" : formatOfFileName(line.output);
  // Zero or a negative count means the default; cast unchecked, -1 would become a huge size.
  const std::string bytes = bulletin(format, field, line.top > 0 ? static_cast<size_t>(line.top) : players::defaultScoreTop);
  if (line.output.empty()) {
    common::printOut(bytes);
    return 0;
  }
  // Written aside and put in place in one step: a board showing the bulletin meanwhile
  // shows the old one or the new one, never part of either.
  common::FileReplacement file = common::beginReplacement(line.output);
  try {
    common::writeReplacement(file, bytes);
    common::finishReplacements({&file});
  } catch (...) {
    common::abandonReplacement(file);
    throw;
  }
  return 0;
}

}  // namespace shell
