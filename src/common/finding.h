// What the check command reports: one finding a line, in the form compilers use, so that
// editors and CI jump to it (FILE:ROW:COLUMN: LEVEL: message [code]), or as JSON Lines.
//
// ROW and COLUMN are the screen cell (1-25, 1-80) for a finding in a room's picture, the
// line (column 1, or the field's column) for one in a text file such as linkscrl.dat, and
// 0:0 for a finding about a file as a whole.
#pragma once

#include <string>
#include <vector>

namespace common {

enum class FindingLevel { Note, Warning, Error };

struct Finding {
  std::string file;      // the file it is about, as named in the game folder
  int row = 0;           // see above; 0 for the file as a whole
  int column = 0;
  FindingLevel level = FindingLevel::Note;
  std::string code;      // stable name of the kind of finding ("room-missing")
  std::string message;   // plain ASCII text
};

const char* levelName(FindingLevel level);  // "note", "warning", "error"

// "FILE:ROW:COLUMN: LEVEL: message [code]" and a line end.
std::string findingLine(const Finding& finding);
// One JSON object with file, row, column, level, code and message, and a line end.
std::string findingJson(const Finding& finding);

// True when any finding is a warning or an error: notes alone are nothing to report.
bool worthReporting(const std::vector<Finding>& findings);

}  // namespace common
