// What a picture's drawing reports beside the cells: the complete sequences the display
// skipped, and for a file whether it was drawn, why not, and whether it was cut off.
#include <gtest/gtest.h>

#include <cerrno>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <filesystem>
#include <string>

#include "console/picture_drawing.h"
#include "screen/ansi_picture.h"
#include "support/screen_checks.h"

namespace {

const std::string esc = "\x1b";

TEST(PictureOutcome, CompleteSequencesTheDisplaySkipsAreCounted) {
  struct Case { std::string bytes; int skipped; } cases[] = {
      {esc + "[2J" + esc + "[1;33;43mx" + esc + "[5;5H" + esc + "[s" + esc + "[u" + esc + "[?7l" + esc + "[K", 0},
      {esc + "[?25l", 1},            // a private mode other than 7
      {esc + "[7h", 1},              // mode 7 without its private marker
      {esc + "[6n", 1},              // a final byte the display has no use for
      {esc + "[!p", 1},              // intermediates
      {esc + "[1:2m", 1},            // a colon: the sequence is read to its end and skipped
      {esc + "[>1m", 1},             // a private marker on SGR
      {esc + "[12", 0},              // cut short by the picture's end: never complete
      {esc + "[1" + "\x01" + "m", 0}, // cut short by a control code, which is then drawn
      {esc + "(B", 0},               // not a control sequence: the ESC alone is dropped
      {esc + "[?25l" + esc + "[6n" + esc + "[?25h", 3},
  };
  for (const Case& k : cases) {
    // In one piece and a byte at a time (the quick path and the table alike).
    screen::Screen screen;
    screen::PictureState whole = screen::beginPicture(screen);
    screen::feedPictureBytes(screen, whole, k.bytes);
    screen::endPicture(screen, whole);
    EXPECT_EQ(whole.skippedSequences, k.skipped) << testing::PrintToString(k.bytes);
    screen::PictureState pieces = screen::beginPicture(screen);
    for (const char ch : k.bytes) screen::feedPictureBytes(screen, pieces, std::string_view(&ch, 1));
    screen::endPicture(screen, pieces);
    EXPECT_EQ(pieces.skippedSequences, k.skipped) << "byte by byte: " << testing::PrintToString(k.bytes);
  }
}

class PictureFileOutcome : public testing_support::InScratchDir {};

TEST_F(PictureFileOutcome, DrawnMissingUnreadableOrCut) {
  testing_support::writeFile("001.ANS", esc + "[6nroom" + esc + "[?25l");
  ASSERT_TRUE(std::filesystem::create_directory("002.ans"));
  testing_support::writeFile("big.ans", std::string(static_cast<size_t>(screen::pictureSizeLimit) + 1, 'x'));
#ifndef _WIN32
  // A pipe under a room's name: shown as not found, as on the PC, but its outcome tells
  // what it is (and it is never waited on).
  ASSERT_EQ(::mkfifo("003.ans", 0600), 0);
#endif
  struct Case { const char* name; bool drawn; int error; bool cutOff; int skipped; } cases[] = {
      {"001.ans", true, 0, false, 2},
      {"000.ans", false, ENOENT, false, 0},
      {"002.ans", false, EISDIR, false, 0},
#ifndef _WIN32
      {"003.ans", false, ENODEV, false, 0},
#endif
      {"../001.ans", false, ENOENT, false, 0},  // not a plain file name
      {"big.ans", true, 0, true, 0},
  };
  for (const Case& k : cases) {
    console::Console c = console::scriptConsole();
    screen::PictureOutcome outcome;
    EXPECT_EQ(console::drawPictureFile(c, k.name, &outcome), k.drawn) << k.name;
    EXPECT_EQ(outcome.drawn, k.drawn) << k.name;
    EXPECT_EQ(outcome.error, k.error) << k.name;
    EXPECT_EQ(outcome.cutOff, k.cutOff) << k.name;
    EXPECT_EQ(outcome.skippedSequences, k.skipped) << k.name;
  }
#ifndef _WIN32
  {
    console::Console pipe = console::scriptConsole();
    console::drawPictureFile(pipe, "003.ans");
    EXPECT_TRUE(testing_support::cellsAre(pipe, 1, 1, "Picture not found: 003.ans", 7));
  }
#endif
  // A path anywhere, as the show command gives it, named as given in the complaint.
  console::Console c = console::scriptConsole();
  screen::PictureOutcome outcome;
  EXPECT_FALSE(console::drawPicturePath(c, "002.ans", "rooms/002.ans", &outcome));
  EXPECT_EQ(outcome.error, EISDIR);
  EXPECT_TRUE(testing_support::cellsAre(c, 1, 1, "Picture not found: rooms/002.ans", 7));
}

}  // namespace
