// JSON Lines: one JSON value a line, as the commands print records and read them back
// (and as jq writes them). The reader takes strict JSON (RFC 8259) on each line: strings
// of UTF-8 with the standard escapes, numbers kept as their text so the caller decides
// what range and form it accepts, objects whose member names are each given once. Blank
// lines are passed over; LF or CR LF ends a line; a UTF-8 byte order mark at the start is
// skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

enum class JsonKind { Null, Bool, Number, String, Array, Object };

struct JsonMember;

struct JsonValue {
  JsonKind kind = JsonKind::Null;
  bool flag = false;                 // Bool
  std::string text;                  // String: its UTF-8; Number: its text as written
  std::vector<JsonValue> items;      // Array
  std::vector<JsonMember> members;   // Object, in the order written
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

// One line that is not blank: its value, or why it is none.
struct JsonLine {
  int line = 0;       // from 1
  JsonValue value;
  std::string error;  // empty, or what is wrong and at which column
};

// Values nest at most this deep; deeper is an error, so no input can exhaust the stack.
constexpr int jsonDepthLimit = 32;

// A line (its LF taken away; a CR before it is passed over) that holds only blanks.
bool isBlankJsonLine(std::string_view text);
// The value of one line that is not blank, line `number` of its text.
JsonLine readJsonLine(std::string_view text, int number);
// Every line of `text` that is not blank; a line too long (common/input_lines.h) ends them
// with a line of its own that says so.
std::vector<JsonLine> readJsonLines(std::string_view text);

// `text` (UTF-8) as a JSON string, quotes included: the quote, the backslash and the
// control characters escaped, everything else as it is.
std::string jsonString(std::string_view text);

}  // namespace common
