// clue.dat's records as the clues command prints them and reads them back. `text` is the
// Scroll Editor's List without its pauses ("Record: N", the four lines, an empty line);
// JSON Lines hold one clue a line, {"number":N,"lines":[four texts]}. Texts are UTF-8 in
// both, without their trailing blanks. Rows read from JSON Lines are checked against the
// clues as read and turned into the changes an import makes. Pure: no file is touched.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/input_lines.h"
#include "common/records/duplicate_index.h"
#include "common/records/record_claims.h"
#include "common/records/record_listing.h"
#include "scrolls/clue_record.h"

namespace scrolls {

constexpr int clueLineCount = 4;
using LineSet = std::bitset<clueLineCount>;

std::string cluesText(const std::vector<ClueRecord>& clues);
std::string cluesJsonLines(const std::vector<ClueRecord>& clues);

// Line k (1-4) of a clue.
std::string& clueLine(ClueRecord& clue, int k);
const std::string& clueLine(const ClueRecord& clue, int k);

// One row of an import, or of `clues set`.
struct ClueRow {
  int line = 0;                     // where it stands in the text, from 1
  bool numbered = false;            // a clue number given: the row changes that clue
  long long number = 0;
  ClueRecord lines;                 // the lines given, in code page 437, fitted to 40
  LineSet given;                    // which lines the row gives
  std::vector<std::string> errors;  // what is wrong; such a row changes nothing
  int moreErrors = 0;               // faults beyond those kept for the report (only counted)
};

struct CluePlanner;

// What reading an import's rows came to, as for player rows (players/player_rows.h).
struct ClueRowsRead {
  std::vector<ClueRow> rows;        // none where the rows went to a planner as they were read
  CluePlanner* planner = nullptr;
  common::LineFault stop;  // line 0 where read to the end; else the fault that ended it
  int error = 0;           // a refused read (errno's terms)
};

// The rows of JSON Lines as they are read, their kept faults at most common::faultsShown.
ClueRowsRead readClueRowsFrom(common::InputLines& lines);
// The same, each row planned as it is read (planClueRow) instead of kept.
ClueRowsRead readClueRowsInto(common::InputLines& lines, CluePlanner& planner);
// Every row of a text; a fault that ends the reading is a last row of its own.
std::vector<ClueRow> readClueRows(std::string_view text);
// The row of `clues set N --line K TEXT ...`: `lines` pairs each K with its TEXT.
ClueRow clueRowFromLines(long long number, const std::vector<std::pair<int, std::string>>& lines);

// A change holds no text of its own: the lines it changes are in its plan's `lines`, so a
// plan of 32,000 rows stays small.
struct ClueChange {
  int line = 0;          // the row's line
  int number = 0;        // the clue it changes; 0 for one added at the end
  LineSet changed;       // the lines the row changes
  uint32_t linesAt = 0;  // where the changed lines' texts (40 bytes each, in order) start
                         // in the plan's `lines`
};

struct CluePlan {
  std::vector<ClueChange> changes;
  std::string lines;                      // the changed lines' texts (ClueChange::linesAt)
  std::vector<common::LineFault> errors;  // the first faults (any: nothing may be written)
  long long faultCount = 0;               // every fault
  int unchanged = 0;
  std::vector<common::LineFault> duplicates;  // the first rows left out as already there
  long long duplicateCount = 0;               // all such rows
};

// Clue n of clue.dat as read (a last clue held only in part reads over blanks).
ClueRecord listedClue(const common::RecordListing& file, int n);

// A plan being made row by row as the rows are read, against `file` (which must outlive it).
struct CluePlanner {
  const common::RecordListing* file = nullptr;
  bool allowDuplicates = false;
  common::RecordClaims claims;
  common::DuplicateIndex known;  // the clues' four lines, made at the first row to add
  bool knownMade = false;
  CluePlan plan;
};
CluePlanner startCluePlan(const common::RecordListing& file, bool allowDuplicates = false);
void planClueRow(CluePlanner& planner, const ClueRow& row);

// The plan for `rows` against the clues of `file`. A row without a number whose four lines
// are a clue's already, or another such row's of the same import, is left out as a
// duplicate, so an import run again adds no clue twice; `allowDuplicates` adds it all the
// same.
CluePlan planClueImport(const std::vector<ClueRow>& rows, const common::RecordListing& file, bool allowDuplicates = false);

// The clue as a write stores it, from the clue on the disk at the time (for an added one,
// four empty lines): the changed lines, whose texts are in `lines`, put onto it.
ClueRecord clueAsWritten(const ClueRecord& onDisk, const ClueChange& change, const std::string& lines);

// --dry-run: each change, clue by clue and line by line, and the totals.
std::string describeClueChanges(const CluePlan& plan, const common::RecordListing& file);

}  // namespace scrolls
