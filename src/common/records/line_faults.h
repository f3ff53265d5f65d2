// The faults of an import's lines, as reported: FILE:LINE: message, bounded. However many
// rows are bad (a file of 100,000 of them, a header of thousands of unknown columns) the
// report shows the first faultsShown and counts the rest, and holds no more than those in
// memory.
#pragma once

#include <string>
#include <vector>

#include "common/files/input_lines.h"

namespace common {

constexpr int faultsShown = 100;

// A fault of one line of an import.
struct LineFault {
  int line = 0;
  std::string message;
};

// A fault counted in `count`, and kept in `shown` while it holds fewer than faultsShown.
void addLineFault(std::vector<LineFault>& shown, long long& count, int line, std::string message);

// A row's own faults cut to what is still to be shown after `kept` (the faults the rows
// before it keep; updated), the rest only counted in `more`.
void keepFirstFaults(std::vector<std::string>& errors, int& more, int& kept);

// What the rows read so far have used.
struct RowBudget {
  int kept = 0;  // faults kept for the report
  int rows = 0;  // rows read (a CSV header not counted)
};

// A row read: its faults cut as keepFirstFaults does. False, with `stop` set, for a row
// beyond the most records a file holds: no more rows can be right, so reading ends there.
bool admitRow(RowBudget& budget, int line, std::vector<std::string>& errors, int& more, LineFault& stop,
              const char* fileName);

// Why reading ended before the input's end, from the line reader's answer: a line too long
// in `stop`, a refused read in `error`.
void noteReadStop(LineRead why, const InputLines& lines, LineFault& stop, int& error);

}  // namespace common
