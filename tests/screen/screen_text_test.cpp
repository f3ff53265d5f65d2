// The screen written out for the show command: plain text, text with colours, and an ANSI
// picture that the picture display draws back into exactly the same cells.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/console.h"
#include "console/picture_drawing.h"
#include "screen/cp437.h"
#include "screen/screen_text.h"

namespace {

using screen::Cell;
using screen::Screen;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    out.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return out;
}

void put(Screen& s, int row, int column, uint8_t ch, uint8_t colour) { screen::cellAt(s, row, column) = Cell{ch, colour}; }

TEST(ScreenText, GlyphsInUtf8WithTheBlanksAtLineEndsDropped) {
  Screen s;
  put(s, 1, 1, 0xC9, 0x1F);  // a frame corner, white on blue
  put(s, 1, 2, 'A', 0x07);
  put(s, 1, 4, 0xF7, 0x6E);
  put(s, 1, 5, 0x00, 0x47);  // codes 0 and 255 show as blanks, and go at a line's end too
  put(s, 1, 6, 0xFF, 0x07);
  put(s, 3, 80, 0x01, 0x07);
  const std::vector<std::string> text = lines(screen::screenText(s));
  ASSERT_EQ(text.size(), 25u);
  EXPECT_EQ(text[0], "\u2554A \u2248");
  EXPECT_EQ(text[1], "");
  EXPECT_EQ(text[2], std::string(79, ' ') + "\u263A");
  for (size_t row = 3; row < 25; ++row) EXPECT_EQ(text[row], "") << row + 1;
}

TEST(ScreenAnsi, ColoursAsSgrEachLineFromNoAttributes) {
  Screen s;
  put(s, 1, 1, 'a', 0x07);
  put(s, 1, 2, 'b', 0x1E);   // yellow on blue: bright as 90-97
  put(s, 1, 3, 'c', 0x1E);
  put(s, 1, 4, 'd', 0xC4);   // red on red, blinking
  put(s, 2, 1, ' ', 0x30);   // a blank on cyan stays, a blank on black at the end goes
  put(s, 2, 2, ' ', 0x0F);
  const std::vector<std::string> text = lines(screen::screenAnsi(s));
  ASSERT_EQ(text.size(), 25u);
  EXPECT_EQ(text[0], "\x1b[0;37;40ma\x1b[0;93;44mbc\x1b[0;5;31;41md\x1b[0m");
  EXPECT_EQ(text[1], "\x1b[0;30;46m \x1b[0m");
  EXPECT_EQ(text[2], "");  // nothing to show, no sequence
}

// Screens that test the picture form's edges: full rows (no line end after them), the last
// row full (written without the wrap that would scroll), blanks in other colours at line
// ends, every colour byte, the codes 0 and 255, and empty rows before and after.
struct AnsCase {
  const char* name;
  std::function<void(Screen&)> fill;
};

const AnsCase ansCases[] = {
    {"empty", [](Screen&) {}},
    {"every colour byte", [](Screen& s) {
       for (int i = 0; i < 256; ++i) put(s, 1 + i / 80, 1 + i % 80, static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(i));
     }},
    {"full rows 1, 24 and 25", [](Screen& s) {
       for (const int row : {1, 24, 25}) {
         for (int column = 1; column <= 80; ++column) put(s, row, column, static_cast<uint8_t>(0xB0 + column % 3), 0x1E);
       }
     }},
    {"the last cell alone", [](Screen& s) { put(s, 25, 80, 'Z', 0x4F); }},
    {"row 25 ending at column 79", [](Screen& s) { put(s, 25, 79, 'y', 0x07); }},
    {"coloured blanks at line ends", [](Screen& s) {
       put(s, 5, 80, ' ', 0x70);
       put(s, 6, 40, ' ', 0x0A);
       put(s, 7, 1, 0x00, 0x07);
       put(s, 7, 2, 0xFF, 0x07);
     }},
    {"a room of marks", [](Screen& s) {
       put(s, 1, 1, 0xF7, 0x6E);
       put(s, 13, 40, 'M', 0x6E);
       put(s, 14, 41, 0xF7, 0xEE);
       put(s, 20, 3, 0xDB, 0x08);
     }},
};

TEST(ScreenAns, DrawnAgainByThePictureDisplayItGivesTheSameCells) {
  for (const AnsCase& k : ansCases) {
    console::Console original = console::headlessConsole();
    k.fill(original.screen);
    const std::string picture = screen::screenAns(original.screen);
    // Onto a screen that holds something else, with the cursor anywhere: the picture
    // clears it first.
    console::Console again = console::headlessConsole();
    console::writeText(again, "left over");
    console::moveCursor(again, 17, 33);
    console::drawPictureBytes(again, picture);
    EXPECT_TRUE(again.screen.cells == original.screen.cells)
        << k.name << "\ndrawn again:\n" << screen::dumpScreen(again.screen) << "original:\n"
        << screen::dumpScreen(original.screen);
    for (size_t at = picture.find('\n'); at != std::string::npos; at = picture.find('\n', at + 1)) {
      ASSERT_TRUE(at > 0 && picture[at - 1] == '\r') << k.name << ": a bare LF at " << at;
    }
  }
}

}  // namespace
