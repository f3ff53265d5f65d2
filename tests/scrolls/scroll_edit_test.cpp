// Edit on the scripted console: choosing the clue, the scroll shown in its room, the
// messages when the link or the symbol is missing, the line rules and the two questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "scrolls/scroll_editor.h"
#include "shell/main_menu.h"
#include "support/golden_screen.h"
#include "support/scripted_tool.h"
#include "scrolls/clue_fixtures.h"

namespace {

using namespace testing_support;
using namespace clue_fixtures;

// Plays typed keys through the clue editor and checks the screen, tones, clock and the bytes left
// in clue.dat. Each test first writes the clue file and, where needed, the link file and room
// pictures. The number entered picks the clue, its link line gives a room and a place, and the
// picture must show the scroll symbol there: a missing link still allows editing, a missing symbol
// ends Edit after a pause. Edited lines reach the file only after the SAVE question. Colours are
// foreground plus 16 times background, so this one is 14 + 96 = 110.
constexpr int brownYellow = 14 + 6 * 16;   // the clue lines: yellow on brown
constexpr int blackOnWhite = 0 + 7 * 16;   // a line while it is edited

// Offers two ways to run: runEdit needs Edit to return with its keys used up, while
// runEditFromTheMenu stops at the prompt where the keys end, which suits golden screens of a
// question still open.
class ClueEditTest : public ScriptedTool {
 protected:
  // Edit run with `keys` typed; every key must be used.
  void runEdit(const std::string& keys) {
    type(keys);
    runUsingEveryKey([this] { scrolls::editClue(shell::scrollEditor(ctx)); });
  }
  // The Scroll Editor from its menu, Edit chosen, `keys` typed after; it runs until they run
  // out, so the screen is the one that waits for the next key.
  void runEditFromTheMenu(const std::string& keys) {
    // The extra return takes the menu bar's first item, Edit.
    type("\r" + keys);
    runUntilKeysRunOut([this] { scrolls::runScrollEditor(shell::scrollEditor(ctx)); });
  }
  // Looks at the first and last of the four rows, 16 and 19, in the clue colour.
  void expectClueShown(int n) {
    const scrolls::ClueRecord clue = numberedClue(n);
    EXPECT_TRUE(cellsAre(ctx.console, 16, 1, clue.line1, brownYellow));
    EXPECT_TRUE(cellsAre(ctx.console, 19, 1, clue.line4, brownYellow));
  }
  bool editQuestionShown() { return charsAre(ctx.console, 21, 5, "Edit this record <y/N> "); }
};

TEST_F(ClueEditTest, PromptOffersTheRange) {
  writeNumberedClues(5);
  // 9 lies above the range, so Edit returns right after the prompt and leaves it on the screen to
  // be checked.
  runEdit("9\r");
  EXPECT_TRUE(cellsAre(ctx.console, 3, 42, "          Edit Clue File Mode        ", brownYellow));
  EXPECT_TRUE(cellsAre(ctx.console, 5, 43, "Edit which Clue (1-5)", 10));
  EXPECT_TRUE(cellsAre(ctx.console, 5, 64, " ", 7));
  EXPECT_TRUE(cellsAre(ctx.console, 5, 65, "9  ", brownYellow));
}

TEST_F(ClueEditTest, EntriesOutsideTheRangeReturnSilently) {
  const std::string bytes = writeNumberedClues(5);
  // Fractions are rounded before the range check: 5.6 becomes 6, above the last clue, and 0.4
  // becomes 0, below the first.
  for (const std::string entry : {"", "0", "-1", "6", "5.6", "abc", "0.4", " "}) {
    SCOPED_TRACE("entry \"" + entry + "\"");
    restart();
    runEdit(entry + "\r");
    // The left half below row 5 stays blank, so neither a clue nor a question was drawn.
    EXPECT_TRUE(blockIs(ctx.console, 6, 1, 25, 40, ' ', 7));
    EXPECT_TRUE(ctx.console.toneLog.empty());
  }
  EXPECT_EQ(readFile("clue.dat"), bytes);
}

TEST_F(ClueEditTest, EmptyFileOffersOneToZeroAndTakesNothing) {
  runEdit("1\r");
  // The upper bound is the record count, 0 here, so even 1 is out of range.
  EXPECT_TRUE(charsAre(ctx.console, 5, 43, "Edit which Clue (1-0)"));
  EXPECT_FALSE(editQuestionShown());
  EXPECT_EQ(readFile("clue.dat"), "");
}

// Three clues; clue 2's scroll in room 003 at row 5, column 12.
void writeClue2InRoom3() {
  writeNumberedClues(3);
  // A link line is read by position: 0030512002 is room 003, row 05, column 12, clue 002. The
  // picture written next has its symbol at that same place.
  writeLinks({"0000101001", "0030512002", "0031307003"});
  writeFile("003.ans", roomPicture(5, 12));
}

TEST_F(ClueEditTest, LinkFoundShowsTheScrollBlinkingInItsRoom) {
  writeClue2InRoom3();
  runEditFromTheMenu("2\r");
  EXPECT_TRUE(matchesGolden(ctx.console.screen, "clue-edit-room"));
  // The tones belong to the missing symbol, so a scroll that is found stays silent.
  EXPECT_TRUE(ctx.console.toneLog.empty());
}

TEST_F(ClueEditTest, TheLinesAsEditedWaitForTheSaveQuestion) {
  writeClue2InRoom3();
  // Line 1 replaced, line 2 kept, line 3 deleted, line 4 kept.
  runEditFromTheMenu("2\ry\rA new first line\r\r/d\r\r");
  EXPECT_TRUE(matchesGolden(ctx.console.screen, "clue-edit-lines"));
}

TEST_F(ClueEditTest, NoLinkShowsTheMessageAndEditingGoesOn) {
  const struct {
    const char* what;
    bool linkFile;
  } cases[] = {{"clue missing from the link file", true}, {"no link file at all", false}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    writeNumberedClues(3);
    // The links stop at clue 2, so clue 3 has no line of its own.
    if (test.linkFile) writeLinks({"0000101001", "0030512002"});
    // The case before left a link file behind; it must go for this one to run without any.
    if (!test.linkFile) std::remove("linkscrl.dat");
    restart();
    runEditFromTheMenu("3\ry\r\r\r\r\r");  // every line kept: at the SAVE question
    EXPECT_TRUE(matchesGolden(ctx.console.screen, "clue-edit-no-link"));
  }
}

// Each case has a link line for clue 1 but no symbol where it points. The coordinates are shown as
// the link gives them, even off the screen: 0039912001 yields 99,12 and no X, as row 99 cannot be
// marked.
TEST_F(ClueEditTest, NoScrollAtThePlaceBeepsMarksAndPauses) {
  const struct {
    const char* what;
    std::string link;       // the line for clue 001
    std::string picture;    // 003.ans, none when empty
    int markRow, markColumn;  // where the X goes; 0 for none
    std::string coordinates;  // as shown between the brackets
  } cases[] = {
      {"symbol elsewhere", "0030512001", roomPicture(6, 3), 5, 12, "05,12"},
      {"picture missing", "0030902001", "", 9, 2, "09,02"},
      {"room not a plain file name", "../0407001", "", 4, 7, "04,07"},
      {"row off the screen", "0039912001", roomPicture(5, 12), 0, 0, "99,12"},
      {"column off the screen", "0030500001", roomPicture(5, 12), 0, 0, "05,00"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    const std::string bytes = writeNumberedClues(2);
    writeLinks({test.link});
    // A picture left by the case before would otherwise stand in for the one this case wants
    // missing.
    std::remove("003.ans");
    if (!test.picture.empty()) writeFile("003.ans", test.picture);
    restart();
    const int64_t before = ctx.console.script.clockMs;
    runEdit("1\r");

    ASSERT_EQ(ctx.console.toneLog.size(), 3u);
    EXPECT_EQ(ctx.console.toneLog[0].hertz, 1000);
    EXPECT_EQ(ctx.console.toneLog[1].hertz, 1500);
    EXPECT_EQ(ctx.console.toneLog[2].hertz, 600);
    EXPECT_TRUE(cellsAre(ctx.console, 11, 43, "SORRY, There is no Scroll at", 14));
    EXPECT_TRUE(cellsAre(ctx.console, 12, 43, "       Coordinates [" + test.coordinates + "]", 14));
    if (test.markRow > 0) {
      EXPECT_TRUE(cellsAre(ctx.console, test.markRow, test.markColumn, "X", 177));
    } else {
      // With no place to mark, an X could only land somewhere wrong, so all 25 rows are searched.
      for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(rowBytes(ctx.console, row).find('X'), std::string::npos) << "an X on row " << row;
      }
    }
    const int64_t waited = ctx.console.script.clockMs - before;
    EXPECT_GE(waited, 10000);
    EXPECT_LT(waited, 10500);  // the pause and the three short tones
    // Unlike a missing link, a missing symbol ends Edit before the question, so the one entry uses
    // up the keys.
    EXPECT_FALSE(editQuestionShown());
    EXPECT_EQ(readFile("clue.dat"), bytes);
  }
}

// The link 0032510001 points to row 25, column 10. Drawing there must not scroll the screen, which
// would carry the mark up to row 24.
TEST_F(ClueEditTest, MarksOnTheBottomRowLeaveThePictureInPlace) {
  const struct {
    const char* what;
    std::string picture;
    std::string mark;
    int colour;
  } cases[] = {
      {"scroll on row 25", roomPicture(0, 0) + "\x1b[25;10H\xF7", "\xF7", 238},
      {"no scroll on row 25", roomPicture(0, 0), "X", 177},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    writeNumberedClues(1);
    writeLinks({"0032510001"});
    writeFile("003.ans", test.picture);
    restart();
    // Only a scroll that is found leads to the Edit question, so only that case types an n; in the
    // other the key would be left unused.
    runEdit(test.mark == "X" ? "1\r" : "1\rn\r");
    EXPECT_TRUE(cellsAre(ctx.console, 25, 10, test.mark, test.colour));
    EXPECT_TRUE(charsAre(ctx.console, 1, 1, std::string(pictureColumns, pictureFill)));
  }
}

TEST_F(ClueEditTest, KeyCutsTheTenSecondPauseShortAndStaysQueued) {
  writeNumberedClues(1);
  writeLinks({"0030512001"});
  console::typeText(ctx.console, "1\r");
  console::typeDuringPause(ctx.console, "q", 2000);
  // Uses run, not runEdit, because the q has to be left over: it ends the pause without being
  // consumed, and pollKey then returns it.
  run([this] { scrolls::editClue(shell::scrollEditor(ctx)); });
  EXPECT_LT(ctx.console.script.clockMs, 3000);
  EXPECT_EQ(console::pollKey(ctx.console), "q");
}

// The record comes from the entry's value, the link key from its text. 4.6 rounds to clue 5, but
// its key stays 4.6 and misses the line ending in 005; 1e1 is clue 10, yet does not match 010.
TEST_F(ClueEditTest, EntriesChooseRecordAndLinkKeyFromTheText) {
  const struct {
    std::string entry;
    int record;          // record shown
    bool linkFound;      // whether the key matches a link line
  } cases[] = {
      {"7", 7, true}, {"007", 7, true}, {" 7", 7, true}, {"07", 7, true},
      {"5", 5, true}, {"4.6", 5, false}, {"1e1", 10, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE("entry \"" + test.entry + "\"");
    writeNumberedClues(10);
    writeLinks({"0010101005", "0020202007", "0100101010"});
    writeFile("001.ans", roomPicture(1, 1));
    writeFile("002.ans", roomPicture(2, 2));
    writeFile("010.ans", roomPicture(1, 1));
    restart();
    // The n declines the edit, leaving the chosen clue and its link result on the screen.
    runEdit(test.entry + "\rn\r");
    expectClueShown(test.record);
    if (test.linkFound) {
      EXPECT_TRUE(charsAre(ctx.console, 18, 71, "Clue# " + std::string(test.record == 7 ? "007" : "005")));
    } else {
      EXPECT_TRUE(charsAre(ctx.console, 15, 43, "Could not find a matching record"));
    }
  }
}

TEST_F(ClueEditTest, QuestionsTakeTheirAnswersAndRepeatOnOthers) {
  const struct {
    std::string editAnswers;
    std::string saveAnswers;  // only asked when the lines were edited
    bool linesEdited;
    bool saved;
  } cases[] = {
      {"\r", "", false, false},          // Edit: empty is No
      {"N\r", "", false, false},
      {"n\r", "", false, false},
      {"x\rq\rn\r", "", false, false},   // other answers ask again
      {"y\r", "N\r", true, false},       // SAVE: N leaves the file untouched
      {"Y\r", "n\r", true, false},
      {"y\r", "\r", true, true},         // SAVE: empty is Yes
      {"y\r", "y\r", true, true},
      {"5\ry\r", "z\r?\rY\r", true, true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE("answers \"" + test.editAnswers + "\" then \"" + test.saveAnswers + "\"");
    const std::string before = writeNumberedClues(2);
    writeLinks({});
    restart();
    runEdit("2\r" + test.editAnswers + (test.linesEdited ? "New\r\r\r\r" + test.saveAnswers : ""));
    EXPECT_EQ(charsAre(ctx.console, 21, 5, "SAVE this record <Y/n> "), test.linesEdited);
    scrolls::ClueRecord expected = numberedClue(2);
    if (test.saved) expected.line1 = scrolls::fitClueLine("New");
    // A record is 4 x 40 = 160 bytes, so the first 160 are clue 1, which must survive in each
    // case.
    EXPECT_EQ(readFile("clue.dat"), before.substr(0, 160) + scrolls::encodeClue(expected));
  }
}

// Only /D or /d alone deletes; /Dx is ordinary text. Leading blanks are kept when text follows
// them, a backspace removes the b of ab before c is typed, and 45 characters are cut to 40.
TEST_F(ClueEditTest, LineRulesKeepBlankOrReplace) {
  const std::string old = numberedClue(2).line1;
  const struct {
    std::string keys;      // typed at line 1
    std::string expected;  // line 1 as saved
  } cases[] = {
      {"\r", old},
      {"   \r", old},                         // blanks only keep the line
      {"/D\r", std::string(40, ' ')},
      {"/d\r", std::string(40, ' ')},
      {"/Dx\r", scrolls::fitClueLine("/Dx")},
      {"Replaced\r", scrolls::fitClueLine("Replaced")},
      {" lead\r", scrolls::fitClueLine(" lead")},
      {"ab\bc\r", scrolls::fitClueLine("ac")},
      {std::string(45, 'w') + "\r", std::string(40, 'w')},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE("typed \"" + test.keys + "\"");
    const std::string before = writeNumberedClues(3);
    writeLinks({});
    restart();
    runEdit("2\ry\r" + test.keys + "\r\r\r\r");
    scrolls::ClueRecord expected = numberedClue(2);
    expected.line1 = test.expected;
    // Clue 2 takes bytes 160 to 319; the clues before and behind it must be unchanged.
    EXPECT_EQ(readFile("clue.dat"), before.substr(0, 160) + scrolls::encodeClue(expected) + before.substr(320));
    EXPECT_TRUE(cellsAre(ctx.console, 16, 1, test.expected, brownYellow));
    EXPECT_TRUE(cellsAre(ctx.console, 17, 1, numberedClue(2).line2, brownYellow));
    EXPECT_TRUE(cellsAre(ctx.console, 21, 5, "SAVE this record <Y/n> ", 12));
    // The question fills columns 5 to 27, so its one-cell answer field is at 28 and the rest of
    // the left half stays blank.
    EXPECT_TRUE(cellsAre(ctx.console, 21, 28, " ", 15 + 3 * 16));
    EXPECT_TRUE(blockIs(ctx.console, 21, 29, 21, 40, ' ', 7));
    EXPECT_TRUE(cellsAre(ctx.console, 23, 1, "/D", 9));
    EXPECT_TRUE(cellsAre(ctx.console, 23, 3, " - DELETE line        <", 8));
    EXPECT_TRUE(cellsAre(ctx.console, 23, 26, "CR", 9));
    EXPECT_TRUE(cellsAre(ctx.console, 23, 28, "> Skip Line ", 8));
  }
}

}  // namespace
