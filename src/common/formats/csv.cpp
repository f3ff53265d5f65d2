#include "common/formats/csv.h"

namespace common {

namespace {

// The next line to read: one given back, else the input's.
LineRead takeLine(CsvReader& reader, int& number, std::string& text) {
  if (!reader.pending.empty()) {
    number = reader.pending.front().first;
    text = std::move(reader.pending.front().second);
    reader.pending.pop_front();
    return LineRead::Line;
  }
  std::string_view line;
  const LineRead read = nextInputLine(reader.lines, line);
  number = reader.lines.line;
  if (read == LineRead::Line) text.assign(line);
  return read;
}

// Where one row stands while its lines are read.
struct RowState {
  std::vector<std::pair<int, std::string>> lines;  // the row's lines so far
  std::string cell;
  bool quoted = false;      // inside a quoted cell
  bool afterQuote = false;  // just after a quoted cell's closing quote
  bool cellStart = true;
  size_t openedOn = 0;      // the row's line (index) where the open quoted cell started
  size_t bytes = 0;
};

enum class LineEnd { RowDone, Fault, NeedsMore };

// The row's last line read on from the start of it (or of its continuation).
LineEnd readRowLine(RowState& s, CsvRow& row) {
  const std::string& text = s.lines.back().second;
  const size_t end = text.size();
  for (size_t i = 0; i < end; ++i) {
    const char ch = text[i];
    if (s.quoted) {
      if (ch == '"' && i + 1 < end && text[i + 1] == '"') {
        s.cell += '"';
        ++i;
      } else if (ch == '"') {
        s.quoted = false;
        s.afterQuote = true;
      } else {
        s.cell += ch;
      }
      continue;
    }
    if (ch == '\r' && i + 1 == end) break;  // the CR of the line's CR LF
    if (ch == ',') {
      row.cells.push_back(std::move(s.cell));
      s.cell.clear();
      s.afterQuote = false;
      s.cellStart = true;
      continue;
    }
    if (s.afterQuote) {
      row.error = "text after a quoted cell's closing double quote (a quote inside a cell is written twice)";
      return LineEnd::Fault;
    }
    if (ch == '"' && s.cellStart) {
      s.quoted = true;
      s.cellStart = false;
      s.openedOn = s.lines.size() - 1;
      continue;
    }
    if (ch == '"') {
      row.error = "a double quote inside a cell that does not start with one (quote the cell, the quote written twice)";
      return LineEnd::Fault;
    }
    s.cell += ch;
    s.cellStart = false;
  }
  if (s.quoted) {
    s.cell += '\n';  // the line end is the cell's (a CR before it went in above)
    return LineEnd::NeedsMore;
  }
  row.cells.push_back(std::move(s.cell));
  return LineEnd::RowDone;
}

}  // namespace

LineRead nextCsvRow(CsvReader& reader, CsvRow& row) {
  row = CsvRow{};
  RowState s;
  int number = 0;
  std::string text;
  for (;;) {
    const LineRead read = takeLine(reader, number, text);
    if (read != LineRead::Line) return read;
    if (!text.empty() && text != "\r") break;  // blank lines are passed over
  }
  row.line = number;
  s.bytes = text.size();
  s.lines.emplace_back(number, std::move(text));
  for (;;) {
    const LineEnd end = readRowLine(s, row);
    if (end != LineEnd::NeedsMore) return LineRead::Line;
    const LineRead read = takeLine(reader, number, text);
    if (read == LineRead::TooLong || read == LineRead::Failed) return read;
    if (read == LineRead::Line && s.bytes + text.size() <= inputLineLimit) {
      s.bytes += text.size();
      s.lines.emplace_back(number, std::move(text));
      continue;
    }
    // Most likely one quote too few: the lines after the quote's are read again as rows.
    row.error = "a quoted cell that never ends: its closing double quote is missing";
    row.cells.clear();
    if (read == LineRead::Line) reader.pending.emplace_front(number, std::move(text));
    for (size_t i = s.lines.size(); i-- > s.openedOn + 1;) reader.pending.emplace_front(std::move(s.lines[i]));
    return LineRead::Line;
  }
}

std::vector<CsvRow> readCsv(std::string_view text) {
  CsvReader reader;
  reader.lines = inputLinesOf(text);
  std::vector<CsvRow> rows;
  CsvRow row;
  for (;;) {
    const LineRead read = nextCsvRow(reader, row);
    if (read == LineRead::Line) {
      rows.push_back(std::move(row));
      continue;
    }
    if (read == LineRead::TooLong) rows.push_back(CsvRow{reader.lines.line, {}, lineTooLong});
    return rows;
  }
}

namespace {

bool needsQuotes(const std::string& cell) { return cell.find_first_of(",\"\r\n") != std::string::npos; }

}  // namespace

std::string csvLine(const std::vector<std::string>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ',';
    // A row of one empty cell is quoted, or it would read as a blank line; so is a first
    // cell that starts as a byte order mark does, which a reader would pass over.
    const bool blankLine = cells.size() == 1 && cells[i].empty();
    const bool likeMark = i == 0 && cells[i].compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (!needsQuotes(cells[i]) && !blankLine && !likeMark) {
      out += cells[i];
      continue;
    }
    out += '"';
    for (const char ch : cells[i]) {
      if (ch == '"') out += '"';
      out += ch;
    }
    out += '"';
  }
  return out + "\r\n";
}

}  // namespace common
