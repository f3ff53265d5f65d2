// The clues command's pure parts: the List form and JSON Lines, the rows of an import and
// the plan made of them against the clues as read.
#include "scrolls/clue_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scrolls/clue_file.h"

namespace {

using scrolls::ClueRecord;

// Goes through the 160-byte record form rather than setting the fields: each text is cut or padded
// to 40 and the four are joined and decoded, so the result has full-width lines like a clue read
// from disk.
ClueRecord clue(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
  return scrolls::decodeClue(scrolls::fitClueLine(a) + scrolls::fitClueLine(b) + scrolls::fitClueLine(c) +
                             scrolls::fitClueLine(d));
}

// Chosen for the edges: leading blanks, quotes that JSON must escape, an empty line between full
// ones, a byte above 127, and a last line that fills all 40 columns. Several tests count on there
// being exactly two clues, so that 3 is the first number not in use.
std::vector<ClueRecord> twoClues() {
  return {clue("   Seek the \"old\" mill,", "where water", "", "\xF7 marks it"), clue("", "", "", std::string(40, 'x'))};
}

// The clues as clue.dat holds them, for a plan to be made against.
common::RecordListing listing(const std::vector<ClueRecord>& clues) {
  // Bytes, length and count have to agree, as they would for a real file: two clues give 320
  // bytes, a length of 320 and a count of 2.
  common::RecordListing file;
  for (const ClueRecord& c : clues) file.bytes += scrolls::encodeClue(c);
  file.length = static_cast<long long>(file.bytes.size());
  file.shape.count = static_cast<int>(clues.size());
  return file;
}

// One string of every fault in order, so a single comparison also catches a missing, extra or
// misplaced one; an empty string means no errors.
std::string errorsOf(const scrolls::CluePlan& plan) {
  std::string text;
  for (const common::LineFault& error : plan.errors) text += std::to_string(error.line) + ": " + error.message + "\n";
  return text;
}

TEST(ClueTable, TheListFormAndJsonLines) {
  const std::vector<ClueRecord> clues = twoClues();
  // The padding to 40 is dropped but leading blanks stay, and an empty line still takes a line of
  // its own, so every record shows four lines and then a blank one.
  EXPECT_EQ(scrolls::cluesText(clues),
            "Record: 1\n   Seek the \"old\" mill,\nwhere water\n\n\xE2\x89\x88 marks it\n\n"
            "Record: 2\n\n\n\n" + std::string(40, 'x') + "\n\n");
  EXPECT_EQ(scrolls::cluesJsonLines(clues),
            "{\"number\":1,\"lines\":[\"   Seek the \\\"old\\\" mill,\",\"where water\",\"\",\"\xE2\x89\x88 marks it\"]}\n"
            "{\"number\":2,\"lines\":[\"\",\"\",\"\",\"" + std::string(40, 'x') + "\"]}\n");
  // Exported rows read back against the same clues must plan nothing: the code page byte 0xF7 goes
  // out as U+2248 and has to come back as the same byte.
  const scrolls::CluePlan plan = scrolls::planClueImport(scrolls::readClueRows(scrolls::cluesJsonLines(clues)), listing(clues));
  EXPECT_EQ(errorsOf(plan), "");
  EXPECT_TRUE(plan.changes.empty());
  EXPECT_EQ(plan.unchanged, 2);
}

TEST(ClueTable, BadRowsAreEachReportedWithTheirLine) {
  const std::string long41(41, 'y');
  const struct {
    std::string text;
    const char* errors;
  } cases[] = {
      {"{\"number\":1,\"lines\":[\"" + long41 + "\",\"\",\"\",\"\"]}\n", "1: line 1: 41 characters, at most 40\n"},
      {"{\"number\":1,\"lines\":[\"a\",\"b\",\"c\",\"d\",\"e\"]}\n", "1: lines: up to four texts (or null) expected\n"},
      {"{\"number\":1,\"lines\":\"abc\"}\n", "1: lines: up to four texts (or null) expected\n"},
      {"{\"number\":1,\"lines\":[\"a\",2,\"\xE2\x82\xAC\",\"\"],\"room\":3}\n",
       "1: line 2: a text or null expected\n1: line 3: '\xE2\x82\xAC' (U+20AC) is not a code page 437 character\n"
       "1: unknown member 'room' (a clue has number and lines)\n"},
      {"{\"number\":3,\"lines\":[\"\",\"\",\"\",\"\"]}\n{\"number\":0,\"lines\":[\"\",\"\",\"\",\"\"]}\n",
       "1: clue 3 does not exist: clue.dat holds 2 clues\n2: number: 0 is no clue number; they start at 1\n"},
      {"{\"number\":2,\"lines\":[\"\",\"\",\"\",\"\"]}\n\n{\"number\":2,\"lines\":[\"\",\"\",\"\",\"\"]}\n",
       "3: clue 2 a second time: line 1 changes it already\n"},
      {"number,lines\n", "1: a value expected at column 1\n"},
  };
  // The number before the first colon is the line of the input, not of the clue. Blank input lines
  // count, so the repeated clue 2 is reported at 3, and one row can give several faults, as the
  // row with three of them does.
  for (const auto& c : cases) {
    EXPECT_EQ(errorsOf(scrolls::planClueImport(scrolls::readClueRows(c.text), listing(twoClues()))), c.errors) << c.text;
  }
}

TEST(ClueTable, ChangedLinesAndAddedCluesToldLineByLine) {
  const std::vector<ClueRecord> clues = twoClues();
  // The second row has no number, so it is an addition and gets the next one: two clues in the
  // listing make it clue 3.
  const scrolls::CluePlan plan = scrolls::planClueImport(
      scrolls::readClueRows("{\"number\":1,\"lines\":[\"   Seek the \\\"old\\\" mill,\",\"where wind\",\"\",\"\xE2\x89\x88 marks it   \"]}\n"
                            "{\"lines\":[\"new\",\"\",\"\",\"\"]}\n"),
      listing(clues));
  ASSERT_EQ(errorsOf(plan), "");
  ASSERT_EQ(plan.changes.size(), 2u);
  EXPECT_EQ(plan.changes[0].changed, scrolls::LineSet().set(1)) << "trailing blanks are no change";
  // The number in parentheses is the input line the row came from. A changed clue lists just the
  // lines that differ, an added one all four, empty ones included.
  EXPECT_EQ(scrolls::describeClueChanges(plan, listing(clues)),
            "clue 1 (line 1):\n"
            "  line 2: \"where water\" -> \"where wind\"\n"
            "clue 3, added (line 2):\n"
            "  line 1: \"new\"\n  line 2: \"\"\n  line 3: \"\"\n  line 4: \"\"\n"
            "1 clue would change, 1 would be added, 0 rows change nothing; nothing written\n");
  // Only the changed line goes onto the clue as the disk holds it at the write.
  const ClueRecord onDisk = clue("changed meanwhile", "where water", "", "");
  const ClueRecord written = scrolls::clueAsWritten(onDisk, plan.changes[0], plan.lines);
  EXPECT_EQ(written.line1, scrolls::fitClueLine("changed meanwhile"));
  EXPECT_EQ(written.line2, scrolls::fitClueLine("where wind"));
}

TEST(ClueTable, LinesLeftOutAreNotTouched) {
  // null, past the array's end, or no lines at all: the line is the file's, whatever it holds.
  const scrolls::CluePlan plan = scrolls::planClueImport(
      scrolls::readClueRows("{\"number\":1,\"lines\":[null,\"where wind\"]}\n"
                            "{\"number\":2}\n"
                            "{\"number\":2,\"lines\":null}\n"),
      listing(twoClues()));
  // A row that gives no lines still claims its clue, so a second row for the same number is an
  // error even though neither would change anything.
  EXPECT_EQ(errorsOf(plan), "3: clue 2 a second time: line 2 changes it already\n");
  const scrolls::CluePlan good = scrolls::planClueImport(
      scrolls::readClueRows("{\"number\":1,\"lines\":[null,\"where wind\"]}\n{\"number\":2}\n"), listing(twoClues()));
  ASSERT_EQ(errorsOf(good), "");
  ASSERT_EQ(good.changes.size(), 1u);
  EXPECT_EQ(good.changes[0].changed, scrolls::LineSet().set(1));
  EXPECT_EQ(good.unchanged, 1) << "a row that gives no line changes nothing";
  const ClueRecord written = scrolls::clueAsWritten(clue("a node's line 1", "where water", "", "a node's line 4"), good.changes[0], good.lines);
  EXPECT_EQ(written.line1, scrolls::fitClueLine("a node's line 1"));
  EXPECT_EQ(written.line2, scrolls::fitClueLine("where wind"));
  EXPECT_EQ(written.line4, scrolls::fitClueLine("a node's line 4"));
}

// Four additions: the first equals clue 2, the third equals the second once its trailing blanks
// are padded away, and the fourth differs in one line. That leaves two duplicates, which are not
// errors, and two changes.
TEST(ClueTable, AnAddedClueOfAClueFourLinesIsLeftOutUnlessDuplicatesAreAllowed) {
  const std::string rows = "{\"lines\":[\"\",\"\",\"\",\"" + std::string(40, 'x') + "\"]}\n"
                           "{\"lines\":[\"a\",\"b\",\"c\",\"d\"]}\n{\"lines\":[\"a\",\"b\",\"c\",\"d  \"]}\n"
                           "{\"lines\":[\"a\",\"b\",\"c\",\"e\"]}\n";
  const scrolls::CluePlan plan = scrolls::planClueImport(scrolls::readClueRows(rows), listing(twoClues()));
  EXPECT_EQ(errorsOf(plan), "");
  ASSERT_EQ(plan.duplicates.size(), 2u);
  EXPECT_EQ(plan.duplicates[0].message, "a clue of these four lines is clue 2 already");
  EXPECT_EQ(plan.duplicates[1].message, "a clue of these four lines is added by line 2 already");
  EXPECT_EQ(plan.changes.size(), 2u);
  // With the last argument true the same rows all become additions, repeats included.
  EXPECT_EQ(scrolls::planClueImport(scrolls::readClueRows(rows), listing(twoClues()), true).changes.size(), 4u);
}

TEST(ClueTable, SetTakesEachLineWithItsText) {
  const scrolls::CluePlan plan =
      scrolls::planClueImport({scrolls::clueRowFromLines(2, {{4, ""}, {1, "top"}, {1, "again"}})}, listing(twoClues()));
  EXPECT_EQ(errorsOf(plan), "0: line 1 given twice\n");
  const scrolls::CluePlan good = scrolls::planClueImport({scrolls::clueRowFromLines(2, {{4, ""}, {1, "top"}})}, listing(twoClues()));
  ASSERT_EQ(errorsOf(good), "");
  // An empty text is not the same as a line left out: it blanks the 40 x's that clue 2 holds
  // there.
  EXPECT_EQ(scrolls::clueAsWritten(twoClues()[1], good.changes.at(0), good.lines).line4, std::string(40, ' '));
  EXPECT_EQ(scrolls::clueAsWritten(twoClues()[1], good.changes.at(0), good.lines).line1, scrolls::fitClueLine("top"));
  EXPECT_EQ(scrolls::planClueImport({scrolls::clueRowFromLines(2, {{2, std::string(41, 'z')}})}, listing(twoClues())).errors.at(0).message,
            "line 2: 41 characters, at most 40");
}

}  // namespace
