/*
 * Turns CSV, JSON Lines or FIELD=VALUE words into rows that hold the values given along with the
 * faults found in them. The first line that is not blank decides the format, and each row then
 * passes a shared budget before it is planned at once or kept in a list. A bad cell or member
 * becomes an error of its own row and reading goes on; what ends the reading early is noted apart
 * from the rows. Both formats and the assignments set field values through readFieldText, so a
 * value is judged alike wherever it comes from.
 */
#include "players/player_rows.h"

#include <unordered_set>

#include "common/formats/csv.h"
#include "common/formats/json_lines.h"
#include "common/text/numbers.h"
#include "common/text/quoted_input.h"
#include "common/records/record_count.h"
#include "players/player_import.h"

namespace players {

namespace {

// What a column of the table stands for.
struct Column {
  // A Column made without arguments is Ignored, which also stands for an unknown name; the callers
  // turn that into a fault.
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
  // An empty number leaves the row unnumbered, which the planner takes as a record to add.
  if (text.empty()) return;
  long long number = 0;
  if (!common::readWholeNumber(text, number)) {
    row.errors.push_back(std::string(numberColumn) + ": " + common::quotedInput(text) + " is not a record number");
    return;
  }
  row.numbered = true;
  row.number = number;
}

void readDeletedText(PlayerRow& row, std::string_view text) {
  // Empty leaves the mark as not given, which differs from false: false on a deleted record is a
  // fault when the row is planned.
  if (text.empty()) return;
  if (text == "true" || text == "false") {
    row.deleted = text == "true" ? 1 : 0;
  } else {
    row.errors.push_back(std::string(deletedColumn) + ": " + common::quotedInput(text) + " is neither true nor false");
  }
}

void readFieldText(PlayerRow& row, int field, std::string_view text) {
  std::string error;
  if (setPlayerFieldText(row.values, field, text, error)) {
    // Marked only when the value was accepted, so the planner never compares a refused one.
    row.named.set(static_cast<size_t>(field));
  } else {
    row.errors.push_back(std::string(playerFieldNames[static_cast<size_t>(field)]) + ": " + error);
  }
}

// --- CSV -------------------------------------------------------------------------------------

// A row read: planned at once where a planner takes the rows, else kept.
void takeRow(PlayerRowsRead& read, PlayerRow row) {
  // With a planner the row is done with after this call and `rows` stays empty, which keeps a long
  // import from holding every parsed row.
  if (read.planner != nullptr) {
    planPlayerRow(*read.planner, row);
  } else {
    read.rows.push_back(std::move(row));
  }
}

// The header's columns; its faults on a row of their own (in `faults`, none where its
// errors are empty).
std::vector<Column> readHeader(const common::CsvRow& header, PlayerRow& faults) {
  faults.line = header.line;
  std::vector<Column> columns;
  std::unordered_set<std::string> seen;
  for (const std::string& name : header.cells) {
    Column column = columnNamed(name);
    if (column.kind == Column::Ignored) {
      faults.errors.push_back("unknown field " + common::quotedInput(name));
    } else if (!seen.insert(name).second) {
      faults.errors.push_back("the column " + common::quotedInput(name) + " a second time");
      // A repeated column is ignored but still takes its place in the list, as an unknown one
      // does. Cells are matched to columns by position, so with three columns and a bad second
      // one, the third cell still meets the third column.
      column = Column{};
    }
    columns.push_back(column);
  }
  return columns;
}

PlayerRow csvRow(const common::CsvRow& cells, const std::vector<Column>& columns) {
  PlayerRow row;
  row.line = cells.line;
  if (!cells.error.empty()) {
    // With a wrong number of cells none is read, because a missing or extra one would put values
    // under the wrong columns. Such a row names no field and no number.
    row.errors.push_back(cells.error);
  } else if (cells.cells.size() != columns.size()) {
    row.errors.push_back(std::to_string(cells.cells.size()) + " cells where the header has " + std::to_string(columns.size()));
  } else {
    for (size_t i = 0; i < columns.size(); ++i) {
      switch (columns[i].kind) {
        case Column::Number: readNumberText(row, cells.cells[i]); break;
        case Column::Deleted: readDeletedText(row, cells.cells[i]); break;
        case Column::Field:
          // An empty cell means the field is not given and the record keeps its value, so a CSV
          // row cannot blank a text this way.
          if (!cells.cells[i].empty()) readFieldText(row, columns[i].field, cells.cells[i]);
          break;
        case Column::Ignored: break;
      }
    }
  }
  return row;
}

// --- JSON Lines ------------------------------------------------------------------------------

void readJsonMember(PlayerRow& row, const common::JsonMember& member) {
  const common::JsonValue& value = member.value;
  // Null is a member not given, like an empty CSV cell. It is passed over before the name is
  // looked up, so a null under an unknown name is no fault.
  if (value.kind == common::JsonKind::Null) return;
  const Column column = columnNamed(member.name);
  switch (column.kind) {
    case Column::Number:
      if (value.kind == common::JsonKind::Number) readNumberText(row, value.text);
      else row.errors.push_back(std::string(numberColumn) + ": a record number expected (a JSON number)");
      break;
    case Column::Deleted:
      if (value.kind == common::JsonKind::Bool) row.deleted = value.flag ? 1 : 0;
      else row.errors.push_back(std::string(deletedColumn) + ": true or false expected");
      break;
    case Column::Field: {
      const bool number = isNumberField(column.field);
      // The JSON kind must fit the field and nothing is converted: "5" in quotes is refused for a
      // number field. An empty string for a text field, unlike null, is a value given.
      if (value.kind == (number ? common::JsonKind::Number : common::JsonKind::String)) {
        readFieldText(row, column.field, value.text);
      } else {
        const bool text = value.kind == common::JsonKind::String;
        row.errors.push_back(std::string(playerFieldNames[static_cast<size_t>(column.field)]) +
                             (!number ? ": a text expected" : text ? ": a number expected (a JSON number, not a text)"
                                                                   : ": a number expected"));
      }
      break;
    }
    case Column::Ignored:
      row.errors.push_back("unknown field " + common::quotedInput(member.name));
      break;
  }
}

// A line that cannot be read, or that holds something other than an object, still gives a row, so
// the fault is told with its line.
PlayerRow jsonRow(const common::JsonLine& line) {
  PlayerRow row;
  row.line = line.line;
  if (!line.error.empty()) {
    row.errors.push_back(line.error);
  } else if (line.value.kind != common::JsonKind::Object) {
    row.errors.push_back("a JSON object expected, one record a line");
  } else {
    for (const common::JsonMember& member : line.value.members) readJsonMember(row, member);
  }
  return row;
}

// --- reading -----------------------------------------------------------------------------------

// A row taken into what is read, unless it is one too many.
bool keepRow(PlayerRowsRead& read, PlayerRow row, common::RowBudget& budget) {
  // False tells the reader to stop. The budget is asked first, as it works on the row's errors and
  // the row is moved away after; rows taken earlier stay planned or kept.
  if (!common::admitRow(budget, row.line, row.errors, row.moreErrors, read.stop, "player.dat")) return false;
  takeRow(read, std::move(row));
  return true;
}

void noteStop(PlayerRowsRead& read, common::LineRead why, const common::InputLines& lines) {
  common::noteReadStop(why, lines, read.stop, read.error);
}

void readJsonRows(common::InputLines& lines, std::string_view first, PlayerRowsRead& read) {
  common::RowBudget budget;
  // readRows has already taken this line from the input to tell the format, so it is handled
  // before the loop asks for the next.
  if (!keepRow(read, jsonRow(common::readJsonLine(first, lines.line)), budget)) return;
  std::string_view text;
  for (;;) {
    const common::LineRead got = common::nextInputLine(lines, text);
    if (got != common::LineRead::Line) return noteStop(read, got, lines);
    if (common::isBlankJsonLine(text)) continue;
    if (!keepRow(read, jsonRow(common::readJsonLine(text, lines.line)), budget)) return;
  }
}

void readCsvRows(common::InputLines& lines, std::string_view first, PlayerRowsRead& read) {
  common::CsvReader reader;
  // The line already taken is handed back to the CSV reader with its number, to be read as the
  // header. This must come before `lines` is moved from.
  reader.pending.emplace_back(lines.line, std::string(first));
  reader.lines = std::move(lines);
  common::CsvRow cells;
  common::RowBudget budget;
  common::LineRead got = common::nextCsvRow(reader, cells);
  std::vector<Column> columns;
  if (got == common::LineRead::Line) {
    // A header that cannot be read gives no columns to match cells with, so its fault is the only
    // row and nothing after it is read.
    if (!cells.error.empty()) {
      PlayerRow faults;
      faults.line = cells.line;
      faults.errors.push_back(cells.error);
      keepRow(read, std::move(faults), budget);
    } else {
      PlayerRow faults;
      columns = readHeader(cells, faults);
      // Faults in the header's names do not end the reading: they go in as a row of their own,
      // past the budget's admission, and the rows below are still checked so their faults are told
      // too.
      if (!faults.errors.empty()) {
        common::keepFirstFaults(faults.errors, faults.moreErrors, budget.kept);
        takeRow(read, std::move(faults));
      }
      while ((got = common::nextCsvRow(reader, cells)) == common::LineRead::Line) {
        // Leaving here keeps `got` at Line, which sets a refused row apart from an end of input in
        // noteStop.
        if (!keepRow(read, csvRow(cells, columns), budget)) break;
      }
    }
  }
  noteStop(read, got, reader.lines);
  // Gives the input back to the caller, whose `lines` was moved from above; a return before this
  // point would leave it so.
  lines = std::move(reader.lines);
}

void readRows(common::InputLines& lines, PlayerRowsRead& read) {
  std::string_view first;
  for (;;) {
    const common::LineRead got = common::nextInputLine(lines, first);
    if (got != common::LineRead::Line) {
      noteStop(read, got, lines);
      return;
    }
    const size_t start = first.find_first_not_of(" \t\r");
    // Lines of only blanks, tabs or carriage returns before the first row are passed over. Input
    // with nothing else gives no rows.
    if (start == std::string_view::npos) continue;
    // A line starting with any other character is taken as a CSV header, so a JSON array ends up
    // as unknown fields or broken CSV.
    if (first[start] == '{') {
      readJsonRows(lines, first, read);
    } else {
      readCsvRows(lines, first, read);
    }
    return;
  }
}

}  // namespace

PlayerRowsRead readPlayerRowsInto(common::InputLines& lines, PlayerPlanner& planner) {
  PlayerRowsRead read;
  // The result keeps this pointer, so the planner must live as long as the result is used.
  read.planner = &planner;
  readRows(lines, read);
  return read;
}

PlayerRowsRead readPlayerRowsFrom(common::InputLines& lines) {
  PlayerRowsRead read;
  readRows(lines, read);
  return read;
}

std::vector<PlayerRow> readPlayerRows(std::string_view text) {
  common::InputLines lines = common::inputLinesOf(text);
  PlayerRowsRead read = readPlayerRowsFrom(lines);
  // Only the rows are returned here, so an early stop goes in as a last row with its message as
  // the error; whoever plans the rows then meets it as a fault.
  if (read.stop.line != 0) read.rows.push_back(PlayerRow{read.stop.line, false, 0, -1, {}, {}, {read.stop.message}, 0});
  return std::move(read.rows);
}

PlayerRow playerRowFromAssignments(long long number, const std::vector<std::string>& assignments) {
  PlayerRow row;
  row.numbered = true;
  row.number = number;
  for (size_t i = 0; i < assignments.size(); ++i) {
    const std::string& word = assignments[i];
    // Split at the first equals sign, so a value may hold others: X=a=b gives X the value a=b.
    const size_t equals = word.find('=');
    if (equals == std::string::npos) {
      row.errors.push_back(common::quotedInput(word) + " is not FIELD=VALUE");
      continue;
    }
    const std::string name = word.substr(0, equals);
    const int field = playerFieldIndex(name);
    if (field < 0) {
      row.errors.push_back(name == deletedColumn ? "deleting and undeleting are done in the Player Editor"
                                                 : "unknown field " + common::quotedInput(name));
      continue;
    }
    // Only an accepted value counts as given: after a refused one, a second for the same field is
    // read and judged as well.
    if (row.named.test(static_cast<size_t>(field))) {
      row.errors.push_back(name + " given twice");
      continue;
    }
    // Nothing after the equals sign is passed on as an empty value, where an empty CSV cell would
    // be skipped.
    readFieldText(row, field, std::string_view(word).substr(equals + 1));
  }
  return row;
}

}  // namespace players
