/*
 * Reads, checks and sets single player fields by number, where the field's row in playerFieldRows
 * says which record member holds it and of what kind it is. Texts lie in the record as
 * blank-padded code page 437 and become UTF-8 only on the way out; numbers pass as long long
 * whatever their width. Setting a field from text parses and checks it but does not apply the
 * editor's rule: applyFieldRule is a separate step on the record afterwards. The caps are not
 * applied here.
 */
#include "players/player_fields.h"

#include <cstdint>
#include <limits>

#include "common/text/numbers.h"
#include "common/text/quoted_input.h"
#include "common/text/text.h"
#include "screen/cp437_text.h"
#include "players/player_file.h"

namespace players {

// The names of the record's layout, in screen letter order.
const std::array<const char*, playerFieldCount> playerFieldNames = {
    "playerName", "alias",      "lastCalled", "gold",   "lastRoom",    "level",  "coordinates", "handWeapon",
    "rangeWeapon", "armor",     "keys",       "experience", "health", "projectiles", "speed",
};

namespace {

// The index is not checked: a -1 from playerFieldIndex must be caught by the caller, as the cast
// would turn it into a huge position.
const FieldRow& rowOf(int field) { return playerFieldRows[static_cast<size_t>(field)]; }

bool isText(int field) {
  const FieldKind kind = rowOf(field).kind;
  return kind == FieldKind::Name || kind == FieldKind::Date || kind == FieldKind::Coordinates;
}

}  // namespace

int playerFieldIndex(std::string_view name) {
  for (int i = 0; i < playerFieldCount; ++i) {
    if (name == playerFieldNames[static_cast<size_t>(i)]) return i;
  }
  return -1;
}

bool isNumberField(int field) { return !isText(field); }

// Looked up by member because screen order and file order differ: gold is field 3 here but the
// eighth entry of playerLayout.
const FieldLayout& playerFieldPlace(int field) {
  const FieldRow& row = rowOf(field);
  return playerFieldLayout(row.text, row.small, row.wide);
}

int playerFieldWidth(int field) {
  switch (rowOf(field).kind) {
    case FieldKind::Name: return playerNameWidth;
    case FieldKind::Date: return playerDateWidth;
    case FieldKind::Coordinates: return playerCoordinatesWidth;
    default: return 0;
  }
}

long long playerFieldMinimum(int field) {
  return rowOf(field).kind == FieldKind::Wide ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int16_t>::min();
}

long long playerFieldMaximum(int field) {
  return rowOf(field).kind == FieldKind::Wide ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int16_t>::max();
}

// A text field gives 0, which cannot be told from a real zero; ask isNumberField first.
long long playerFieldNumber(const PlayerRecord& record, int field) {
  const FieldRow& row = rowOf(field);
  if (row.kind == FieldKind::Wide) return record.*row.wide;
  if (row.kind == FieldKind::Small) return record.*row.small;
  return 0;
}

std::string playerFieldText(const PlayerRecord& record, int field) {
  if (isText(field)) return screen::utf8FromCp437(common::trimTrailingBlanks(record.*rowOf(field).text));
  return std::to_string(playerFieldNumber(record, field));
}

// The casts narrow without a check, so the value must already be within the field's range. A text
// field is left unchanged.
void setPlayerFieldNumber(PlayerRecord& record, int field, long long value) {
  const FieldRow& row = rowOf(field);
  if (row.kind == FieldKind::Wide) record.*row.wide = static_cast<int32_t>(value);
  if (row.kind == FieldKind::Small) record.*row.small = static_cast<int16_t>(value);
}

bool setPlayerFieldText(PlayerRecord& record, int field, std::string_view text, std::string& error) {
  if (isText(field)) {
    std::string codes;
    if (!screen::cp437FromUtf8(text, codes, error)) return false;
    // Trimmed before measuring, so "0720" followed by blanks still fits the four characters of the
    // coordinates.
    codes = common::trimTrailingBlanks(codes);
    const auto width = static_cast<size_t>(playerFieldWidth(field));
    // Measured after the conversion, in one-byte codes: an accented letter that takes two bytes in
    // UTF-8 counts once.
    if (codes.size() > width) {
      error = std::to_string(codes.size()) + " characters, at most " + std::to_string(width);
      return false;
    }
    record.*rowOf(field).text = common::fixedText(codes, width);
    return true;
  }
  long long value = 0;
  if (!common::readWholeNumber(text, value)) {
    error = common::quotedInput(text) + " is not a whole number";
    return false;
  }
  // Checked while still a long long: 40000 for a 16-bit field is refused here instead of wrapping
  // to -25536.
  if (value < playerFieldMinimum(field) || value > playerFieldMaximum(field)) {
    error = std::string(text) + " is out of range (" + std::to_string(playerFieldMinimum(field)) + " to " +
            std::to_string(playerFieldMaximum(field)) + ")";
    return false;
  }
  setPlayerFieldNumber(record, field, value);
  return true;
}

// Texts are compared as held, padding included, so both records need their texts at full width.
bool samePlayerField(const PlayerRecord& a, const PlayerRecord& b, int field) {
  if (isText(field)) return a.*rowOf(field).text == b.*rowOf(field).text;
  return playerFieldNumber(a, field) == playerFieldNumber(b, field);
}

void copyPlayerField(PlayerRecord& to, const PlayerRecord& from, int field) {
  if (isText(field)) {
    to.*rowOf(field).text = from.*rowOf(field).text;
  } else {
    setPlayerFieldNumber(to, field, playerFieldNumber(from, field));
  }
}

// A refused date stays in the record, so after false the caller must not write that record. Number
// fields and coordinates pass unchanged.
bool applyFieldRule(PlayerRecord& record, int field, std::string& error) {
  const FieldRow& row = rowOf(field);
  if (row.kind == FieldKind::Name) record.*row.text = common::upperCase(record.*row.text);
  if (row.kind == FieldKind::Date && !isLastCalledDate(record.*row.text)) {
    error = "'" + screen::utf8FromCp437(common::trimTrailingBlanks(record.*row.text)) +
            "' is not a date in the form mm-dd-yyyy";
    return false;
  }
  return true;
}

}  // namespace players
