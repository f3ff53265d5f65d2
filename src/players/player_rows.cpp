#include "players/player_rows.h"

#include "common/formats/csv.h"
#include "common/formats/json_lines.h"
#include "common/text/numbers.h"

namespace players {

namespace {

// What a column of the table stands for.
struct Column {
  enum Kind { Number, Deleted, Field, Ignored } kind = Ignored;
  int field = -1;  // Field
};

Column columnNamed(std::string_view name) {
  if (name == numberColumn) return {Column::Number, -1};
  if (name == deletedColumn) return {Column::Deleted, -1};
  const int field = playerFieldIndex(name);
  if (field >= 0) return {Column::Field, field};
  return {};
}

void readNumberText(PlayerRow& row, std::string_view text) {
  if (text.empty()) return;
  long long number = 0;
  if (!common::readWholeNumber(text, number)) {
    row.errors.push_back(std::string(numberColumn) + ": '" + std::string(text) + "' is not a record number");
    return;
  }
  row.numbered = true;
  row.number = number;
}

void readDeletedText(PlayerRow& row, std::string_view text) {
  if (text.empty()) return;
  if (text == "true" || text == "false") {
    row.deleted = text == "true" ? 1 : 0;
  } else {
    row.errors.push_back(std::string(deletedColumn) + ": '" + std::string(text) + "' is neither true nor false");
  }
}

void readFieldText(PlayerRow& row, int field, std::string_view text) {
  std::string error;
  if (setPlayerFieldText(row.values, field, text, error)) {
    row.named.set(static_cast<size_t>(field));
  } else {
    row.errors.push_back(std::string(playerFieldNames[static_cast<size_t>(field)]) + ": " + error);
  }
}

// --- CSV -------------------------------------------------------------------------------------

// The header's columns; its faults on a row of their own.
std::vector<Column> readHeader(const common::CsvRow& header, std::vector<PlayerRow>& rows) {
  PlayerRow faults;
  faults.line = header.line;
  std::vector<Column> columns;
  for (size_t i = 0; i < header.cells.size(); ++i) {
    const std::string& name = header.cells[i];
    Column column = columnNamed(name);
    if (column.kind == Column::Ignored) faults.errors.push_back("unknown field '" + name + "'");
    for (size_t j = 0; j < i && column.kind != Column::Ignored; ++j) {
      if (header.cells[j] == name) {
        faults.errors.push_back("the column '" + name + "' a second time");
        column = Column{};
      }
    }
    columns.push_back(column);
  }
  if (!faults.errors.empty()) rows.push_back(std::move(faults));
  return columns;
}

std::vector<PlayerRow> readCsvRows(std::string_view text) {
  const std::vector<common::CsvRow> table = common::readCsv(text);
  std::vector<PlayerRow> rows;
  if (table.empty()) return rows;
  if (!table.front().error.empty()) {
    rows.push_back(PlayerRow{table.front().line, false, 0, -1, {}, {}, {table.front().error}});
    return rows;
  }
  const std::vector<Column> columns = readHeader(table.front(), rows);
  for (size_t r = 1; r < table.size(); ++r) {
    const common::CsvRow& cells = table[r];
    PlayerRow row;
    row.line = cells.line;
    if (!cells.error.empty()) {
      row.errors.push_back(cells.error);
    } else if (cells.cells.size() != columns.size()) {
      row.errors.push_back(std::to_string(cells.cells.size()) + " cells where the header has " +
                           std::to_string(columns.size()));
    } else {
      for (size_t i = 0; i < columns.size(); ++i) {
        switch (columns[i].kind) {
          case Column::Number: readNumberText(row, cells.cells[i]); break;
          case Column::Deleted: readDeletedText(row, cells.cells[i]); break;
          case Column::Field:
            if (!cells.cells[i].empty()) readFieldText(row, columns[i].field, cells.cells[i]);
            break;
          case Column::Ignored: break;
        }
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// --- JSON Lines ------------------------------------------------------------------------------

void readJsonMember(PlayerRow& row, const common::JsonMember& member) {
  const common::JsonValue& value = member.value;
  if (value.kind == common::JsonKind::Null) return;
  const Column column = columnNamed(member.name);
  const bool scalar = value.kind == common::JsonKind::String || value.kind == common::JsonKind::Number;
  switch (column.kind) {
    case Column::Number:
      if (scalar) readNumberText(row, value.text);
      else row.errors.push_back(std::string(numberColumn) + ": a record number expected");
      break;
    case Column::Deleted:
      if (value.kind == common::JsonKind::Bool) row.deleted = value.flag ? 1 : 0;
      else row.errors.push_back(std::string(deletedColumn) + ": true or false expected");
      break;
    case Column::Field:
      if (isNumberField(column.field) ? scalar : value.kind == common::JsonKind::String) {
        // A number given as a text is read as one; an empty one is left out, as in CSV.
        if (!(isNumberField(column.field) && value.text.empty())) readFieldText(row, column.field, value.text);
      } else {
        row.errors.push_back(std::string(playerFieldNames[static_cast<size_t>(column.field)]) +
                             (isNumberField(column.field) ? ": a number expected" : ": a text expected"));
      }
      break;
    case Column::Ignored:
      row.errors.push_back("unknown field '" + member.name + "'");
      break;
  }
}

std::vector<PlayerRow> readJsonRows(std::string_view text) {
  std::vector<PlayerRow> rows;
  for (const common::JsonLine& line : common::readJsonLines(text)) {
    PlayerRow row;
    row.line = line.line;
    if (!line.error.empty()) {
      row.errors.push_back(line.error);
    } else if (line.value.kind != common::JsonKind::Object) {
      row.errors.push_back("a JSON object expected, one record a line");
    } else {
      for (const common::JsonMember& member : line.value.members) readJsonMember(row, member);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::vector<PlayerRow> readPlayerRows(std::string_view text) {
  size_t first = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (first < text.size() && (text[first] == ' ' || text[first] == '\t' || text[first] == '\r' || text[first] == '\n')) {
    ++first;
  }
  if (first < text.size() && text[first] == '{') return readJsonRows(text);
  return readCsvRows(text);
}

PlayerRow playerRowFromAssignments(long long number, const std::vector<std::string>& assignments) {
  PlayerRow row;
  row.numbered = true;
  row.number = number;
  for (size_t i = 0; i < assignments.size(); ++i) {
    const std::string& word = assignments[i];
    const size_t equals = word.find('=');
    if (equals == std::string::npos) {
      row.errors.push_back("'" + word + "' is not FIELD=VALUE");
      continue;
    }
    const std::string name = word.substr(0, equals);
    const int field = playerFieldIndex(name);
    if (field < 0) {
      row.errors.push_back(name == deletedColumn ? "deleting and undeleting are done in the Player Editor"
                                                 : "unknown field '" + name + "'");
      continue;
    }
    if (row.named.test(static_cast<size_t>(field))) {
      row.errors.push_back(name + " given twice");
      continue;
    }
    readFieldText(row, field, std::string_view(word).substr(equals + 1));
  }
  return row;
}

}  // namespace players
