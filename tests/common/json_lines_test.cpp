/*
 * Runs texts through readJsonLines and checks the list of JsonLine it returns, one for a line that
 * isn't blank, with its line number and either a value or an error. Accepted values go through
 * shown, which flattens a whole tree to one string, and refusals are compared by their full
 * message, column included. The last test closes the circle: what jsonString writes must come back
 * from readJsonLines unchanged.
 */
#include "common/formats/json_lines.h"

#include "common/files/input_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A value written back in a short form of JSON, to compare whole values at a glance.
std::string shown(const common::JsonValue& value) {
  // Strings get single quotes, so the text '3' and the number 3 can't be mistaken for each other.
  // A number appears as value.text holds it, which is why 1.5e3 stays 1.5e3. Arrays and objects
  // recurse, with a ';' after the last item too.
  switch (value.kind) {
    case common::JsonKind::Null: return "null";
    case common::JsonKind::Bool: return value.flag ? "true" : "false";
    case common::JsonKind::Number: return value.text;
    case common::JsonKind::String: return "'" + value.text + "'";
    case common::JsonKind::Array: {
      std::string text = "[";
      for (const common::JsonValue& item : value.items) text += shown(item) + ";";
      return text + "]";
    }
    case common::JsonKind::Object: {
      std::string text = "{";
      for (const common::JsonMember& member : value.members) text += member.name + "=" + shown(member.value) + ";";
      return text + "}";
    }
  }
  return "";
}

TEST(JsonLines, ReadsOneValueALine) {
  const struct {
    const char* text;
    const char* values;  // line: value, one a line
  } cases[] = {
      {"{\"number\":3,\"gold\":-5000,\"deleted\":false}\n", "1:{number=3;gold=-5000;deleted=false;}\n"},
      {"{\"a\" : [ \"x\" , 1.5e3 , null , true ] }\r\n", "1:{a=['x';1.5e3;null;true;];}\n"},
      {"\n  \n{}\n\n[]", "3:{}\n5:[]\n"},  // blank lines passed over, no last line end
      {"\xEF\xBB\xBF{}", "1:{}\n"},
      {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "1:'\"\\/\b\f\n\r\t'\n"},
      {"\"\\u00e9\\u263A\\ud83d\\ude00\"", "1:'\xC3\xA9\xE2\x98\xBA\xF0\x9F\x98\x80'\n"},
      {"\"caf\xC3\xA9 \xE2\x98\xBA\"", "1:'caf\xC3\xA9 \xE2\x98\xBA'\n"},
  };
  for (const auto& c : cases) {
    std::string values;
    for (const common::JsonLine& line : common::readJsonLines(c.text)) {
      EXPECT_EQ(line.error, "") << c.text;
      values += std::to_string(line.line) + ":" + shown(line.value) + "\n";
    }
    EXPECT_EQ(values, c.values) << c.text;
  }
}

// Columns count from 1 and point at the byte where reading stopped: in {"a":1,} the brace after
// the comma is the 8th. Input that ends too early is reported one past its end, so "[1,2" gives
// column 5.
TEST(JsonLines, RefusesWhatIsNotStrictJsonSayingWhere) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\"a\":1,}", "a member name in double quotes expected at column 8"},
      {"{\"a\":1 \"b\":2}", "',' or '}' expected at column 8"},
      {"{\"a\":1,\"a\":2}", "the member 'a' a second time at column 8"},
      {"{\"a\":01}", "',' or '}' expected at column 7"},
      {"{\"a\":1}{}", "more after the value (one value a line) at column 8"},
      {"{\"a\":-}", "a number without digits at column 7"},
      {"{\"a\":1.}", "a number's decimal point without digits after it at column 8"},
      {"{\"a\":tru}", "a value expected at column 6"},
      {"{\"a\":'x'}", "a value expected at column 6"},
      {"\"open", "a string that never ends at column 6"},
      {"\"tab\there\"", "a control character inside a string (write it as an escape) at column 5"},
      {"\"\\x\"", "an unknown escape in a string at column 3"},
      {"\"\\ud83d\"", "a high surrogate without its low one at column 8"},
      {"\"\\ude00\"", "a lone low surrogate in a \\u escape at column 8"},
      {"\"\xC3(\"", "bytes that are not UTF-8 in a string at column 2"},
      {"\"\xC0\xAF\"", "bytes that are not UTF-8 in a string at column 2"},
      {"\"\xED\xA0\x80\"", "bytes that are not UTF-8 in a string at column 2"},
      {"[1,2", "',' or ']' expected at column 5"},
  };
  for (const auto& c : cases) {
    const std::vector<common::JsonLine> lines = common::readJsonLines(c.text);
    // Stops this test on an empty list, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << c.text;
    EXPECT_EQ(lines[0].error, c.error) << c.text;
  }
}

TEST(JsonLines, NestingDeeperThanTheLimitIsAnErrorNotACrash) {
  const std::string deep = std::string(common::jsonDepthLimit, '[') + std::string(common::jsonDepthLimit, ']');
  EXPECT_EQ(common::readJsonLines(deep)[0].error, "");
  // None of these brackets is closed, so the depth must be refused on the way in, before the
  // missing ends are noticed.
  const std::string deeper = std::string(common::inputLineLimit, '[');
  EXPECT_NE(common::readJsonLines(deeper)[0].error.find("nested more than"), std::string::npos);
}

TEST(JsonLines, StringsWrittenReadBack) {
  // The NUL is added as a string of its own, because a literal joined on as a C string would end
  // there.
  const std::string text = "quote \" backslash \\ tab \t line\r\n nul " + std::string(1, '\0') + " \x7f del, caf\xC3\xA9";
  EXPECT_EQ(common::jsonString(text),
            "\"quote \\\" backslash \\\\ tab \\t line\\r\\n nul \\u0000 \\u007f del, caf\xC3\xA9\"");
  // Both line-end characters were written as escapes, so the text stays on one line and gives one
  // entry.
  const std::vector<common::JsonLine> back = common::readJsonLines(common::jsonString(text));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].value.text, text);
}

}  // namespace
