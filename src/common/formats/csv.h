// Comma-separated values as RFC 4180 has them, for the commands that export and import
// records: a table a spreadsheet opens and writes back. Written with CR LF line ends and a
// cell quoted only when it must be (a comma, a double quote, CR or LF in it); read with CR
// LF or LF alone ending a line, a UTF-8 byte order mark at the start skipped, and blank
// lines passed over. The cells are bytes: what they mean is the caller's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

// One line of a table, or the fault that keeps it from being one.
struct CsvRow {
  int line = 0;                     // the line of the text where the row starts, from 1
  std::vector<std::string> cells;   // the cells, quotes taken away
  std::string error;                // empty, or why the row could not be read
};

// Every row of `text` in order, the header row first. A row with a fault carries its
// error, and reading goes on after the line end that follows the fault (for a quoted cell
// that never ends, the line end after its opening quote).
std::vector<CsvRow> readCsv(std::string_view text);

// One row as a line of the file: the cells joined by commas, quoted where needed, CR LF.
std::string csvLine(const std::vector<std::string>& cells);

}  // namespace common
