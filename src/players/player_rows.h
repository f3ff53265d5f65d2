// The rows of a players import: CSV with a header row, or JSON Lines (one object a line),
// told apart by the first byte that is not white space ("{" starts JSON), and the
// FIELD=VALUE words of `players set`. Each row says which record it changes (or that it
// is new), which fields it gives and their values, or what is wrong with it. Whether the
// record exists and what changes is for player_import to judge, against the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/files/input_lines.h"
#include "common/records/line_faults.h"
#include "players/player_fields.h"
#include "players/player_record.h"

namespace players {

// The columns (members) beside the fields: the record's number, and its deleted mark,
// which a row may repeat but never change.
constexpr const char* numberColumn = "number";
constexpr const char* deletedColumn = "deleted";

struct PlayerRow {
  int line = 0;                      // where the row stands in the text, from 1
  bool numbered = false;             // a record number is given: the row changes that record
  long long number = 0;              // that number, not yet checked against the file
  int deleted = -1;                  // the row's deleted column: -1 not given, 0 false, 1 true
  FieldSet named;                    // the fields the row gives
  PlayerRecord values;               // their values; texts in code page 437, blank-filled
  std::vector<std::string> errors;   // what is wrong, one message each; such a row changes nothing
  int moreErrors = 0;                // faults beyond those kept for the report (only counted)
};

struct PlayerPlanner;  // player_import.h

// What reading an import's rows came to.
struct PlayerRowsRead {
  std::vector<PlayerRow> rows;  // none where the rows went to a planner as they were read
  PlayerPlanner* planner = nullptr;
  common::LineFault stop;  // line 0 where the input was read to its end; else the fault
                           // that ended the reading at that line ("line too long", more
                           // rows than the file can hold records)
  int error = 0;           // a read the system refused (errno's terms): reading ended
};

// The rows of an input as they are read: the first line that is not blank tells CSV from
// JSON Lines. The faults the rows keep, together, are at most common::faultsShown; the rest
// are counted in their rows.
PlayerRowsRead readPlayerRowsFrom(common::InputLines& lines);
// The same, each row planned as it is read (planPlayerRow) instead of kept: an import of
// many rows never holds them all.
PlayerRowsRead readPlayerRowsInto(common::InputLines& lines, PlayerPlanner& planner);

// Every row of an import's text. An empty cell (or a JSON null) gives nothing: the field
// is left out, a row without a number is new. A fault in the CSV header is reported on a
// row of its own (line 1) and its column left out of every row; a fault that ends the
// reading is a last row of its own.
std::vector<PlayerRow> readPlayerRows(std::string_view text);

// The row of `players set N FIELD=VALUE ...`; an empty VALUE is an empty text.
PlayerRow playerRowFromAssignments(long long number, const std::vector<std::string>& assignments);

}  // namespace players
