/*
 * Parses a line of JSON by recursive descent into a tree of JsonValue, and writes text back as a
 * JSON string. readValue picks a reader by the value's first character, and readArray and
 * readObject call it again for what they hold. One JsonReader goes through all of them with the
 * position and the first fault; a reader that returns false makes its callers stop too.
 * readJsonLines starts a new reader for each line, so a faulty line does not keep the later ones
 * from being read.
 */
#include "common/formats/json_lines.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "common/files/input_lines.h"
#include "common/text/quoted_input.h"
#include "common/text/utf8.h"

namespace common {

namespace {

// The reader of one line. `error` is set at the first fault; every step after it returns
// at once.
struct JsonReader {
  std::string_view text;  // the line, its line end taken away
  // Index of the next byte to read. It never passes text.size(), which the substr calls rely on,
  // since they throw beyond it.
  size_t at = 0;
  std::string error;
};

// Gives false so that a reader can return the call itself. The column counts bytes from 1, so it
// is r.at that must stand on the offending byte when this is called.
bool fail(JsonReader& r, const std::string& what) {
  if (r.error.empty()) r.error = what + " at column " + std::to_string(r.at + 1);
  return false;
}

// A CR is not skipped: the line end is already gone, so one between values is a fault.
void skipSpace(JsonReader& r) {
  while (r.at < r.text.size() && (r.text[r.at] == ' ' || r.text[r.at] == '\t')) ++r.at;
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool readHex4(JsonReader& r, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i, ++r.at) {
    if (r.at >= r.text.size()) return fail(r, "a \\u escape cut short");
    const char ch = r.text[r.at];
    uint32_t digit = 0;
    if (isDigit(ch)) digit = static_cast<uint32_t>(ch - '0');
    else if (ch >= 'a' && ch <= 'f') digit = static_cast<uint32_t>(ch - 'a' + 10);
    else if (ch >= 'A' && ch <= 'F') digit = static_cast<uint32_t>(ch - 'A' + 10);
    else return fail(r, "a \\u escape needs four hexadecimal digits");
    // Each digit moves the earlier ones up four bits: 0041 gives 0, 0, 4 and then 65.
    value = value * 16 + digit;
  }
  return true;
}

// \uXXXX after its backslash and u, a surrogate pair joined into one character.
bool readUnicodeEscape(JsonReader& r, std::string& out) {
  uint32_t cp = 0;
  if (!readHex4(r, cp)) return false;
  if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(r, "a lone low surrogate in a \\u escape");
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    // At the end of the line substr gives a shorter view, which differs from the two characters,
    // so no length check is needed.
    if (r.text.substr(r.at, 2) != "\\u") return fail(r, "a high surrogate without its low one");
    r.at += 2;
    uint32_t low = 0;
    if (!readHex4(r, low)) return false;
    if (low < 0xDC00 || low > 0xDFFF) return fail(r, "a high surrogate without its low one");
    // Each half carries ten bits. For D83D DE00 that is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  appendUtf8(out, static_cast<char32_t>(cp));
  return true;
}

// Must be called with r.at on the opening quote, and leaves it just after the closing one. The
// text is appended to `out`, so callers pass an empty string.
bool readString(JsonReader& r, std::string& out) {
  ++r.at;  // the opening quote
  while (r.at < r.text.size()) {
    const auto ch = static_cast<uint8_t>(r.text[r.at]);
    if (ch == '"') {
      ++r.at;
      return true;
    }
    if (ch < 0x20) return fail(r, "a control character inside a string (write it as an escape)");
    if (ch == '\\') {
      ++r.at;
      // A backslash as the last byte leaves the loop and is reported as a string that never ends.
      if (r.at >= r.text.size()) break;
      const char escape = r.text[r.at++];
      switch (escape) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u':
          if (!readUnicodeEscape(r, out)) return false;
          break;
        // The position is already past the escape's letter; one step back makes the column point
        // at it.
        default: --r.at; return fail(r, "an unknown escape in a string");
      }
      continue;
    }
    char32_t cp = 0;
    // Decoding only checks the bytes and gives their length; the character is then copied as it
    // was written.
    const size_t length = decodeUtf8(r.text, r.at, cp);
    if (length == 0) return fail(r, "bytes that are not UTF-8 in a string");
    out.append(r.text.substr(r.at, length));
    r.at += length;
  }
  return fail(r, "a string that never ends");
}

// Checks the form and converts nothing, so a number too large for any type still passes here.
bool readNumber(JsonReader& r, std::string& out) {
  const size_t start = r.at;
  const auto digits = [&r]() {
    const size_t from = r.at;
    while (r.at < r.text.size() && isDigit(r.text[r.at])) ++r.at;
    return r.at - from;
  };
  if (r.at < r.text.size() && r.text[r.at] == '-') ++r.at;
  // A leading zero stands alone: in 01 the number ends after the 0, and the caller finds the 1
  // where it expects a comma, a closing bracket or the line's end.
  if (r.at < r.text.size() && r.text[r.at] == '0') {
    ++r.at;
  } else if (digits() == 0) {
    return fail(r, "a number without digits");
  }
  if (r.at < r.text.size() && r.text[r.at] == '.') {
    ++r.at;
    if (digits() == 0) return fail(r, "a number's decimal point without digits after it");
  }
  if (r.at < r.text.size() && (r.text[r.at] == 'e' || r.text[r.at] == 'E')) {
    ++r.at;
    if (r.at < r.text.size() && (r.text[r.at] == '+' || r.text[r.at] == '-')) ++r.at;
    if (digits() == 0) return fail(r, "a number's exponent without digits");
  }
  out = std::string(r.text.substr(start, r.at - start));
  return true;
}

bool readValue(JsonReader& r, JsonValue& value, int depth);

bool readArray(JsonReader& r, JsonValue& value, int depth) {
  value.kind = JsonKind::Array;
  ++r.at;
  skipSpace(r);
  // The empty array is settled before the loop, because after a comma the loop demands a value:
  // [1,] fails at the bracket.
  if (r.at < r.text.size() && r.text[r.at] == ']') {
    ++r.at;
    return true;
  }
  for (;;) {
    value.items.emplace_back();
    if (!readValue(r, value.items.back(), depth + 1)) return false;
    skipSpace(r);
    if (r.at < r.text.size() && r.text[r.at] == ',') {
      ++r.at;
      continue;
    }
    if (r.at < r.text.size() && r.text[r.at] == ']') {
      ++r.at;
      return true;
    }
    return fail(r, "',' or ']' expected");
  }
}

bool readObject(JsonReader& r, JsonValue& value, int depth) {
  std::unordered_set<std::string> names;
  value.kind = JsonKind::Object;
  ++r.at;
  skipSpace(r);
  if (r.at < r.text.size() && r.text[r.at] == '}') {
    ++r.at;
    return true;
  }
  for (;;) {
    skipSpace(r);
    if (r.at >= r.text.size() || r.text[r.at] != '"') return fail(r, "a member name in double quotes expected");
    const size_t nameAt = r.at;
    JsonMember member;
    if (!readString(r, member.name)) return false;
    // A set of the names once there are many, so a line of thousands of members costs no
    // more than its length.
    if (value.members.size() == 8) {
      for (const JsonMember& earlier : value.members) names.insert(earlier.name);
    }
    const bool again = value.members.size() >= 8
                           ? !names.insert(member.name).second
                           : std::any_of(value.members.begin(), value.members.end(),
                                         [&member](const JsonMember& earlier) { return earlier.name == member.name; });
    if (again) {
      // Back to the name's opening quote, so the column shows the repeated name and not what
      // follows it.
      r.at = nameAt;
      return fail(r, "the member " + quotedInput(member.name) + " a second time");
    }
    skipSpace(r);
    if (r.at >= r.text.size() || r.text[r.at] != ':') return fail(r, "':' expected");
    ++r.at;
    if (!readValue(r, member.value, depth + 1)) return false;
    value.members.push_back(std::move(member));
    skipSpace(r);
    if (r.at < r.text.size() && r.text[r.at] == ',') {
      ++r.at;
      continue;
    }
    if (r.at < r.text.size() && r.text[r.at] == '}') {
      ++r.at;
      return true;
    }
    return fail(r, "',' or '}' expected");
  }
}

// Compares only the word's own length: in truex the word is read, and the x is left for the caller
// to refuse.
bool readWord(JsonReader& r, std::string_view word) {
  if (r.text.substr(r.at, word.size()) != word) return fail(r, "a value expected");
  r.at += word.size();
  return true;
}

bool readValue(JsonReader& r, JsonValue& value, int depth) {
  // The outermost value is at depth 1 and simple values count as well: 32 nested arrays pass if
  // the innermost is empty, but a number inside it would be at depth 33.
  if (depth > jsonDepthLimit) return fail(r, "values nested more than " + std::to_string(jsonDepthLimit) + " deep");
  skipSpace(r);
  if (r.at >= r.text.size()) return fail(r, "a value expected");
  const char ch = r.text[r.at];
  switch (ch) {
    case '{': return readObject(r, value, depth);
    case '[': return readArray(r, value, depth);
    case '"': value.kind = JsonKind::String; return readString(r, value.text);
    case 't': value.kind = JsonKind::Bool; value.flag = true; return readWord(r, "true");
    case 'f': value.kind = JsonKind::Bool; value.flag = false; return readWord(r, "false");
    case 'n': value.kind = JsonKind::Null; return readWord(r, "null");
    default:
      if (ch == '-' || isDigit(ch)) {
        value.kind = JsonKind::Number;
        return readNumber(r, value.text);
      }
      return fail(r, "a value expected");
  }
}

}  // namespace

bool isBlankJsonLine(std::string_view text) { return text.find_first_not_of(" \t\r") == std::string_view::npos; }

JsonLine readJsonLine(std::string_view text, int number) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  JsonLine line;
  line.line = number;
  JsonReader r{text, 0, ""};
  // After a fault the value may hold the parts read before it, so `error` has to be looked at
  // first.
  if (readValue(r, line.value, 1)) {
    skipSpace(r);
    if (r.at < r.text.size()) fail(r, "more after the value (one value a line)");
  }
  line.error = r.error;
  return line;
}

std::vector<JsonLine> readJsonLines(std::string_view text) {
  std::vector<JsonLine> lines;
  InputLines input = inputLinesOf(text);
  std::string_view body;
  for (;;) {
    const LineRead read = nextInputLine(input, body);
    if (read == LineRead::TooLong) lines.push_back(JsonLine{input.line, {}, lineTooLong});
    // A line too long has just been added with its error; the end of the input and a failed read
    // add nothing.
    if (read != LineRead::Line) return lines;
    if (!isBlankJsonLine(body)) lines.push_back(readJsonLine(body, input.line));
  }
}

std::string jsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char ch : text) {
    // Taken as unsigned, the bytes of a multibyte character are 0x80 or more and pass unchanged;
    // as a signed char they would be negative and fall under the 0x20 test.
    const auto code = static_cast<uint8_t>(ch);
    switch (ch) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default:
        if (code < 0x20 || code == 0x7F) {
          static const char hex[] = "0123456789abcdef";
          quoted += "\\u00";
          quoted += hex[code >> 4];
          quoted += hex[code & 0xF];
        } else {
          quoted += ch;
        }
    }
  }
  return quoted + "\"";
}

}  // namespace common
