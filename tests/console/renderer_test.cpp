// The renderer: its bytes are replayed into a small model of a terminal (autowrap off, as
// the program sets it) and the model must then show what the screen holds. The model
// refuses anything the renderer must never send: control bytes other than ESC, CR and LF,
// a line feed that would scroll, bold, and sequences it does not know.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/menus.h"
#include "console/renderer.h"
#include "shell/main_menu.h"
#include "support/screen_checks.h"

namespace {

using console::Cell;
using console::RenderState;
using console::Screen;

// --- the terminal model ------------------------------------------------------------------

struct ModelCell {
  // A code point and not a screen code, since the renderer sends UTF-8. The question marks below
  // match no expected colour, so a cell whose background was never set fails the comparison.
  char32_t glyph = ' ';
  std::string fg = "?";   // SGR form of the colour: "94", "38;2;85;85;255"; "?" never set
  std::string bg = "?";
  bool blink = false;
};

// One model lives through a series of frames, as a real terminal would, because later frames send
// only differences. The faults add up over the frames, while the written cells are those of the
// latest replay.
struct Model {
  std::vector<std::vector<ModelCell>> cells = std::vector<std::vector<ModelCell>>(25, std::vector<ModelCell>(80));
  int row = 1, column = 1;
  std::string fg = "?", bg = "?";
  bool blink = false;
  bool cursorShown = true;
  std::set<std::pair<int, int>> written;  // cells a frame wrote into
  std::vector<std::string> faults;        // what a renderer must never send
};

// Splits at semicolons, with -1 for an empty part. The semicolon added at the end closes the last
// part, so even an empty text gives one value and p[0] can be read without a check. For example,
// 10;33 gives 10 and 33.
std::vector<int> parameters(const std::string& text) {
  std::vector<int> values;
  std::string part;
  for (const char ch : text + ";") {
    if (ch == ';') {
      values.push_back(part.empty() ? -1 : std::stoi(part));
      part.clear();
    } else {
      part += ch;
    }
  }
  return values;
}

// The codes apply from left to right, so in 0;40 the reset comes first and the black background
// survives it. A missing code counts as 0.
void applySgr(Model& m, const std::vector<int>& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i] < 0 ? 0 : p[i];
    if (v == 0) {
      // The word default equals none of the expected colours, so text written after a reset fails
      // the comparison until a colour is set again.
      m.fg = "default", m.bg = "default", m.blink = false;
    } else if (v == 5) {
      m.blink = true;
    } else if (v == 25) {
      m.blink = false;
    } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
      m.fg = std::to_string(v);
    } else if (v >= 40 && v <= 47) {
      m.bg = std::to_string(v);
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      const std::string rgb = std::to_string(p[i + 2]) + ";" + std::to_string(p[i + 3]) + ";" + std::to_string(p[i + 4]);
      (v == 38 ? m.fg : m.bg) = std::to_string(v) + ";2;" + rgb;
      // Steps over the 2 and the three channels. Otherwise the last channel of 38;2;170;85;0 would
      // be taken for a reset.
      i += 4;
    } else {
      // Bold, which is 1, ends up here, and so do the bright backgrounds from 100 up.
      m.faults.push_back("SGR " + std::to_string(v));
    }
  }
}

void controlSequence(Model& m, const std::string& params, char final) {
  // This has to come before the parameters are split: std::stoi would throw on the question mark.
  if (params == "?25" && (final == 'h' || final == 'l')) {
    m.cursorShown = final == 'h';
    return;
  }
  const std::vector<int> p = parameters(params);
  // For the moves a missing count and a count of 0 both mean 1, so ESC [ C goes one column to the
  // right.
  const int n = p[0] < 1 ? 1 : p[0];
  switch (final) {
    case 'H': m.row = n, m.column = p.size() > 1 && p[1] > 0 ? p[1] : 1; break;  // CUP
    case 'G': m.column = n; break;                                              // CHA
    case 'C': m.column += n; break;                                             // CUF
    case 'D': m.column -= n; break;                                             // CUB
    case 'A': m.row -= n; break;                                                // CUU
    case 'B': m.row += n; break;                                                // CUD
    case 'm': applySgr(m, p); break;                                            // SGR
    case 'J':                                                                   // ED 2
      if (p[0] != 2) m.faults.push_back("ED " + params);
      // The erased cells take the background set at that moment and the cursor stays where it is,
      // so the renderer has to choose black before it clears.
      for (auto& line : m.cells) line.assign(80, ModelCell{' ', m.fg, m.bg, false});
      break;
    default: m.faults.push_back(std::string("CSI ") + params + final);
  }
  // The moves are not clamped to the edges as a terminal would do; one that leaves the screen is
  // recorded as a fault, so the renderer can't lean on clamping.
  if (m.row < 1 || m.row > 25 || m.column < 1 || m.column > 80) m.faults.push_back("cursor off the screen");
}

void replay(Model& m, const std::string& bytes) {
  // Emptied for each frame, so that a test can ask which cells the last frame alone touched.
  m.written.clear();
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1b) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
        m.faults.push_back("ESC without [");
        return;
      }
      // Parameters run up to the first byte from 0x40 to 0x7e, which is the final byte that names
      // the command.
      size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
      controlSequence(m, bytes.substr(i + 2, end - i - 2), bytes[end]);
      i = end + 1;
    } else if (b == '\r') {
      m.column = 1, ++i;
    } else if (b == '\n') {
      // A line feed goes down one row and keeps the column; going to column 1 takes a carriage
      // return as well.
      if (m.row == 25) m.faults.push_back("line feed on the last row scrolls");
      ++m.row, ++i;
    } else if (b < 0x20 || b == 0x7f) {
      m.faults.push_back("control byte " + std::to_string(b));
      ++i;
    } else {
      // The first byte tells the length of the UTF-8 sequence, and the mask keeps its payload:
      // five bits for two bytes, four for three, three for four. The bytes E2 95 94 give 2, then
      // 0x95, then U+2554.
      size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      char32_t cp = length == 1 ? b : b & (0x3F >> (length - 1));
      for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
      i += length;
      m.cells[m.row - 1][m.column - 1] = ModelCell{cp, m.fg, m.bg, m.blink};
      m.written.insert({m.row, m.column});
      if (m.column < 80) ++m.column;  // autowrap off: the last column is overwritten in place
    }
  }
}

// --- expectations ------------------------------------------------------------------------

std::string fgSgr(int fg) { return std::to_string((fg < 8 ? 30 : 90) + std::string("04261537")[fg & 7] - '0'); }
// The string turns the screen's colour order into the SGR order: background 1, blue, picks the 4
// and gives 44. The mask with 7 drops the blinking bit, so the 9 from colour byte 0x9E gives 44
// too. In the foreground, 14 picks the 3 and gives 93.
std::string bgSgr(int bg) { return std::to_string(40 + std::string("04261537")[bg & 7] - '0'); }

// These three codes leave the cell empty on the screen, so neither the foreground nor blinking can
// be seen there. The renderer may leave both as they are, and the comparison must allow for it.
bool isBlank(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; }

// The model shows the screen: every glyph, every background, and the foreground and
// blinking of every cell that is not a blank.
::testing::AssertionResult showsScreen(const Model& m, const Screen& screen) {
  // Faults come first: after a sequence the model doesn't know, its cells prove nothing.
  if (!m.faults.empty()) return ::testing::AssertionFailure() << "renderer sent: " << m.faults.front();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell& cell = console::cellAt(screen, row, column);
      const ModelCell& shown = m.cells[row - 1][column - 1];
      const bool blank = isBlank(cell.ch);
      const bool same = shown.glyph == console::glyphCodePoint(cell.ch) && shown.bg == bgSgr(cell.colour >> 4) &&
                        (blank || (shown.fg == fgSgr(cell.colour & 15) && shown.blink == ((cell.colour & 128) != 0)));
      if (!same) {
        return ::testing::AssertionFailure() << "cell " << row << "," << column << " shows U+" << std::hex
                                             << static_cast<long>(shown.glyph) << std::dec << " " << shown.fg << "/"
                                             << shown.bg << (shown.blink ? "+5" : "") << ", screen has code "
                                             << static_cast<int>(cell.ch) << " colour " << static_cast<int>(cell.colour)
                                             << "\n" << console::dumpScreen(screen);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The main screen as the main menu shows it, the bar after `downs` presses of Down.
Screen mainMenuScreen(int downs) {
  shell::Context ctx = testing_support::scriptedContext();
  // Only Downs are queued and no Enter, so the loop is still in the menu when the keys run out and
  // the exception ends it.
  for (int i = 0; i < downs; ++i) console::typeKey(ctx.console, console::extendedKey(console::scan::down));
  try {
    shell::runMainLoop(ctx);
  } catch (const console::ScriptExhausted&) {
    // the menu waits for the next key: the screen is as the user sees it now
  }
  return ctx.console.screen;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// --- tests -------------------------------------------------------------------------------

TEST(Renderer, FirstFrameClearsOnBlackAndDrawsTheMainScreen) {
  const Screen screen = mainMenuScreen(0);
  RenderState state;
  Model model;
  const std::string frame = console::renderFrame(state, screen, false);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(frame.rfind("\x1b[?25l\x1b[0;40m\x1b[2J", 0), 0u) << "the frame starts by hiding the cursor and clearing";
  replay(model, frame);
  EXPECT_TRUE(showsScreen(model, screen));
  EXPECT_FALSE(model.cursorShown);
  // Blanks on black are left to the clear: rows 20-23 and 25 are never written.
  for (const auto& [row, column] : model.written) EXPECT_FALSE(row >= 20 && row != 24) << row << "," << column;
  EXPECT_LE(frame.size(), 2869u);
  EXPECT_EQ(frame.find("\x1b[1m"), std::string::npos) << "no bold";
}

TEST(Renderer, BarMoveSendsOnlyTheTwoChangedRows) {
  RenderState state;
  Model model;
  // The first frame brings the render state and the model to the same screen. Only then does the
  // next call have something to compare with and send a difference.
  replay(model, console::renderFrame(state, mainMenuScreen(0), false));
  const Screen moved = mainMenuScreen(1);
  const std::string frame = console::renderFrame(state, moved, false);
  replay(model, frame);
  EXPECT_TRUE(showsScreen(model, moved));
  std::set<int> rows;
  for (const auto& [row, column] : model.written) rows.insert(row);
  EXPECT_EQ(rows, (std::set<int>{10, 11}));
  EXPECT_EQ(model.written.size(), 38u) << "the 19 cells of each of the two bars";
  EXPECT_LE(frame.size(), 80u);
  // Rendering records in the state what was sent, so a second call with the same screen has
  // nothing left to send.
  EXPECT_EQ(console::renderFrame(state, moved, false), "") << "nothing changed, nothing sent";
}

TEST(Renderer, EveryCodeShowsAsItsGlyphWithoutControlBytes) {
  console::Console c = console::scriptConsole();
  for (int code = 0; code < 256; ++code) {
    // Codes fill the screen from the top left, 80 to a row: code 200 goes to row 3, column 41. The
    // code also serves as the colour byte.
    console::putText(c, std::string(1, static_cast<char>(code)), 1 + code / 80, 1 + code % 80,
                     static_cast<uint8_t>(code));  // every colour byte too, blinking included
  }
  RenderState state;
  Model model;
  replay(model, console::renderFrame(state, c.screen, false));
  EXPECT_TRUE(showsScreen(model, c.screen));
}

TEST(Renderer, ColoursAreSentOnlyWhenTheyChange) {
  console::Console c = console::scriptConsole();
  RenderState state;
  Model model;
  replay(model, console::renderFrame(state, c.screen, false));
  console::putText(c, "Hello", 3, 10, 0x1E);       // yellow on blue
  console::putText(c, "world", 3, 16, 0x1E);       // same colours after one unchanged blank
  // Background 1 is still set from the text above, so these blanks need no colour change although
  // their foreground is 4 and not 14.
  console::putText(c, "   ", 5, 10, 0x14);         // blanks: only the background matters
  const std::string frame = console::renderFrame(state, c.screen, false);
  replay(model, frame);
  EXPECT_TRUE(showsScreen(model, c.screen));
  // Counting the letter m counts the colour sequences, because none of the drawn text contains an
  // m.
  EXPECT_EQ(count(frame, "m"), 1u) << "one SGR for row 3, none needed on row 5: " << frame;

  // Two changes three cells apart on a row: sending the three again is cheaper than a move.
  console::putText(c, "Jelly", 3, 10, 0x1E);
  const std::string bridged = console::renderFrame(state, c.screen, false);
  replay(model, bridged);
  EXPECT_TRUE(showsScreen(model, c.screen));
  // Only the H and the o changed. The three letters between them cost three bytes, while the
  // shortest move over them, ESC [3C, costs four. No colour is sent, since the terminal still has
  // the one used for the last text.
  EXPECT_EQ(bridged, "\x1b[3;10HJelly");

  // A blank whose foreground alone changes looks the same: nothing to send.
  console::putText(c, " ", 1, 1, 0x0C);
  EXPECT_EQ(console::renderFrame(state, c.screen, false), "");
  // A blinking blank too.
  console::putText(c, " ", 1, 2, 0x87);
  EXPECT_EQ(console::renderFrame(state, c.screen, false), "");
}

TEST(Renderer, BrightColoursAndBlinkingWithoutBold) {
  console::Console c = console::scriptConsole();
  RenderState state;
  Model model;
  replay(model, console::renderFrame(state, c.screen, false));
  // 0x9E is the blinking bit 0x80, background 1 and foreground 14. The B next to it differs only
  // in the blinking, so code 25 alone goes between them.
  console::putText(c, "A", 1, 1, 0x9E);  // blinking yellow on blue
  console::putText(c, "B", 1, 2, 0x1E);  // steady
  const std::string frame = console::renderFrame(state, c.screen, false);
  replay(model, frame);
  EXPECT_TRUE(showsScreen(model, c.screen));
  EXPECT_NE(frame.find("\x1b[5;93;44mA\x1b[25mB"), std::string::npos) << frame;
}

TEST(Renderer, TrueColourUsesTheVgaPalette) {
  console::Console c = console::scriptConsole();
  console::putText(c, "x", 2, 2, 0x36);  // brown on cyan
  RenderState state;
  state.trueColour = true;
  const std::string frame = console::renderFrame(state, c.screen, false);
  EXPECT_NE(frame.find("\x1b[38;2;170;85;0;48;2;0;170;170mx"), std::string::npos) << frame;
  Model model;
  replay(model, frame);
  // The comparison with the whole screen expects the short colour codes, which this mode doesn't
  // use, so the faults and one cell are checked instead. Index 1,1 is row 2, column 2.
  EXPECT_TRUE(model.faults.empty());
  EXPECT_EQ(model.cells[1][1].fg, "38;2;170;85;0");
}

TEST(Renderer, BottomRightCellNeverScrolls) {
  console::Console c = console::scriptConsole();
  RenderState state;
  Model model;
  replay(model, console::renderFrame(state, c.screen, false));
  // Written from the last column of row 24, the text goes on at the start of row 25, so the frame
  // has to go from one row to the next at the right edge.
  console::putText(c, "ab", 24, 80, 0x1F);   // row 24 column 80, then row 25 column 1
  console::putText(c, "z", 25, 80, 0x4F);
  console::putText(c, "q", 25, 79, 0x4F);
  const std::string frame = console::renderFrame(state, c.screen, false);
  replay(model, frame);
  EXPECT_TRUE(showsScreen(model, c.screen));
}

TEST(Renderer, CursorShownAtTheProgramsCursorOnlyWhenAsked) {
  console::Console c = console::scriptConsole();
  RenderState state;
  Model model;
  replay(model, console::renderFrame(state, c.screen, false));
  console::moveCursor(c, 12, 40);
  console::writeText(c, "Name? ");
  replay(model, console::renderFrame(state, c.screen, true));
  EXPECT_TRUE(showsScreen(model, c.screen));
  EXPECT_TRUE(model.cursorShown);
  EXPECT_EQ(model.row, 12);
  // The prompt has six characters and starts in column 40, so the cursor ends in column 46.
  // Drawing the cells leaves the terminal's cursor elsewhere, and the renderer has to bring it
  // there last.
  EXPECT_EQ(model.column, 46);
  EXPECT_EQ(console::renderFrame(state, c.screen, true), "") << "already there and shown";
  replay(model, console::renderFrame(state, c.screen, false));
  EXPECT_FALSE(model.cursorShown);
}

TEST(Renderer, InvalidatedShadowRedrawsEverything) {
  const Screen screen = mainMenuScreen(2);
  RenderState state;
  // The frame is thrown away, so the state believes in a screen that the model never received.
  // Without the call that follows, the next frame would be empty.
  console::renderFrame(state, screen, false);
  console::invalidateShadow(state);
  Model model;  // a terminal that shows something else entirely
  // No cell starts out right, not even the blanks, so a cell that the new frame neither clears nor
  // writes is noticed.
  for (auto& line : model.cells) line.assign(80, ModelCell{'#', "31", "41", true});
  replay(model, console::renderFrame(state, screen, false));
  EXPECT_TRUE(showsScreen(model, screen));
}

TEST(Renderer, RandomFramesAlwaysLeaveTheTerminalShowingTheScreen) {
  // Many frames of scattered small changes, long runs, scrolls and clears: after each one
  // the model must show the screen exactly, whatever the moves and bridges chosen.
  console::Console c = console::scriptConsole();
  RenderState state;
  Model model;
  // A fixed seed makes the same frames in each run, so a failing frame number can be reproduced.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the lowest eight are dropped
    // before the remainder is taken. The multiplication wraps around, which is well defined for
    // unsigned numbers.
    return (seed >> 8) % range;
  };
  for (int frame = 0; frame < 300; ++frame) {
    const uint32_t changes = 1 + next(12);
    for (uint32_t i = 0; i < changes; ++i) {
      // One kind in 20 scrolls, and kind 1 clears the screen one time in four. The rest write
      // text: up to 60 characters for kinds 1 to 4, up to 4 for the others.
      const uint32_t kind = next(20);
      const int row = 1 + static_cast<int>(next(25));
      const int column = 1 + static_cast<int>(next(80));
      if (kind == 0) {
        console::scrollUp(c.screen, static_cast<uint8_t>(next(256)));
      } else if (kind == 1 && next(4) == 0) {
        console::setColour(c, static_cast<int>(next(32)), static_cast<int>(next(8)));
        console::clearScreen(c);
      } else {
        std::string text(1 + next(kind < 5 ? 60 : 4), ' ');
        // A third of the characters are forced to blanks, and below a quarter of the texts share
        // the colour 0x1E. Purely random bytes would seldom give the blanks and equal neighbours
        // that the renderer's shortcuts depend on.
        for (char& ch : text) ch = static_cast<char>(next(3) == 0 ? ' ' : next(256));
        const uint8_t colour = static_cast<uint8_t>(next(4) == 0 ? 0x1E : next(256));
        console::putText(c, text, row, column, colour);
      }
    }
    const bool showCursor = next(3) == 0;
    if (showCursor) console::moveCursor(c, 1 + static_cast<int>(next(25)), 1 + static_cast<int>(next(80)));
    replay(model, console::renderFrame(state, c.screen, showCursor));
    // An assertion that stops the test, because the model carries its state on and one wrong frame
    // would make the later ones fail too.
    ASSERT_TRUE(showsScreen(model, c.screen)) << "frame " << frame;
    ASSERT_EQ(model.cursorShown, showCursor) << "frame " << frame;
    if (showCursor) {
      ASSERT_EQ(model.row, c.screen.row) << "frame " << frame;
      ASSERT_EQ(model.column, c.screen.column) << "frame " << frame;
    }
  }
}

TEST(CursorMove, ShortestForm) {
  struct MoveCase {
    // A 0 in the starting position means that it is unknown. With both unknown only an absolute
    // move will do; with a known row and an unknown column, a carriage return or a move to a given
    // column still works.
    int fromRow, fromColumn, row, column;
    std::string expected;
  };
  const MoveCase cases[] = {
      {0, 0, 1, 1, "\x1b[H"},         {0, 0, 7, 1, "\x1b[7H"},         {0, 0, 10, 33, "\x1b[10;33H"},
      {5, 10, 5, 11, "\x1b[C"},       {5, 10, 5, 14, "\x1b[4C"},       {5, 10, 5, 1, "\r"},
      {5, 10, 5, 8, "\x1b[8G"},       {5, 0, 6, 1, "\n\r"},            {5, 0, 5, 30, "\x1b[30G"},
      {10, 52, 11, 33, "\n\x1b[33G"}, {3, 4, 3, 4, ""},                {20, 5, 2, 5, "\x1b[18A"},
      {2, 5, 12, 5, "\x1b[10B"},
  };
  // From 10,52 to 11,33, a line feed and ESC [33G take six bytes against eight for ESC [11;33H.
  // From 5,10 to column 8, the absolute column is expected although ESC [2D is just as short.
  for (const MoveCase& m : cases) {
    EXPECT_EQ(console::cursorMove(m.fromRow, m.fromColumn, m.row, m.column), m.expected)
        << m.fromRow << "," << m.fromColumn << " to " << m.row << "," << m.column;
  }
}

}  // namespace
