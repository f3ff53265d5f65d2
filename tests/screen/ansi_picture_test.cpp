// Room pictures drawn into the cells: the column-80 wrap and scrolling, control codes,
// cursor and erase sequences, the colour table, sequences skipped, limits and files.
#include <gtest/gtest.h>

#include <dirent.h>

#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/picture_drawing.h"
#include "screen/picture_file.h"
#include "support/screen_checks.h"

namespace {

using testing_support::blockIs;
using testing_support::cellsAre;
using testing_support::charsAre;

// A std::string, so that adding a literal to it joins the two texts.
const std::string esc = "\x1b";

// Draws on a fresh console whose cursor stands at 1,1, so the expected rows and columns in the
// tests can be written as absolute positions.
console::Console drawn(const std::string& bytes) {
  console::Console c = console::scriptConsole();
  console::drawPictureBytes(c, bytes);
  return c;
}

// Gives the position as "row,column", both counted from 1, so that one comparison covers the two
// and a failure prints both.
std::string cursorOf(const console::Console& c) {
  return std::to_string(console::cursorRow(c)) + "," + std::to_string(console::cursorColumn(c));
}

TEST(AnsiPicture, AColumn80CharacterWrapsAtOnce) {
  console::Console c = drawn(std::string(80, 'x'));
  EXPECT_TRUE(cellsAre(c, 1, 1, std::string(80, 'x'), 7));
  // The cursor is already on row 2 after the 80th character; it does not wait at column 80 for the
  // next one. A following CR LF therefore moves from row 2 to row 3.
  EXPECT_EQ(cursorOf(c), "2,1");

  // So 80 characters and CR LF leave a blank row, as on the PC.
  c = drawn(std::string(80, 'x') + "\r\nab");
  EXPECT_TRUE(blockIs(c, 2, 1, 2, 80, ' ', 7));
  EXPECT_TRUE(cellsAre(c, 3, 1, "ab", 7));
  EXPECT_EQ(cursorOf(c), "3,3");
}

TEST(AnsiPicture, Row25ScrollsInThePicturesColour) {
  console::Console c = console::scriptConsole();
  console::writeText(c, "top");
  console::moveCursor(c, 2, 1);
  console::writeText(c, "second");
  console::moveCursor(c, 25, 1);
  // The 80th z wraps off row 25 and scrolls the screen by one: "top" is lost, "second" moves to
  // row 1 and the z row to 24. The row that comes in is filled with the picture's current colour,
  // not with 7. A colour is background times 16 plus foreground, so blue (1) under grey (7) is
  // 0x17.
  console::drawPictureBytes(c, esc + "[44m" + std::string(80, 'z'));
  EXPECT_TRUE(cellsAre(c, 1, 1, "second", 7));
  EXPECT_TRUE(cellsAre(c, 24, 1, std::string(80, 'z'), 0x17));
  EXPECT_TRUE(blockIs(c, 25, 1, 25, 80, ' ', 0x17));
  EXPECT_EQ(cursorOf(c), "25,1");

  // From the bottom-right cell the one character scrolls at once too.
  c = drawn(esc + "[25;80H" + esc + "[32;41mZ");
  EXPECT_TRUE(cellsAre(c, 24, 80, "Z", 0x42));
  EXPECT_TRUE(blockIs(c, 25, 1, 25, 80, ' ', 0x42));
  EXPECT_EQ(cursorOf(c), "25,1");

  // A line feed on row 25 scrolls the same way.
  c = drawn(esc + "[25;5H" + esc + "[46mq\n");
  EXPECT_TRUE(cellsAre(c, 24, 5, "q", 0x37));
  EXPECT_TRUE(blockIs(c, 25, 1, 25, 80, ' ', 0x37));
  // The q moved the cursor to column 6, and a line feed keeps the column even when it scrolls.
  EXPECT_EQ(cursorOf(c), "25,6");
}

TEST(AnsiPicture, WrapCanBeTurnedOffAndOn) {
  for (const char* marker : {"?", "="}) {
    // The a's fill columns 1 to 79. Without wrap the cursor stays at column 80, so b, c and d
    // overwrite each other there and only d remains. Both private markers, ? and =, switch the
    // wrap.
    console::Console c = drawn(esc + "[" + marker + "7l" + std::string(79, 'a') + "bcd");
    EXPECT_TRUE(cellsAre(c, 1, 79, "ad", 7)) << marker;
    EXPECT_TRUE(blockIs(c, 2, 1, 2, 80, ' ', 7)) << marker;
    EXPECT_EQ(cursorOf(c), "1,80") << marker;
  }
  // The x leaves the cursor at column 80. Turning the wrap on does not move it, so y replaces x,
  // and only then does the wrap take z to row 2.
  console::Console c = drawn(esc + "[?7l" + esc + "[1;80Hx" + esc + "[?7hyz");
  EXPECT_TRUE(cellsAre(c, 1, 80, "y", 7));
  EXPECT_TRUE(cellsAre(c, 2, 1, "z", 7));
  // A tab at column 80 without wrap ends there instead of looping.
  c = drawn(esc + "[?7l" + esc + "[1;78H\tk");
  EXPECT_TRUE(cellsAre(c, 1, 78, "  k", 7));
}

TEST(AnsiPicture, ControlCodes) {
  // Tab stops are at columns 1, 9, 17 and so on, and a tab moves at least one column: from 8 to 9,
  // but from 9 to 17. The glyph case gives its length of 5 explicitly because its text holds a
  // NUL, at which a plain literal would be cut short.
  struct Case { const char* name; std::string bytes; int row; int column; std::string text; std::string cursor; } cases[] = {
      {"LF keeps the column", "ab\ncd", 2, 3, "cd", "2,5"},
      {"CR goes to column 1", "abc\rX", 1, 1, "Xbc", "1,2"},
      {"BS erases nothing", "abc\b\bX", 1, 1, "aXc", "1,3"},
      {"BS stops at column 1", "\b\bX", 1, 1, "X", "1,2"},
      {"TAB to column 9", "a\tb", 1, 1, "a       b", "1,10"},
      {"TAB from column 8", "1234567\tb", 1, 1, "1234567 b", "1,10"},
      {"TAB from column 9", "12345678\tb", 1, 9, "        b", "1,18"},
      {"other codes are glyphs", std::string("\x01\x1f\x7f\x00\xf7", 5), 1, 1, std::string("\x01\x1f\x7f\x00\xf7", 5), "1,6"},
  };
  for (const Case& k : cases) {
    const console::Console c = drawn(k.bytes);
    EXPECT_TRUE(charsAre(c, k.row, k.column, k.text)) << k.name;
    EXPECT_EQ(cursorOf(c), k.cursor) << k.name;
  }
  // The literal is split because b is a hex digit and would otherwise become part of the \x07
  // escape. BEL takes no cell and leaves one entry in the tone log.
  console::Console c = drawn("a\x07" "b");
  EXPECT_TRUE(charsAre(c, 1, 1, "ab"));
  ASSERT_EQ(c.toneLog.size(), 1u);
  EXPECT_EQ(c.toneLog[0].hertz, 0);
}

TEST(AnsiPicture, CtrlZEndsThePictureBeforeItsSauceRecord) {
  // If drawing went on past the SUB, the title would appear after ab, and the erase sequence would
  // clear the screen and send the cursor to 1,1.
  const console::Console c = drawn("ab\x1a" "SAUCE00 title" + esc + "[2J");
  EXPECT_TRUE(cellsAre(c, 1, 1, "ab ", 7));
  EXPECT_TRUE(blockIs(c, 2, 1, 25, 80, ' ', 7));
  EXPECT_EQ(cursorOf(c), "1,3");
}

TEST(AnsiPicture, CursorSequencesStopAtTheEdges) {
  // The sequences are written without their ESC, which the loop below adds. A missing or zero
  // parameter counts as 1: ESC[0C moves one column, and ESC[;5H goes to row 1. Moves past an edge
  // stop at it, as ESC[99C does at column 80.
  struct Case { std::string bytes; std::string cursor; } cases[] = {
      {"[5A", "1,1"},          {"[30B", "25,1"},       {"[99C", "1,80"},        {"[D", "1,1"},
      {"[10;10H[A", "9,10"},   {"[10;10H[3B", "13,10"}, {"[10;10H[0C", "10,11"}, {"[10;10H[3D", "10,7"},
      {"[10;10H[H", "1,1"},    {"[7H", "7,1"},         {"[;5H", "1,5"},         {"[0;0H", "1,1"},
      {"[99;99f", "25,80"},    {"[25;80H[B[C", "25,80"}, {"[12;34f", "12,34"},
  };
  for (const Case& k : cases) {
    std::string bytes = k.bytes;
    // Inserting the ESC pushes the bracket from at to at + 1, so the search goes on from at + 2.
    // Starting any earlier would find the same bracket again and never end.
    for (size_t at = bytes.find('['); at != std::string::npos; at = bytes.find('[', at + 2)) bytes.insert(at, esc);
    EXPECT_EQ(cursorOf(drawn(bytes)), k.cursor) << k.bytes;
  }
}

TEST(AnsiPicture, SaveAndRestoreOnePosition) {
  // A restore with nothing saved goes to 1,1.
  EXPECT_EQ(cursorOf(drawn(esc + "[9;9H" + esc + "[u")), "1,1");
  EXPECT_EQ(cursorOf(drawn(esc + "[5;6H" + esc + "[s" + esc + "[20;70H" + esc + "[u")), "5,6");
  // There is one saved position, not a stack: the second save replaces 5,6 with 7,7.
  EXPECT_EQ(cursorOf(drawn(esc + "[5;6H" + esc + "[s" + esc + "[7;7H" + esc + "[s" + esc + "[H" + esc + "[u")), "7,7");
}

TEST(AnsiPicture, ColourTable) {
  // Bold adds 8 to the foreground and blink adds 0x80. The sequences number red 1 and blue 4 while
  // the colour byte has them the other way round, so 31 gives 4 and 34 gives 1. For 1;33;43 the
  // foreground is 6 + 8 = 14 and the background 6, so 6 * 16 + 14 = 110. Code 7 sets black on grey
  // instead of swapping: 1;32;47;7 gives 0x78, where a swap would give 0x2f.
  struct Case { const char* params; int colour; } cases[] = {
      {"", 0x07},       {"0", 0x07},          {"1", 0x0f},         {"4", 0x01},          {"5", 0x87},
      {"7", 0x70},      {"1;5;7", 0xf8},      {"8", 0x00},         {"1;5;34;8", 0x88},   {"1;33;43", 110},
      {"31", 0x04},     {"32", 0x02},         {"33", 0x06},        {"34", 0x01},         {"35", 0x05},
      {"36", 0x03},     {"37", 0x07},         {"30;47", 0x70},     {"41", 0x47},         {"44", 0x17},
      {"1;22", 0x07},   {"5;25", 0x07},       {"1;31;44;39;49", 0x0f}, {"1;44;0", 0x07}, {"99;3;38;48", 0x07},
      {"1;36;4", 0x09}, {"1;32;47;7", 0x78},  {"00001;0033", 0x0e},
  };
  for (const Case& k : cases) {
    const console::Console c = drawn(esc + "[" + k.params + "mX");
    EXPECT_EQ(console::cellColour(c, 1, 1), k.colour) << "ESC[" << k.params << "m";
  }
  // The colour lasts to the end of the picture; each picture starts again from 7 on 0.
  console::Console c = drawn(esc + "[1;33;43mA\r\nB");
  EXPECT_TRUE(cellsAre(c, 2, 1, "B", 110));
  // The second picture continues at the cursor the first one left, 2,2, but not in its colour.
  console::drawPictureBytes(c, "C");
  EXPECT_TRUE(cellsAre(c, 2, 2, "C", 7));
}

TEST(AnsiPicture, ThePictureLeavesTheConsoleColoursAlone) {
  console::Console c = console::scriptConsole();
  console::setColour(c, 10, 1);
  console::moveCursor(c, 5, 10);
  // The picture ignores the console's 10 on 1 and starts in grey on black, so a is 0x07. Only the
  // cursor is shared: drawing begins at 5,10 and leaves it at 5,12.
  console::drawPictureBytes(c, "a" + esc + "[31;46mb");
  EXPECT_TRUE(cellsAre(c, 5, 10, "a", 0x07));
  EXPECT_TRUE(cellsAre(c, 5, 11, "b", 0x34));
  // The console's own colour is still 10 on 1 after the picture, which is 0x1a.
  console::writeText(c, "c");
  EXPECT_TRUE(cellsAre(c, 5, 12, "c", 0x1a));
}

TEST(AnsiPicture, EraseInThePicturesColour) {
  console::Console c = console::scriptConsole();
  // Every cell is filled first, so that one missed by the erase would show up as a red #.
  for (int row = 1; row <= 25; ++row) console::putText(c, std::string(80, '#'), row, 1, 0x0c);
  console::moveCursor(c, 9, 9);
  console::drawPictureBytes(c, esc + "[44m" + esc + "[2J");
  EXPECT_TRUE(blockIs(c, 1, 1, 25, 80, ' ', 0x17));
  EXPECT_EQ(cursorOf(c), "1,1");
  for (const char* param : {"", "0", "1"}) {
    // After six letters the cursor is at column 7, and four back is column 3. All three
    // parameters, 1 included, erase from the cursor to the end of the row, so ab stays. The cursor
    // does not move.
    c = drawn(std::string("abcdef") + esc + "[4D" + esc + "[41m" + esc + "[" + param + "K");
    EXPECT_TRUE(cellsAre(c, 1, 1, "ab", 7)) << param;
    EXPECT_TRUE(blockIs(c, 1, 3, 1, 80, ' ', 0x47)) << param;
    EXPECT_EQ(cursorOf(c), "1,3") << param;
  }
}

TEST(AnsiPicture, OtherSequencesAreSkippedWhole) {
  // What follows a skipped sequence must land directly after the a. With two ESCs the first is
  // dropped and the second starts ESC[C, which leaves a gap of one column. In the CR case the
  // return is still carried out, so b replaces a. In the last case the byte that breaks the
  // sequence is drawn, and the unfinished 1;3 changes no colour.
  struct Case { std::string bytes; std::string text; } cases[] = {
      {"a" + esc + "[?25lb", "ab"},
      {"a" + esc + "[1;2 qb", "ab"},           // with an intermediate
      {"a" + esc + "[>5xb", "ab"},
      {"a" + esc + "[12:3mb", "ab"},           // a colon sends the sequence to be ignored
      {"a" + esc + "[5;5!Hb", "ab"},           // a known final after an intermediate is not known
      {"a" + esc + "Mb", "aMb"},               // a lone ESC is dropped, the byte after it drawn
      {"a" + esc + "(0b", "a(0b"},
      {"a" + esc + esc + "[Cb", "a b"},
      {"a" + esc + "[1\rb", "b"},              // a control code ends the sequence unfinished
      {"a" + esc + "[1;3" + "\xb0" "b", "a\xb0" "b"},
  };
  for (const Case& k : cases) {
    const console::Console c = drawn(k.bytes);
    EXPECT_TRUE(cellsAre(c, 1, 1, k.text, 7)) << k.bytes.substr(1);
    // The rest of the screen must stay blank in colour 7, so that a skipped sequence cannot have
    // drawn something further on.
    EXPECT_TRUE(blockIs(c, 1, static_cast<int>(k.text.size()) + 1, 25, 80, ' ', 7)) << k.bytes.substr(1);
  }
}

TEST(AnsiPicture, HugeParametersAreCapped) {
  EXPECT_EQ(cursorOf(drawn(esc + "[99999999999999999999999B")), "25,1");
  // 4294967297 is 2^32 + 1. In wrapping 32-bit arithmetic it would become 1 and send the cursor to
  // 1,1 instead of the far corner.
  EXPECT_EQ(cursorOf(drawn(esc + "[4294967297;4294967297H")), "25,80");
  // Read as a signed 32-bit number this would be -1, and moving left by it would move right.
  EXPECT_EQ(cursorOf(drawn(esc + "[10;10H" + esc + "[4294967295D")), "10,1");
  EXPECT_EQ(console::cellColour(drawn(esc + "[4294967329mX"), 1, 1), 7);  // 2^32 + 33 is not 33
  // The seventeenth parameter on is dropped.
  std::string many = esc + "[";
  for (int i = 0; i < 16; ++i) many += "1;";
  // The sixteen 1s use up the parameters, so the 44 is dropped. The result is bright white on
  // black, 0x0f, where a blue background would give 0x1f.
  EXPECT_EQ(console::cellColour(drawn(many + "44mX"), 1, 1), 0x0f);
  // Empty parameters count towards the limit as well. Each one is a reset, so the colour stays 7
  // and the 44 far behind them has no effect.
  EXPECT_EQ(console::cellColour(drawn(esc + "[" + std::string(5000, ';') + "44mX"), 1, 1), 0x07);
}

TEST(AnsiPicture, APictureEndingInsideASequenceDropsIt) {
  // The tails stop after the ESC, after the bracket, among the parameters, after a private marker
  // and after an intermediate.
  for (const std::string& tail : {esc, esc + "[", esc + "[1;3", esc + "[?7", esc + "[1 "}) {
    console::Console c = drawn("ab" + tail);
    EXPECT_TRUE(cellsAre(c, 1, 1, "ab ", 7));
    EXPECT_EQ(cursorOf(c), "1,3");
    // If ESC[1;3 were still pending, the m would complete it as a colour change and vanish instead
    // of being drawn.
    console::drawPictureBytes(c, "mc");  // the next picture starts afresh
    EXPECT_TRUE(cellsAre(c, 1, 3, "mc", 7));
  }
}

TEST(AnsiPicture, RandomBytesKeepTheCursorOnTheScreen) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 50; ++round) {
    std::string bytes(4096, '\0');
    for (char& ch : bytes) {
      // ESC, the bracket and the semicolon each get an eighth of the draws, besides turning up
      // among the random bytes. Evenly random bytes would seldom form a sequence.
      const unsigned pick = random() % 8;
      ch = static_cast<char>(pick == 0 ? 0x1b : pick == 1 ? '[' : pick == 2 ? ';' : random() % 256);
    }
    console::Console c = console::scriptConsole();
    console::drawPictureBytes(c, bytes);
    EXPECT_GE(console::cursorRow(c), 1);
    EXPECT_LE(console::cursorRow(c), 25);
    EXPECT_GE(console::cursorColumn(c), 1);
    EXPECT_LE(console::cursorColumn(c), 80);
    EXPECT_LE(c.toneLog.size(), 16u);
  }
}

// Fed one byte at a time, every sequence is split across pieces and read by the state
// table alone; whole, most are read in one go. Both must draw the same screen.
console::Console drawnInPieces(const std::string& bytes, size_t pieceSize) {
  console::Console c = console::scriptConsole();
  screen::PictureState picture = screen::beginPicture(c.screen);
  // The state carries an unfinished sequence from one piece to the next, so the same object must
  // be used for every piece, between beginPicture and endPicture. The last piece may be shorter,
  // as substr stops at the end.
  for (size_t at = 0; at < bytes.size(); at += pieceSize) screen::feedPictureBytes(c.screen, picture, std::string_view(bytes).substr(at, pieceSize));
  screen::endPicture(c.screen, picture);
  return c;
}

// Random pictures from three alphabets of single bytes and whole sequences: sequences of
// every kind, byte by byte; long runs of characters, the rare glyphs below 0x1C among them,
// which are drawn eight at a time when whole; and line feeds with cursor moves up, erases
// and wrap changes, which scroll the rows (a ring while bytes are drawn) and draw over
// scrolled ones.
TEST(AnsiPicture, PiecesDrawTheSameAsTheWhole) {
  using namespace std::string_literals;
  const auto singleBytes = [](const std::string& bytes) {
    std::vector<std::string> entries;
    for (const char ch : bytes) entries.emplace_back(1, ch);
    return entries;
  };
  // The list is taken by value, so whole sequences can be appended to a temporary and the result
  // returned.
  const auto with = [](std::vector<std::string> entries, std::initializer_list<std::string> more) {
    entries.insert(entries.end(), more);
    return entries;
  };
  // A byte written several times in an alphabet is drawn that much more often. The s suffix keeps
  // the NUL in the second alphabet, where a plain literal would end. The first one holds the SUB
  // byte, so its pictures can end partway, and pieces fed after that must add nothing.
  const struct { const char* name; std::vector<std::string> entries; } cases[] = {
      {"sequences", singleBytes("\x1b\x1b\x1b[[[;;;0123456789?=<> !/:mHfJKABCDsuhl7\r\n\t\b\x07xy\xf7\x1a"s)},
      {"runs of characters", with(singleBytes("abcdefghijklmnopqrstuvwxyz \xb0\xdb\xf7\xff\x01\x0b\x0c\x1c\x19\x7f\x00\r\n"s),
                                  {"\x1b[1;33m", "\x1b[5C"})},
      {"scrolling", with(singleBytes("\n\n\n\n\n\r\r\tabcdefgh"s),
                         {"\x1b[3A", "\x1b[A", "\x1b[K", "\x1b[44m", "\x1b[?7l", "\x1b[?7h", "\x1b[s", "\x1b[u", "\x1b[25;70H"})},
  };
  std::mt19937 random(777);
  for (const auto& k : cases) {
    for (int round = 0; round < 300; ++round) {
      std::string bytes;
      // The length is chosen once, from 200 to 599 bytes. Entries are added whole, so a picture
      // can run a few bytes over it.
      for (size_t count = 200 + random() % 400; bytes.size() < count;) bytes += k.entries[random() % k.entries.size()];
      const console::Console whole = drawn(bytes);
      // Pieces of 1 split every sequence, while 2 and 7 split them at changing places. None of
      // these holds the eight characters needed for a run drawn in one go.
      for (const size_t piece : {size_t{1}, size_t{2}, size_t{7}}) {
        const console::Console pieces = drawnInPieces(bytes, piece);
        ASSERT_EQ(screen::dumpScreen(pieces.screen), screen::dumpScreen(whole.screen))
            << k.name << ", round " << round << ", pieces of " << piece;
      }
    }
  }
}

// Fixture for the tests that write picture files under relative names and then draw them by name.
class PictureFiles : public testing_support::InScratchDir {};

TEST_F(PictureFiles, AFileIsDrawnFromTheCursorInAnyCaseOfItsName) {
  // The name on disk is in capitals and is asked for in small letters below.
  testing_support::writeFile("007.ANS", esc + "[1;33;43m\xf7");
  console::Console c = console::scriptConsole();
  console::moveCursor(c, 3, 4);
  EXPECT_TRUE(console::drawPictureFile(c, "007.ans"));
  EXPECT_TRUE(cellsAre(c, 3, 4, "\xf7", 110));
}

TEST_F(PictureFiles, AMissingOrUnsafeNameDrawsAComplaintOnly) {
  // This file exists, so the refusal of its name is not simply the result of a missing file.
  testing_support::writeFile("../outside.ans", "secret");
  for (const char* name : {"042.ans", "../outside.ans", ""}) {
    console::Console c = console::scriptConsole();
    console::setColour(c, 10, 0);
    console::moveCursor(c, 24, 1);
    EXPECT_FALSE(console::drawPictureFile(c, name)) << name;
    const std::string complaint = std::string("Picture not found: ") + name;
    // The complaint is written at the cursor in the console's own colour, 10, and moves on to the
    // next row: from 24 to 25, which does not scroll.
    EXPECT_TRUE(cellsAre(c, 24, 1, complaint, 10)) << name;
    EXPECT_TRUE(blockIs(c, 1, 1, 23, 80, ' ', 7)) << name;
    EXPECT_EQ(cursorOf(c), "25,1") << name;
  }
  // The file lies one level above the working directory, so the test removes it itself.
  std::remove("../outside.ans");
}

TEST_F(PictureFiles, AHugePictureIsCutOffWithANote) {
  std::string big(static_cast<size_t>(screen::pictureSizeLimit) + 100000, 'x');
  big.back() = 'y';
  testing_support::writeFile("big.ans", big);
  console::Console c = console::scriptConsole();
  // A picture that was cut off still counts as drawn and returns true.
  EXPECT_TRUE(console::drawPictureFile(c, "big.ans"));
  bool noted = false;
  // The note is looked for on every row, as this test only needs it to be shown; the next one
  // fixes its place.
  for (int row = 1; row <= 25; ++row) {
    if (testing_support::rowBytes(c, row).find("is cut off: only its first 4 MB are shown") != std::string::npos) noted = true;
  }
  EXPECT_TRUE(noted) << screen::dumpScreen(c.screen);
}

// A cut-off picture that has scrolled leaves the cursor on row 25: the note must not scroll
// it once more, or every mark of the scanned rows would be read one row too high.
TEST_F(PictureFiles, TheCutOffNoteLeavesThePictureInPlace) {
  std::string big;
  // The loop stops at the first size above the limit, so the file is too long by less than one
  // line.
  for (int line = 0; big.size() <= static_cast<size_t>(screen::pictureSizeLimit); ++line) {
    big += "line " + std::to_string(line) + "\r\n";
  }
  testing_support::writeFile("big.ans", big);
  console::Console shown = console::scriptConsole();
  // Draws exactly the bytes that fit within the limit, which is what the cut-off file must show.
  console::drawPictureBytes(shown, std::string_view(big).substr(0, static_cast<size_t>(screen::pictureSizeLimit)));
  console::Console c = console::scriptConsole();
  console::setColour(c, 10, 0);
  EXPECT_TRUE(console::drawPictureFile(c, "big.ans"));
  // Row 25 is left out because the note is written there.
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(testing_support::rowBytes(c, row), testing_support::rowBytes(shown, row)) << "row " << row;
  }
  EXPECT_TRUE(cellsAre(c, 25, 1, "Picture big.ans is cut off: only its first 4 MB are shown.", 10));
  // The note must also put the cursor back where the picture left it.
  EXPECT_EQ(cursorOf(c), cursorOf(shown));

  // A picture of exactly the limit, or with only its end-of-file mark and record behind it,
  // is shown whole: no note.
  const std::string whole = big.substr(0, static_cast<size_t>(screen::pictureSizeLimit));
  // With the second tail the file is longer than the limit, but its first byte past the limit is
  // the SUB, so nothing to be drawn is lost.
  for (const std::string& tail : {std::string(), std::string("\x1a" "SAUCE00")}) {
    testing_support::writeFile("full.ans", whole + tail);
    c = console::scriptConsole();
    EXPECT_TRUE(console::drawPictureFile(c, "full.ans"));
    EXPECT_EQ(screen::dumpScreen(c.screen), screen::dumpScreen(shown.screen)) << tail.size();
  }
}

TEST(AnsiPictureCorpus, EveryRealPictureDrawsWithoutFault) {
  const std::string dir = VORLANE_CORPUS_DIR;
  DIR* listing = ::opendir(dir.c_str());
  // A machine without the corpus skips the test instead of failing it.
  if (listing == nullptr) GTEST_SKIP() << "no picture corpus at " << dir;
  int drawnCount = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    // The length is checked first because size() - 4 would wrap round for a shorter name and make
    // substr throw. Only the small-letter ending counts.
    if (name.size() < 4 || name.substr(name.size() - 4) != ".ans") continue;
    const std::string bytes = testing_support::readFile(dir + "/" + name);
    console::Console c = console::scriptConsole();
    console::drawPictureBytes(c, bytes);
    EXPECT_GE(console::cursorRow(c), 1) << name;
    EXPECT_LE(console::cursorRow(c), 25) << name;
    EXPECT_GE(console::cursorColumn(c), 1) << name;
    EXPECT_LE(console::cursorColumn(c), 80) << name;
    bool anything = false;
    for (int row = 1; row <= 25 && !anything; ++row) {
      for (int column = 1; column <= 80; ++column) {
        // A blank in another colour counts as drawn, since a picture may consist of coloured
        // spaces.
        if (console::cellChar(c, row, column) != ' ' || console::cellColour(c, row, column) != 7) anything = true;
      }
    }
    EXPECT_TRUE(anything) << name << " drew nothing";
    // Real pictures must come out the same byte by byte as in one go, like the random ones above.
    EXPECT_EQ(screen::dumpScreen(drawnInPieces(bytes, 1).screen), screen::dumpScreen(c.screen)) << name;
    ++drawnCount;
  }
  ::closedir(listing);
  // The count is exact, so adding a picture to the corpus or removing one means changing this
  // number.
  EXPECT_EQ(drawnCount, 28);
}

}  // namespace
