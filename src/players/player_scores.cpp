/*
 * Ranks player records by one number field and turns the ranking into bulletins. rankPlayers
 * copies the best records into a list, bulletinRows lays that list out as screen cells, and the
 * ANSI, ASCII and HTML writers turn those same cells into bytes; the JSON Lines writer works from
 * the list itself. The field index must be a valid one from scoreField, since nothing later checks
 * it, and bulletinRows needs the field the list was ranked by, or its value column will not match
 * the order.
 */
#include "players/player_scores.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/text/text.h"
#include "players/player_fields.h"
#include "players/player_file.h"
#include "players/player_screens.h"
#include "players/player_table.h"
#include "screen/sauce.h"
#include "screen/screen_html.h"
#include "screen/screen_text.h"

namespace players {

namespace {

const int experienceField = playerFieldIndex("experience");
const int levelField = playerFieldIndex("level");
const int goldField = playerFieldIndex("gold");

// The values a player is ranked by, in order: the field, then the tie-breakers.
std::array<long long, 4> rankValues(const PlayerRecord& record, int field) {
  // When the field is itself a tie-breaker it is not taken twice, and the last slot stays 0 for
  // every record, which changes no comparison. By level the values are {level, experience, gold,
  // 0}; by health they are {health, experience, level, gold}.
  std::array<long long, 4> values{};
  values[0] = playerFieldNumber(record, field);
  size_t next = 1;
  for (const int tie : {experienceField, levelField, goldField}) {
    if (tie != field) values[next++] = playerFieldNumber(record, tie);
  }
  return values;
}

// --- the bulletin's cells --------------------------------------------------------------------

constexpr int frameLeft = 2;     // the frame stands in columns 2-79, clear of column 80,
constexpr int frameRight = 79;   // which some viewers wrap at once
constexpr int frameFg = 9;       // light blue, as the compiler's band
constexpr int titleFg = 15;
constexpr int subtitleFg = 14;
constexpr int dateFg = 7;
constexpr int headingFg = 10;    // the compiler's tally green
constexpr int rankFg = 14;
constexpr int firstNameFg = 15;  // nameColour of the record screen
constexpr int levelFg = 3;       // valueColour of the record screen
constexpr int valueFg = 11;
constexpr uint8_t shade = 176, doubleHorizontal = 205, doubleVertical = 186;
constexpr uint8_t single = 196, teeLeft = 199, teeRight = 182;
constexpr int rankColumn = 5, nameColumn = 11, levelRight = 50, valueRight = 75;

// Row and column count from 1. Text past the last column is cut, but the row must exist and the
// column be at least 1. Cells are replaced, so whatever is put last shows.
void put(std::vector<screen::CellRow>& rows, int row, int column, const std::string& text, int fg) {
  const uint8_t colour = screen::colourByte(fg, 0);
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) <= screen::screenColumns; ++i) {
    const auto code = static_cast<uint8_t>(text[i]);
    // A code that a picture obeys would not reach the cell from the bulletin's file.
    rows[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1 + static_cast<int>(i))] =
        screen::Cell{screen::pictureObeys(code) ? static_cast<uint8_t>(' ') : code, colour};
  }
}

void putRight(std::vector<screen::CellRow>& rows, int row, int right, const std::string& text, int fg) {
  put(rows, row, right - static_cast<int>(text.size()) + 1, text, fg);
}

// A negative count is raised to 0, because the cast to size_t would make it an enormous length.
std::string repeated(uint8_t code, int count) { return std::string(static_cast<size_t>(std::max(0, count)), static_cast<char>(code)); }

// Fills columns 2 to 79: one edge code, 76 fill codes, one edge code. It overwrites that whole
// width, so it must run before the row's texts.
void frameRow(std::vector<screen::CellRow>& rows, int row, uint8_t left, uint8_t fill, uint8_t right) {
  put(rows, row, frameLeft, std::string(1, static_cast<char>(left)) + repeated(fill, frameRight - frameLeft - 1) +
                                std::string(1, static_cast<char>(right)), frameFg);
}

// Makes a heading out of the record screen's label by dropping colons, leading blanks and repeated
// blanks: "     #  Keys: " becomes "# Keys". It indexes playerFieldRows by field number, so that
// table must keep the order of the field names.
std::string fieldLabel(int field) {
  std::string label;
  for (const char ch : std::string(playerFieldRows[static_cast<size_t>(field)].label)) {
    if (ch == ':' || (ch == ' ' && (label.empty() || label.back() == ' '))) continue;
    label += ch;
  }
  return common::trimTrailingBlanks(label);
}

}  // namespace

int scoreField(std::string_view name) {
  const int field = playerFieldIndex(name);
  return field >= 0 && isNumberField(field) ? field : -1;
}

std::string scoreFieldNames() {
  std::string names;
  for (int field = 0; field < playerFieldCount; ++field) {
    if (!isNumberField(field)) continue;
    if (!names.empty()) names += '|';
    names += playerFieldNames[static_cast<size_t>(field)];
  }
  return names;
}

std::vector<RankedPlayer> rankPlayers(const std::vector<PlayerRecord>& records, int field, size_t top) {
  struct Entry {
    std::array<long long, 4> values;
    int number;
  };
  std::vector<Entry> entries;
  entries.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    // The record number comes from the position in `records`, so the caller must pass the file's
    // records in order, with the deleted ones still among them.
    if (!isDeletedPlayer(records[i])) entries.push_back({rankValues(records[i], field), static_cast<int>(i) + 1});
  }
  // Arrays compare element by element, so a later value counts only when the earlier ones are
  // equal. The record number settles full ties, which partial_sort would otherwise leave in any
  // order.
  const auto better = [](const Entry& a, const Entry& b) {
    if (a.values != b.values) return a.values > b.values;
    return a.number < b.number;
  };
  const size_t count = std::min(top, entries.size());
  std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count), entries.end(), better);
  std::vector<RankedPlayer> ranked;
  ranked.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Only the ranking values decide a shared place, not the record number. Two equal leaders get
    // 1 and 1, and the next player gets 3, its position in the list.
    const bool tied = i > 0 && entries[i].values == entries[i - 1].values;
    ranked.push_back({tied ? ranked.back().rank : static_cast<int>(i) + 1, entries[i].number,
                      records[static_cast<size_t>(entries[i].number - 1)]});
  }
  return ranked;
}

std::vector<screen::CellRow> bulletinRows(const std::vector<RankedPlayer>& ranked, int field, const std::string& date) {
  const int listRows = std::max<int>(1, static_cast<int>(ranked.size()));
  // Seven rows of heading, the list and the bottom edge: ten players take 18 rows, with the list
  // in rows 8 to 17.
  std::vector<screen::CellRow> rows(static_cast<size_t>(7 + listRows + 1));
  frameRow(rows, 1, 201, doubleHorizontal, 187);
  frameRow(rows, 2, doubleVertical, shade, doubleVertical);
  const std::string title = "  Vorlane Hall of Fame  ";
  // The title's 24 characters start in column (80 - 24) / 2 + 1 = 29; its outer blanks keep the
  // shading off the words.
  put(rows, 2, (screen::screenColumns - static_cast<int>(title.size())) / 2 + 1, title, titleFg);
  frameRow(rows, 3, doubleVertical, ' ', doubleVertical);
  frameRow(rows, 4, doubleVertical, ' ', doubleVertical);
  const std::string label = fieldLabel(field);
  put(rows, 4, rankColumn, "The best players by " + label, subtitleFg);
  putRight(rows, 4, valueRight, "as of " + date, dateFg);
  frameRow(rows, 5, teeLeft, single, teeRight);
  frameRow(rows, 6, doubleVertical, ' ', doubleVertical);
  put(rows, 6, rankColumn, "Rank", headingFg);
  put(rows, 6, nameColumn, "Player", headingFg);
  const bool showLevel = field != levelField;
  if (showLevel) putRight(rows, 6, levelRight, "Level", headingFg);
  putRight(rows, 6, valueRight, label, headingFg);
  frameRow(rows, 7, teeLeft, single, teeRight);
  for (int i = 0; i < listRows; ++i) {
    const int row = 8 + i;
    frameRow(rows, row, doubleVertical, ' ', doubleVertical);
    // An empty list still has one row, and leaving here keeps ranked[0] from being read.
    if (ranked.empty()) {
      put(rows, row, nameColumn, "No players yet.", dateFg);
      continue;
    }
    const RankedPlayer& player = ranked[static_cast<size_t>(i)];
    putRight(rows, row, rankColumn + 3, std::to_string(player.rank) + ".", rankFg);
    // Everyone who shares first place gets the first-place colour.
    put(rows, row, nameColumn, common::trimTrailingBlanks(player.record.playerName), player.rank == 1 ? firstNameFg : 7);
    if (showLevel) putRight(rows, row, levelRight, std::to_string(player.record.level), levelFg);
    putRight(rows, row, valueRight, std::to_string(playerFieldNumber(player.record, field)), valueFg);
  }
  frameRow(rows, 8 + listRows, 200, doubleHorizontal, 188);
  return rows;
}

std::string bulletinAns(const std::vector<screen::CellRow>& rows, const std::string& date) {
  const std::string picture = screen::rowsAns(rows);
  // SUB ends the picture for every display, ours included, before the record.
  screen::SauceInfo sauce;
  sauce.title = "Vorlane Hall of Fame";
  sauce.author = "vorlane-util";
  // CCYYMMDD from mm-dd-yyyy.
  if (date.size() == 10) sauce.date = date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2);
  // Measured before SUB and the record are added, so it covers the picture alone.
  sauce.fileSize = picture.size();
  sauce.rows = static_cast<int>(rows.size());
  return picture + '\x1a' + screen::sauceRecord(sauce);
}

std::string bulletinAscii(const std::vector<screen::CellRow>& rows) { return screen::rowsAscii(rows); }

std::string bulletinHtml(const std::vector<screen::CellRow>& rows) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width\">\n"
         "<title>Vorlane Hall of Fame</title>\n<style>\nbody{background:#000;margin:1em}\n" +
         screen::cellStyle() + "</style>\n</head>\n<body>\n" + screen::cellsHtml(rows) + "\n</body>\n</html>\n";
}

// The members come without braces, so that the rank can go first in the same object. An empty list
// gives empty text.
std::string bulletinJsonLines(const std::vector<RankedPlayer>& ranked) {
  std::string text;
  for (const RankedPlayer& player : ranked) {
    text += "{\"rank\":" + std::to_string(player.rank) + "," +
            playerJsonMembers(player.record, static_cast<size_t>(player.number)) + "}\n";
  }
  return text;
}

}  // namespace players
