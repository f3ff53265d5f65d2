#include "common/formats/csv.h"

namespace common {

namespace {

// Where a line end starts at `at` (CR LF or LF), its length; else 0.
size_t lineEndAt(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '\n') return 1;
  if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') return 2;
  return 0;
}

// After a fault: on past the next line end, whatever quotes stand on the way, so the next
// row starts on a line of its own.
void skipPastLineEnd(std::string_view text, size_t& at, int& line) {
  while (at < text.size() && text[at] != '\n') ++at;
  if (at < text.size()) {
    ++at;
    ++line;
  }
}

// A quoted cell from its opening quote at `at`. False when the text ends inside it.
bool readQuotedCell(std::string_view text, size_t& at, int& line, std::string& cell) {
  ++at;
  while (at < text.size()) {
    const char ch = text[at];
    if (ch == '"') {
      if (at + 1 < text.size() && text[at + 1] == '"') {
        cell += '"';
        at += 2;
        continue;
      }
      ++at;
      return true;
    }
    if (ch == '\n') ++line;
    cell += ch;
    ++at;
  }
  return false;
}

// One row from `at`, which stands at the start of a line that is not blank; `at` ends past
// the row's line end.
void readRow(std::string_view text, size_t& at, int& line, CsvRow& row) {
  for (;;) {
    std::string cell;
    if (at < text.size() && text[at] == '"') {
      const size_t opening = at;
      const int openingLine = line;
      if (!readQuotedCell(text, at, line, cell)) {
        // Most likely one quote too few in this row: the rows after it are read as they
        // would be without it, so their faults are reported too.
        row.error = "a quoted cell that never ends: its closing double quote is missing";
        at = opening;
        line = openingLine;
        skipPastLineEnd(text, at, line);
        return;
      }
      if (at < text.size() && text[at] != ',' && lineEndAt(text, at) == 0) {
        row.error = "text after a quoted cell's closing double quote (a quote inside a cell is written twice)";
        skipPastLineEnd(text, at, line);
        return;
      }
    } else {
      while (at < text.size() && text[at] != ',' && lineEndAt(text, at) == 0) {
        if (text[at] == '"') {
          row.error = "a double quote inside a cell that does not start with one (quote the cell, the quote written twice)";
          skipPastLineEnd(text, at, line);
          return;
        }
        cell += text[at++];
      }
    }
    row.cells.push_back(std::move(cell));
    if (at >= text.size()) return;
    if (text[at] == ',') {
      ++at;
      continue;
    }
    at += lineEndAt(text, at);
    ++line;
    return;
  }
}

bool needsQuotes(const std::string& cell) { return cell.find_first_of(",\"\r\n") != std::string::npos; }

}  // namespace

std::vector<CsvRow> readCsv(std::string_view text) {
  std::vector<CsvRow> rows;
  size_t at = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  int line = 1;
  while (at < text.size()) {
    if (const size_t end = lineEndAt(text, at); end != 0) {
      at += end;
      ++line;
      continue;
    }
    CsvRow row;
    row.line = line;
    readRow(text, at, line, row);
    rows.push_back(std::move(row));
  }
  return rows;
}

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
