/*
 * Writes player records as an aligned text table, CSV or JSON Lines. The table and the CSV share
 * headerCells and recordCells, which must list the same columns in the same order; the JSON is
 * built member by member in that order too. The record number is the position in the given vector
 * plus one, so a filtered vector would print wrong numbers.
 */
#include "players/player_table.h"

#include <algorithm>

#include "common/formats/csv.h"
#include "common/formats/json_lines.h"
#include "common/text/text.h"
#include "players/player_fields.h"
#include "players/player_file.h"
#include "players/player_rows.h"

namespace players {

namespace {

std::vector<std::string> headerCells() {
  std::vector<std::string> cells = {numberColumn, deletedColumn};
  for (const char* name : playerFieldNames) cells.emplace_back(name);
  return cells;
}

std::vector<std::string> recordCells(const PlayerRecord& record, size_t number) {
  std::vector<std::string> cells = {std::to_string(number), isDeletedPlayer(record) ? "true" : "false"};
  for (int field = 0; field < playerFieldCount; ++field) cells.push_back(playerFieldText(record, field));
  return cells;
}

// Characters, not bytes: every code page 437 code is one character of UTF-8.
size_t characters(const std::string& utf8) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): é, stored as C3 A9, counts
  // once.
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

}  // namespace

std::string playersText(const std::vector<PlayerRecord>& records) {
  std::vector<std::vector<std::string>> rows = {headerCells()};
  for (size_t i = 0; i < records.size(); ++i) rows.push_back(recordCells(records[i], i + 1));
  // The header is among the rows measured, so a column is never narrower than its name, and an
  // empty file still prints the header.
  std::vector<size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], characters(row[c]));
  }
  // Numbers to the right of their column, texts (and the header) to the left.
  const auto rightAligned = [](size_t column) {
    // Fields start in column 2, after number and deleted; the range test comes first because
    // column - 2 would wrap around for column 1.
    return column == 0 || (column >= 2 && isNumberField(static_cast<int>(column - 2)));
  };
  std::string text;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string line;
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const std::string padding(widths[c] - characters(rows[r][c]), ' ');
      if (c > 0) line += "  ";
      line += r > 0 && rightAligned(c) ? padding + rows[r][c] : rows[r][c] + padding;
    }
    text += common::trimTrailingBlanks(line) + "\n";
  }
  return text;
}

std::string playersCsv(const std::vector<PlayerRecord>& records) {
  std::string text = common::csvLine(headerCells());
  for (size_t i = 0; i < records.size(); ++i) text += common::csvLine(recordCells(records[i], i + 1));
  return text;
}

// Leaves the braces to the caller, so that members can be put in front, as bulletinJsonLines does
// with the rank.
std::string playerJsonMembers(const PlayerRecord& record, size_t number) {
  std::string text = "\"" + std::string(numberColumn) + "\":" + std::to_string(number) + ",\"" + deletedColumn +
                     "\":" + (isDeletedPlayer(record) ? "true" : "false");
  for (int field = 0; field < playerFieldCount; ++field) {
    const std::string value = playerFieldText(record, field);
    // Number fields go in bare, so their text has to be a valid JSON number.
    text += ",\"" + std::string(playerFieldNames[static_cast<size_t>(field)]) +
            "\":" + (isNumberField(field) ? value : common::jsonString(value));
  }
  return text;
}

std::string playersJsonLines(const std::vector<PlayerRecord>& records) {
  std::string text;
  for (size_t i = 0; i < records.size(); ++i) text += "{" + playerJsonMembers(records[i], i + 1) + "}\n";
  return text;
}

}  // namespace players
