// clue.dat's records as the clues command prints them and reads them back. `text` is the
// Scroll Editor's List without its pauses ("Record: N", the four lines, an empty line);
// JSON Lines hold one clue a line, {"number":N,"lines":[four texts]}. Texts are UTF-8 in
// both, without their trailing blanks. Rows read from JSON Lines are checked against the
// clues as read and turned into the changes an import makes. Pure: no file is touched.
#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/record_claims.h"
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
};

std::vector<ClueRow> readClueRows(std::string_view text);
// The row of `clues set N --line K TEXT ...`: `lines` pairs each K with its TEXT.
ClueRow clueRowFromLines(long long number, const std::vector<std::pair<int, std::string>>& lines);

struct ClueChange {
  int line = 0;        // the row's line
  int number = 0;      // the clue it changes; 0 for one added at the end
  ClueRecord before;   // as read; for an added clue, four empty lines
  ClueRecord after;    // the lines as they will be written
  LineSet changed;     // the lines the row changes
};

struct CluePlan {
  std::vector<ClueChange> changes;
  std::vector<common::LineFault> errors;  // any error: nothing may be written
  int unchanged = 0;
};

CluePlan planClueImport(const std::vector<ClueRow>& rows, const std::vector<ClueRecord>& clues);

// The clue as a write stores it, from the clue on the disk at the time: the changed lines
// put onto it.
ClueRecord clueAsWritten(const ClueRecord& onDisk, const ClueChange& change);

// --dry-run: each change, clue by clue and line by line, and the totals.
std::string describeClueChanges(const CluePlan& plan, int clueCount);

}  // namespace scrolls
