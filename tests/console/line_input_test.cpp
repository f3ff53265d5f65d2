// The fixed-width field and the prompted line.
#include <gtest/gtest.h>

#include "console/edit_field.h"
#include "common/text/text.h"
#include "console/read_line.h"
#include "support/screen_checks.h"

namespace {

using screen::extendedKey;
namespace scan = screen::scan;
using testing_support::cellsAre;

// One scripted edit. The width gives the size of both the blank text handed in and the painted
// field, so a shown string of that same length checks the field to its end.
struct FieldCase {
  const char* name;
  size_t width;
  std::vector<std::string> keys;
  std::string result;
  std::string shown;  // the field's cells afterwards, from its first
};

TEST(EditField, Cases) {
  // The result loses its trailing blanks while the cells keep them: "ac" in a field of 5 shows as
  // "ac   " and comes back as "ac". A leading blank survives, and a field of blanks alone comes
  // back empty.
  const FieldCase cases[] = {
      {"enter first", 3, {"\r"}, "", "   "},
      {"width 1 takes one", 1, {"a", "b", "\r"}, "a", "a"},
      {"backspace frees the place", 1, {"a", "\b", "c", "\r"}, "c", "c"},
      {"a b bs c", 5, {"a", "b", "\b", "c", "\r"}, "ac", "ac   "},
      {"blanks only", 5, {" ", " ", " ", "\r"}, "", "     "},
      {"leading blank stays", 2, {" ", "5", "\r"}, " 5", " 5"},
      {"backspace first", 3, {"\b", "x", "\r"}, "x", "x  "},
      {"keys that change nothing", 4,
       {extendedKey(scan::left), extendedKey(scan::f1), "\t", "\x1b", "\x7f", std::string(1, '\x82'), "o", "k", "\r"},
       "ok", "ok  "},
      {"backspace after delete key", 3, {"1", "2", "\b", "\b", "\b", "9", "\r"}, "9", "9  "},
  };
  // The keys are queued before the editor starts, so each case has to end in Enter for the edit to
  // finish.
  for (const FieldCase& k : cases) {
    console::Console c = console::scriptConsole();
    console::setColour(c, 15, 1);
    console::moveCursor(c, 18, 52);
    console::writeText(c, std::string(k.width, ' '));
    // Painting the blanks moves the cursor, and the field begins where the cursor stands, so it is
    // put back to column 52 first.
    console::moveCursor(c, 18, 52);
    for (const std::string& key : k.keys) console::typeKey(c, key);
    // The length of this text is what tells the editor how wide the field is.
    std::string text(k.width, ' ');
    std::string result;
    RUN_SCRIPTED(c, result = console::editField(c, text));
    EXPECT_EQ(result, k.result) << k.name;
    // Colour 15 on 1 is the attribute 1 * 16 + 15 = 0x1f.
    EXPECT_TRUE(cellsAre(c, 18, 52, k.shown, 0x1f)) << k.name;
    // Keys the field ignores stay silent, also a character typed into a full field.
    EXPECT_TRUE(c.toneLog.empty()) << k.name;
  }
}

TEST(EditField, The41stKeyOfA40CharacterFieldIsIgnored) {
  console::Console c = console::scriptConsole();
  console::typeText(c, std::string(40, 'a') + "b\r");
  std::string text(40, ' ');
  EXPECT_EQ(console::editField(c, text), std::string(40, 'a'));
  EXPECT_EQ(console::cursorColumn(c), 41);  // behind the last shown character
}

// An empty queue and an extended key both read as 0, so a caller cannot tell them apart by the
// code. The 65 that follows shows that the extended key was taken whole, with no byte of it left
// to be read as a character.
TEST(ReadKeyCode, ExtendedKeysYield0AndAreLost) {
  console::Console c = console::scriptConsole();
  EXPECT_EQ(console::readKeyCode(c), 0);
  c.keys.push_back(extendedKey(scan::up));
  c.keys.push_back("A");
  EXPECT_EQ(console::readKeyCode(c), 0);
  EXPECT_EQ(console::readKeyCode(c), 65);
}

struct ItemCase {
  const char* line;
  const char* item;
  bool single;
};

// A comma ends an item unless it stands inside quotes, and a missing closing quote lets the item
// run to the end of the line. Anything behind the item's end makes the line more than a single
// item, even the bare comma of "a," or a word after the closing quote.
TEST(ReadLine, ItemRules) {
  const ItemCase cases[] = {
      {"", "", true},
      {"   ", "", true},
      {"  hello  ", "hello", true},
      {"a,b", "a", false},
      {"a,", "a", false},
      {"\"a, b\"", "a, b", true},
      {"  \"quoted\"  ", "quoted", true},
      {"\"open quote", "open quote", true},
      {"\"x\" y", "x", false},
      {"Sir Robin  ", "Sir Robin", true},
  };
  for (const ItemCase& k : cases) {
    std::string rest;
    EXPECT_EQ(common::takeItem(k.line, rest), k.item) << "\"" << k.line << "\"";
    EXPECT_EQ(console::isSingleItem(k.line), k.single) << "\"" << k.line << "\"";
  }
}

TEST(ReadLine, PromptMarkEchoAndLineEnd) {
  console::Console c = console::scriptConsole();
  console::moveCursor(c, 23, 1);
  console::setColour(c, 14);
  console::typeText(c, "abx\bc\r");
  std::string item;
  RUN_SCRIPTED(c, item = console::readLine(c, "Enter Letter to edit  <CR=end>", true));
  EXPECT_EQ(item, "abc");
  // The cells hold the x's place already overwritten by c, and the question mark and blank come
  // from readLine, not from the prompt text.
  EXPECT_TRUE(cellsAre(c, 23, 1, "Enter Letter to edit  <CR=end>? abc", 0x0e));
  EXPECT_EQ(console::cursorRow(c), 24);
  EXPECT_EQ(console::cursorColumn(c), 1);
}

// Both answers are queued up front. The unquoted comma makes the first two items, so the complaint
// takes row 2 and the prompt returns on row 3. The quotes of the second answer are echoed but are
// not part of the result.
TEST(ReadLine, TwoItemsAreAnsweredWithTheComplaintAndAskedAgain) {
  console::Console c = console::scriptConsole();
  console::typeText(c, "Smith, John\r\"Smith, John\"\r");
  std::string item;
  RUN_SCRIPTED(c, item = console::readLine(c, "Name", true));
  EXPECT_EQ(item, "Smith, John");
  EXPECT_TRUE(cellsAre(c, 1, 1, "Name? Smith, John", 7));
  EXPECT_TRUE(cellsAre(c, 2, 1, console::readLineComplaint, 7));
  EXPECT_TRUE(cellsAre(c, 3, 1, "Name? \"Smith, John\"", 7));
}

TEST(ReadLine, KeepsCharactersBeyondAsciiAndIgnoresControlKeys) {
  console::Console c = console::scriptConsole();
  console::typeKey(c, std::string(1, '\x82'));  // e acute, as the terminal end queues it
  console::typeKey(c, extendedKey(scan::left));
  console::typeText(c, "\t\x1b" "t\r");
  EXPECT_EQ(console::readLine(c, "", false), "\x82t");
}

TEST(ReadLine, BackspaceAcrossAWrappedEcho) {
  console::Console c = console::scriptConsole();
  console::moveCursor(c, 25, 78);
  console::typeText(c, "abcd\b\b\r");
  EXPECT_EQ(console::readLine(c, "", false), "ab");
  // "ab" filled 78-79, "c" 80; "d" scrolled the screen and stood on row 25, column 1.
  // Both were taken back where they stood, and the line end followed the cursor.
  EXPECT_TRUE(cellsAre(c, 24, 78, "ab ", 7));
  EXPECT_TRUE(cellsAre(c, 25, 1, " ", 7));
  // The second backspace took the cursor back up to row 24, so the line end reaches row 25 without
  // another scroll. A further scroll would have moved "ab" to row 23.
  EXPECT_EQ(console::cursorRow(c), 25);
}

}  // namespace
