/*
 * Prints clue records as plain text or JSON Lines, and turns input back into rows and planned
 * changes. clueRow makes a ClueRow of one input line, and planClueRow sets it against the listed
 * clues, ending in a change, an unchanged row, a duplicate or faults. Rows are planned as they are
 * read or kept for planClueImport, with one read loop behind both. A planner has to come from
 * startCluePlan, since its claims and duplicate index carry over from row to row. Changed texts go
 * into one string of the plan, which clueAsWritten reads back in the same line order.
 */
#include "scrolls/clue_table.h"

#include <algorithm>

#include "common/records/duplicate_index.h"
#include "common/formats/json_lines.h"
#include "common/records/line_faults.h"
#include "common/text/numbers.h"
#include "common/text/quoted_input.h"
#include "common/records/record_claims.h"
#include "common/text/text.h"
#include "screen/cp437_text.h"
#include "scrolls/clue_file.h"

namespace scrolls {

namespace {

std::string shownLine(const std::string& line) { return screen::utf8FromCp437(common::trimTrailingBlanks(line)); }

// A line's text as given: UTF-8 to code page 437, at most 40 characters once its
// trailing blanks are dropped.
bool readLineText(std::string_view text, std::string& line, std::string& error) {
  std::string codes;
  if (!screen::cp437FromUtf8(text, codes, error)) return false;
  // Blanks go before the width is checked, so 40 letters and five spaces pass. The count is of
  // code page bytes: an accented letter of two UTF-8 bytes counts once.
  codes = common::trimTrailingBlanks(codes);
  if (codes.size() > clueLineWidth) {
    error = std::to_string(codes.size()) + " characters, at most " + std::to_string(clueLineWidth);
    return false;
  }
  line = fitClueLine(codes);
  return true;
}

// Null counts as no number, which makes the row an addition. Only the form is checked here; the
// value itself goes on to common::claimRecord in planClueRow.
void readNumber(ClueRow& row, const common::JsonValue& value) {
  if (value.kind == common::JsonKind::Null) return;
  long long number = 0;
  if (value.kind != common::JsonKind::Number || !common::readWholeNumber(value.text, number)) {
    row.errors.push_back("number: a clue number expected (a JSON number, whole)");
    return;
  }
  row.numbered = true;
  row.number = number;
}

// The lines a row gives: an array of up to four, each a text or null; a line left out
// (null, or past the array's end) is one the row does not touch.
void readLines(ClueRow& row, const common::JsonValue& value) {
  if (value.kind == common::JsonKind::Null) return;
  if (value.kind != common::JsonKind::Array || value.items.size() > clueLineCount) {
    row.errors.push_back("lines: up to four texts (or null) expected");
    return;
  }
  for (int k = 1; k <= static_cast<int>(value.items.size()); ++k) {
    const common::JsonValue& item = value.items[static_cast<size_t>(k - 1)];
    std::string error;
    if (item.kind == common::JsonKind::Null) continue;
    if (item.kind != common::JsonKind::String) {
      row.errors.push_back("line " + std::to_string(k) + ": a text or null expected");
    } else if (!readLineText(item.text, clueLine(row.lines, k), error)) {
      row.errors.push_back("line " + std::to_string(k) + ": " + error);
    } else {
      // The bit is set only for an accepted text, so ["A", null, "C"] sets bits 0 and 2. An empty
      // text sets its bit and blanks the line, while null leaves the line alone.
      row.given.set(static_cast<size_t>(k - 1));
    }
  }
}

// Why an added clue is one already: a clue with the same four lines, or a row before.
std::string duplicateOf(CluePlanner& planner, const ClueRecord& added, int line) {
  common::DuplicateIndex& known = planner.known;
  // The index is built once, at the first call, so an import that only changes numbered clues
  // never encodes the whole file. The keys are sorted after the last is added and before the first
  // lookup.
  if (!planner.knownMade) {
    planner.knownMade = true;
    known.known.reserve(static_cast<size_t>(planner.file->shape.count));
    for (int n = 1; n <= planner.file->shape.count; ++n) common::addKnownKey(known, encodeClue(listedClue(*planner.file, n)), n);
    common::sortKnownKeys(known);
  }
  const std::string key = encodeClue(added);
  for (const int number : common::recordsHashedAs(known, key)) {
    // A shared hash only makes a clue a candidate; the full encoded records decide.
    if (encodeClue(listedClue(*planner.file, number)) == key) {
      return "a clue of these four lines is clue " + std::to_string(number) + " already";
    }
  }
  if (const int earlier = common::rowBefore(known, key, line); earlier != 0) {
    return "a clue of these four lines is added by line " + std::to_string(earlier) + " already";
  }
  return "";
}

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

std::string& clueLine(ClueRecord& clue, int k) {
  return k == 1 ? clue.line1 : k == 2 ? clue.line2 : k == 3 ? clue.line3 : clue.line4;
}

const std::string& clueLine(const ClueRecord& clue, int k) {
  return k == 1 ? clue.line1 : k == 2 ? clue.line2 : k == 3 ? clue.line3 : clue.line4;
}

std::string cluesText(const std::vector<ClueRecord>& clues) {
  std::string text;
  for (size_t i = 0; i < clues.size(); ++i) {
    text += "Record: " + std::to_string(i + 1) + "\n";
    for (int k = 1; k <= clueLineCount; ++k) text += shownLine(clueLine(clues[i], k)) + "\n";
    text += "\n";
  }
  return text;
}

std::string cluesJsonLines(const std::vector<ClueRecord>& clues) {
  std::string text;
  for (size_t i = 0; i < clues.size(); ++i) {
    // The number is the place in `clues` plus one, so the vector has to start at clue 1 and have
    // no gaps.
    text += "{\"number\":" + std::to_string(i + 1) + ",\"lines\":[";
    for (int k = 1; k <= clueLineCount; ++k) text += (k > 1 ? "," : "") + common::jsonString(shownLine(clueLine(clues[i], k)));
    text += "]}\n";
  }
  return text;
}

ClueRow clueRow(const common::JsonLine& line) {
  ClueRow row;
  row.line = line.line;
  if (!line.error.empty()) {
    row.errors.push_back(line.error);
  } else if (line.value.kind != common::JsonKind::Object) {
    row.errors.push_back("a JSON object expected, one clue a line");
  } else {
    for (const common::JsonMember& member : line.value.members) {
      if (member.name == "number") {
        readNumber(row, member.value);
      } else if (member.name == "lines") {
        readLines(row, member.value);
      } else {
        // A misspelt member is a fault, since ignoring it could turn a change into an addition.
        // The loop goes on, so one row can report several faults.
        row.errors.push_back("unknown member " + common::quotedInput(member.name) + " (a clue has number and lines)");
      }
    }
  }
  return row;
}

namespace {

void readRows(common::InputLines& lines, ClueRowsRead& read) {
  common::RowBudget budget;
  std::string_view text;
  for (;;) {
    const common::LineRead got = common::nextInputLine(lines, text);
    if (got != common::LineRead::Line) {
      common::noteReadStop(got, lines, read.stop, read.error);
      return;
    }
    if (common::isBlankJsonLine(text)) continue;
    ClueRow row = clueRow(common::readJsonLine(text, lines.line));
    // A row refused here is neither planned nor kept, and the reading ends with it.
    if (!common::admitRow(budget, row.line, row.errors, row.moreErrors, read.stop, clueFileName)) return;
    if (read.planner != nullptr) {
      planClueRow(*read.planner, row);
    } else {
      read.rows.push_back(std::move(row));
    }
  }
}

}  // namespace

// The outcome lands in planner.plan and `rows` stays empty, so only one row is held at a time. The
// result keeps a pointer to the planner, which has to live as long as that pointer is used.
ClueRowsRead readClueRowsInto(common::InputLines& lines, CluePlanner& planner) {
  ClueRowsRead read;
  read.planner = &planner;
  readRows(lines, read);
  return read;
}

ClueRowsRead readClueRowsFrom(common::InputLines& lines) {
  ClueRowsRead read;
  readRows(lines, read);
  return read;
}

std::vector<ClueRow> readClueRows(std::string_view text) {
  common::InputLines lines = common::inputLinesOf(text);
  ClueRowsRead read = readClueRowsFrom(lines);
  // The stop becomes a row with an error and no number, so planClueImport counts it as a fault
  // instead of taking the shortened text for a whole one.
  if (read.stop.line != 0) {
    ClueRow stop;
    stop.line = read.stop.line;
    stop.errors.push_back(read.stop.message);
    read.rows.push_back(std::move(stop));
  }
  return std::move(read.rows);
}

ClueRow clueRowFromLines(long long number, const std::vector<std::pair<int, std::string>>& lines) {
  ClueRow row;
  row.numbered = true;
  row.number = number;
  for (const auto& [k, text] : lines) {
    std::string error;
    if (row.given.test(static_cast<size_t>(k - 1))) {
      row.errors.push_back("line " + std::to_string(k) + " given twice");
    } else if (!readLineText(text, clueLine(row.lines, k), error)) {
      row.errors.push_back("line " + std::to_string(k) + ": " + error);
    } else {
      row.given.set(static_cast<size_t>(k - 1));
    }
  }
  return row;
}

ClueRecord listedClue(const common::RecordListing& file, int n) {
  const auto start = static_cast<size_t>(n - 1) * clueRecordLength;
  // Clue 3 starts two record lengths in. substr cuts a partial last record short, and a start at
  // or past the end decodes an empty string.
  return decodeClue(start < file.bytes.size() ? file.bytes.substr(start, clueRecordLength) : std::string());
}

CluePlanner startCluePlan(const common::RecordListing& file, bool allowDuplicates) {
  CluePlanner planner;
  planner.file = &file;
  planner.allowDuplicates = allowDuplicates;
  planner.claims = common::recordClaims(file.shape.count, clueFileName, "clue");
  return planner;
}

void planClueRow(CluePlanner& planner, const ClueRow& row) {
  CluePlan& plan = planner.plan;
  // A copy, because the row is const and claimRecord may add faults of its own.
  std::vector<std::string> errors = row.errors;
  ClueChange change;
  change.line = row.line;
  const bool faulty = !row.errors.empty() || row.moreErrors > 0;
  // A faulty row whose number was read still makes its claim, so faults in the number are reported
  // too. Without a number it is kept from claiming, or it would pass for an addition.
  const bool readable = !faulty || row.numbered;
  const int number = readable ? common::claimRecord(planner.claims, row.numbered, row.number, row.line, errors) : -1;
  ClueRecord after;
  if (number >= 0) {
    change.number = number;
    const ClueRecord before = number > 0 ? listedClue(*planner.file, number) : ClueRecord{};
    after = before;
    for (int k = 1; k <= clueLineCount; ++k) {
      // A line equal to the stored one is not a change, so importing an unedited listing plans
      // nothing.
      if (!row.given.test(static_cast<size_t>(k - 1)) || clueLine(row.lines, k) == clueLine(before, k)) continue;
      clueLine(after, k) = clueLine(row.lines, k);
      change.changed.set(static_cast<size_t>(k - 1));
    }
  }
  for (std::string& error : errors) common::addLineFault(plan.errors, plan.faultCount, row.line, std::move(error));
  plan.faultCount += row.moreErrors;
  if (!errors.empty() || row.moreErrors > 0) return;
  // Only added clues are compared with the others; a numbered row may make its clue equal to
  // another. A duplicate is counted apart from the faults.
  if (change.number == 0 && !planner.allowDuplicates) {
    if (const std::string twin = duplicateOf(planner, after, row.line); !twin.empty()) {
      common::addLineFault(plan.duplicates, plan.duplicateCount, row.line, twin);
      return;
    }
  }
  if (change.number == 0 || change.changed.any()) {
    change.linesAt = static_cast<uint32_t>(plan.lines.size());
    for (int k = 1; k <= clueLineCount; ++k) {
      if (change.changed.test(static_cast<size_t>(k - 1))) plan.lines += clueLine(after, k).substr(0, clueLineWidth);
    }
    plan.changes.push_back(change);
  } else {
    ++plan.unchanged;
  }
}

CluePlan planClueImport(const std::vector<ClueRow>& rows, const common::RecordListing& file, bool allowDuplicates) {
  CluePlanner planner = startCluePlan(file, allowDuplicates);
  for (const ClueRow& row : rows) planClueRow(planner, row);
  return std::move(planner.plan);
}

// `lines` has to be the string of the plan that holds `change`. The offset moves on only at
// changed lines; the others keep what `onDisk` holds, even if that differs from the clue planned
// against.
ClueRecord clueAsWritten(const ClueRecord& onDisk, const ClueChange& change, const std::string& lines) {
  ClueRecord clue = onDisk;
  size_t at = change.linesAt;
  for (int k = 1; k <= clueLineCount; ++k) {
    if (!change.changed.test(static_cast<size_t>(k - 1))) continue;
    clueLine(clue, k) = lines.substr(at, clueLineWidth);
    at += clueLineWidth;
  }
  return clue;
}

// `file` has to be the listing the plan was made against, with its bytes still held, or the old
// texts shown would be wrong.
std::string describeClueChanges(const CluePlan& plan, const common::RecordListing& file) {
  std::string text;
  int changed = 0, added = 0;
  const int clueCount = file.shape.count;
  for (const ClueChange& change : plan.changes) {
    const ClueRecord before = change.number == 0 ? ClueRecord{} : listedClue(file, change.number);
    const ClueRecord planned = clueAsWritten(before, change, plan.lines);
    const std::string where = change.line > 0 ? " (line " + std::to_string(change.line) + ")" : "";
    if (change.number == 0) {
      ++added;
      // Additions are numbered in plan order after the last clue: with 12 clues, the first two are
      // shown as 13 and 14.
      text += "clue " + std::to_string(clueCount + added) + ", added" + where + ":\n";
    } else {
      ++changed;
      text += "clue " + std::to_string(change.number) + where + ":\n";
    }
    for (int k = 1; k <= clueLineCount; ++k) {
      const std::string after = common::jsonString(shownLine(clueLine(planned, k)));
      if (change.number == 0) {
        text += "  line " + std::to_string(k) + ": " + after + "\n";
      } else if (change.changed.test(static_cast<size_t>(k - 1))) {
        text += "  line " + std::to_string(k) + ": " + common::jsonString(shownLine(clueLine(before, k))) + " -> " + after + "\n";
      }
    }
  }
  text += plural(changed, "clue", "clues") + " would change, " + std::to_string(added) + " would be added, " +
          plural(plan.unchanged, "row changes", "rows change") + " nothing; nothing written\n";
  return text;
}

}  // namespace scrolls
