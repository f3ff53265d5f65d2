// libFuzzer target for the readers of what the players and clues commands import: CSV,
// JSON Lines, the rows made of them and the plans against a few records. Any bytes read
// without fault; a row read cleanly, written out again, reads back the same; every string
// JSON gives back is written so that it reads back the same; code page 437 texts survive
// the way to UTF-8 and back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/formats/csv.h"
#include "common/formats/json_lines.h"
#include "players/player_file.h"
#include "players/player_import.h"
#include "players/player_rows.h"
#include "screen/cp437_text.h"
#include "scrolls/clue_table.h"

namespace {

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

void checkPlans(const std::string& bytes) {
  const std::vector<players::PlayerRecord> records(3, players::decodePlayerRecord(players::emptyRecordBytes()));
  const players::ImportPlan plan = players::planPlayerImport(players::readPlayerRows(bytes), records);
  for (const players::PlayerChange& change : plan.changes) {
    if (change.number < 0 || change.number > 3) std::abort();
    players::encodePlayerRecord(players::recordAsWritten(change.before, change, "12-22-2026"));
  }
  players::describePlayerChanges(plan, 3, "12-22-2026");
  const std::vector<scrolls::ClueRecord> clues(2);
  const scrolls::CluePlan cluePlan = scrolls::planClueImport(scrolls::readClueRows(bytes), clues);
  scrolls::describeClueChanges(cluePlan, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  checkCsv(bytes);
  checkJson(bytes);
  checkCp437(bytes);
  checkPlans(bytes);
  return 0;
}
