// Comma-separated values as RFC 4180 has them, for the commands that export and import
// records: a table a spreadsheet opens and writes back. Written with CR LF line ends and a
// cell quoted only when it must be (a comma, a double quote, CR or LF in it); read with CR
// LF or LF alone ending a line, a UTF-8 byte order mark at the start skipped, and blank
// lines passed over. The cells are bytes: what they mean is the caller's. Read row by row
// from an input's lines (common/input_lines.h), so a row costs no more than its bytes, and
// a row that a quoted cell carries over several lines no more than inputLineLimit.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/files/input_lines.h"

namespace common {

// One line of a table, or the fault that keeps it from being one.
struct CsvRow {
  int line = 0;                     // the line of the text where the row starts, from 1
  std::vector<std::string> cells;   // the cells, quotes taken away
  std::string error;                // empty, or why the row could not be read
};

// The rows of an input as they are read.
struct CsvReader {
  InputLines lines;
  std::deque<std::pair<int, std::string>> pending;  // lines to read again, with their numbers
};

// The next row: Line for a row (a faulty one carrying its error), End, or why the reading
// ends (a line too long, a refused read). After a fault the reading goes on after the line
// end that follows it; for a quoted cell that never ends (by the input's end, or within
// inputLineLimit), after the line end that follows its opening quote, so the rows after a
// missing quote are read as they would be without it and their faults are reported too.
LineRead nextCsvRow(CsvReader& reader, CsvRow& row);

// Every row of `text` in order, the header row first; a line too long ends them with a row
// of its own that says so.
std::vector<CsvRow> readCsv(std::string_view text);

// One row as a line of the file: the cells joined by commas, quoted where needed, CR LF.
std::string csvLine(const std::vector<std::string>& cells);

}  // namespace common
