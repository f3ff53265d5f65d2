// libFuzzer target for the readers of what the players and clues commands import: CSV,
// JSON Lines, the rows made of them and the plans against a few records. Any bytes read
// without fault; a row read cleanly, written out again, reads back the same; every string
// JSON gives back is written so that it reads back the same; code page 437 texts survive
// the way to UTF-8 and back. The bounds too: the plans keep at most the faults a report
// shows and count the rest, no message holds a byte a terminal would obey, and the input
// behind a first line padded to about the line limit ends the reading exactly where that
// line is too long.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/formats/csv.h"
#include "common/files/input_lines.h"
#include "common/formats/json_lines.h"
#include "common/records/line_faults.h"
#include "common/text/utf8.h"
#include "players/player_file.h"
#include "players/player_import.h"
#include "players/player_rows.h"
#include "screen/cp437_text.h"
#include "scrolls/clue_table.h"

namespace {

// Three empty records as player.dat would hold them.
common::RecordListing threeEmptyRecords() {
  common::RecordListing file;
  for (int i = 0; i < 3; ++i) file.bytes += players::emptyRecordBytes();
  file.length = static_cast<long long>(file.bytes.size());
  file.shape.count = 3;
  return file;
}

void checkCsv(const std::string& bytes) {
  for (const common::CsvRow& row : common::readCsv(bytes)) {
    if (!row.error.empty() || row.cells.empty()) continue;
    const std::vector<common::CsvRow> again = common::readCsv(common::csvLine(row.cells));
    if (again.size() != 1 || again[0].cells != row.cells || !again[0].error.empty()) std::abort();
  }
}

void checkStrings(const common::JsonValue& value) {
  if (value.kind == common::JsonKind::String) {
    const std::vector<common::JsonLine> again = common::readJsonLines(common::jsonString(value.text));
    if (again.size() != 1 || !again[0].error.empty() || again[0].value.text != value.text) std::abort();
  }
  for (const common::JsonValue& item : value.items) checkStrings(item);
  for (const common::JsonMember& member : value.members) checkStrings(member.value);
}

void checkJson(const std::string& bytes) {
  for (const common::JsonLine& line : common::readJsonLines(bytes)) {
    if (line.error.empty()) checkStrings(line.value);
  }
}

void checkCp437(const std::string& bytes) {
  std::string codes, error;
  if (!screen::cp437FromUtf8(screen::utf8FromCp437(bytes), codes, error) || codes != bytes) std::abort();
  if (screen::cp437FromUtf8(bytes, codes, error) && screen::utf8FromCp437(codes) != bytes) std::abort();
}

// Well-formed UTF-8 with no C0 or C1 control and no DEL: safe to print on a terminal.
void checkShown(const std::string& message) {
  for (size_t at = 0; at < message.size();) {
    char32_t cp = 0;
    const size_t length = common::decodeUtf8(message, at, cp);
    if (length == 0 || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) std::abort();
    at += length;
  }
}

void checkFaults(const std::vector<common::LineFault>& shown, long long count) {
  if (shown.size() > static_cast<size_t>(common::faultsShown) || count < static_cast<long long>(shown.size())) std::abort();
  if (count > 0 && shown.empty()) std::abort();
  for (const common::LineFault& fault : shown) checkShown(fault.message);
}

// The bytes behind a first line of about inputLineLimit bytes: where that line (its CR
// not counted) is longer, every reader stops there with "line too long" and reads nothing
// after it.
void checkLineLimit(const std::string& bytes) {
  const size_t pad = common::inputLineLimit - 2 + bytes.size() % 5;
  const std::string text = std::string(pad, 'a') + bytes;
  size_t first = text.find('\n');
  if (first == std::string::npos) first = text.size();
  const bool crLf = first > 0 && text[first - 1] == '\r';
  const bool tooLong = first - (crLf ? 1 : 0) > common::inputLineLimit;
  const std::vector<common::CsvRow> rows = common::readCsv(text);
  const std::vector<common::JsonLine> lines = common::readJsonLines(text);
  if (tooLong) {
    if (rows.size() != 1 || rows[0].line != 1 || rows[0].error != common::lineTooLong) std::abort();
    if (lines.size() != 1 || lines[0].line != 1 || lines[0].error != common::lineTooLong) std::abort();
  }
  for (const common::CsvRow& row : rows) {
    if (!tooLong && row.error == common::lineTooLong) std::abort();
  }
  const players::ImportPlan plan = players::planPlayerImport(players::readPlayerRows(text), threeEmptyRecords());
  checkFaults(plan.errors, plan.faultCount);
}

void checkPlans(const std::string& bytes) {
  const common::RecordListing records = threeEmptyRecords();
  const players::ImportPlan plan = players::planPlayerImport(players::readPlayerRows(bytes), records);
  checkFaults(plan.errors, plan.faultCount);
  checkFaults(plan.duplicates, plan.duplicateCount);
  for (const players::PlayerChange& change : plan.changes) {
    if (change.number < 0 || change.number > 3) std::abort();
    players::encodePlayerRecord(players::recordAsWritten(players::listedPlayer(records, change.number == 0 ? 1 : change.number),
                                                         change, plan.values, "12-22-2026"));
  }
  players::describePlayerChanges(plan, records, "12-22-2026");
  common::RecordListing clues;
  clues.bytes = std::string(2 * scrolls::clueRecordLength, ' ');
  clues.length = static_cast<long long>(clues.bytes.size());
  clues.shape.count = 2;
  const scrolls::CluePlan cluePlan = scrolls::planClueImport(scrolls::readClueRows(bytes), clues);
  checkFaults(cluePlan.errors, cluePlan.faultCount);
  checkFaults(cluePlan.duplicates, cluePlan.duplicateCount);
  scrolls::describeClueChanges(cluePlan, clues);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  checkCsv(bytes);
  checkJson(bytes);
  checkCp437(bytes);
  checkPlans(bytes);
  // Inputs of 64 KB are slow to read: one in four is tried behind a padded line.
  if (size % 4 == 0) checkLineLimit(bytes);
  return 0;
}
