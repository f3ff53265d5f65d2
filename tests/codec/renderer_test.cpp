// The renderer: its bytes are replayed into a small model of a terminal (autowrap off, as
// the program sets it; tests/support/terminal_model.h) and the model must then show what
// the screen holds, in every terminal profile. The model refuses anything the renderer
// must never send: control bytes other than ESC, CR and LF, a line feed that would scroll,
// bold outside the SGR 1 form, and sequences it does not know. Beside the replay, the
// bytes of each profile's forms are checked as they are.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/pick_menu.h"
#include "screen/cp437.h"
#include "shell/main_menu.h"
#include "support/screen_checks.h"
#include "support/terminal_model.h"
#include "codec/renderer.h"

namespace {

using screen::Cell;
using codec::RenderState;
using screen::Screen;
using testing_support::ModelCell;

// --- expectations ------------------------------------------------------------------------

using testing_support::TerminalModel;

// The profile of a terminal type, as the program would choose it.
codec::TerminalProfile profileOf(const char* term, const char* colorTerm = nullptr, const char* blink = nullptr) {
  codec::ProfileInputs in;
  in.term = term;
  in.colorTerm = colorTerm;
  in.blinkVariable = blink;
  return codec::chooseProfile(in).profile;
}

// The profile comes in by value, so the caller's copy is untouched and one profileOf result can
// serve as the base of several variants.
codec::TerminalProfile withRepeat(codec::TerminalProfile profile, bool repeat) {
  profile.repeatCharacter = repeat;
  return profile;
}

codec::TerminalProfile withColours(codec::TerminalProfile profile, codec::ColourForm form) {
  profile.colours = form;
  return profile;
}

// A new state has no frame behind it, so the first renderFrame on it hides the cursor, clears and
// draws everything. Tests that look at changes alone must render once before they make the change.
RenderState stateFor(const codec::TerminalProfile& profile) {
  RenderState state;
  state.profile = profile;
  return state;
}

// Only the record of written cells is emptied. The model's cells, cursor and colours carry over
// from call to call, as a real terminal's do, so frames must be replayed in the order they were
// rendered and none may be left out. Afterwards `written` tells what this one frame touched.
void replay(TerminalModel& m, const std::string& bytes) {
  testing_support::clearWritten(m);
  testing_support::feed(m, bytes);
}

::testing::AssertionResult showsScreen(const TerminalModel& m, const Screen& screen, const RenderState& state) {
  // The state's profile and blink phase go into the comparison because the same screen may rightly
  // look different under them: in the soft form's hidden phase, for example, a blinking character
  // shows as a blank.
  const std::string difference = testing_support::screenDifference(m, screen, state.profile, state.blinkShown);
  if (difference.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << difference;
}

::testing::AssertionResult showsScreen(const TerminalModel& m, const Screen& screen) {
  // Fits tests whose state was never given another profile, since the comparison then uses a
  // default state's profile and blink phase.
  return showsScreen(m, screen, RenderState{});
}

// The main screen as the main menu shows it, the bar after `downs` presses of Down.
Screen mainMenuScreen(int downs) {
  shell::Context ctx = testing_support::scriptedContext();
  // All the keys are queued before the loop starts. The loop reads them one by one and, finding
  // none left, ends through ScriptExhausted instead of returning, so the exception is the normal
  // way out here.
  for (int i = 0; i < downs; ++i) console::typeKey(ctx.console, screen::extendedKey(screen::scan::down));
  try {
    shell::runMainLoop(ctx);
  } catch (const console::ScriptExhausted&) {
    // the menu waits for the next key: the screen is as the user sees it now
  }
  // The screen is returned by value, since the context that holds it ends with this function.
  return ctx.console.screen;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search goes on one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// --- tests -------------------------------------------------------------------------------

TEST(Renderer, FirstFrameClearsOnBlackAndDrawsTheMainScreen) {
  const Screen screen = mainMenuScreen(0);
  RenderState state;
  TerminalModel model;
  const std::string frame = codec::renderFrame(state, screen, false);
  // rfind with position 0 can match only at the very start, so this is a test for a prefix and not
  // for the sequence somewhere in the frame.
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
  TerminalModel model;
  // Gives both the state and the model the menu before the move. The next frame can then be a pure
  // difference, and `written` will hold that difference alone.
  replay(model, codec::renderFrame(state, mainMenuScreen(0), false));
  const Screen moved = mainMenuScreen(1);
  const std::string frame = codec::renderFrame(state, moved, false);
  replay(model, frame);
  EXPECT_TRUE(showsScreen(model, moved));
  std::set<int> rows;
  for (const auto& [row, column] : model.written) rows.insert(row);
  EXPECT_EQ(rows, (std::set<int>{10, 11}));
  EXPECT_EQ(model.written.size(), 38u) << "the 19 cells of each of the two bars";
  EXPECT_LE(frame.size(), 80u);
  // The call before it brought the state up to date, so a repeat with the same screen must give an
  // empty string, without even a cursor or colour sequence.
  EXPECT_EQ(codec::renderFrame(state, moved, false), "") << "nothing changed, nothing sent";
}

TEST(Renderer, EveryCodeShowsAsItsGlyphWithoutControlBytes) {
  console::Console c = console::scriptConsole();
  // 80 codes go on a row: code 0 stands at row 1, column 1 and code 255 at row 4, column 16 (255 /
  // 80 = 3, 255 % 80 = 15). As the code is also the colour byte, codes from 128 up have the blink
  // bit set.
  for (int code = 0; code < 256; ++code) {
    console::putText(c, std::string(1, static_cast<char>(code)), 1 + code / 80, 1 + code % 80,
                     static_cast<uint8_t>(code));  // every colour byte too, blinking included
  }
  RenderState state;
  TerminalModel model;
  replay(model, codec::renderFrame(state, c.screen, false));
  EXPECT_TRUE(showsScreen(model, c.screen));
}

TEST(Renderer, ColoursAreSentOnlyWhenTheyChange) {
  console::Console c = console::scriptConsole();
  RenderState state;
  TerminalModel model;
  // The blank screen goes out first, so that the clear and its SGR are not part of the frame
  // examined below.
  replay(model, codec::renderFrame(state, c.screen, false));
  console::putText(c, "Hello", 3, 10, 0x1E);       // yellow on blue
  console::putText(c, "world", 3, 16, 0x1E);       // same colours after one unchanged blank
  console::putText(c, "   ", 5, 10, 0x14);         // blanks: only the background matters
  // Both words are yellow on blue and the blanks on row 5 share that blue, their red foreground
  // being invisible. One SGR therefore serves all three. The black blank in column 15 has to be
  // stepped over, as sending it again would need two more colour changes.
  const std::string frame = codec::renderFrame(state, c.screen, false);
  replay(model, frame);
  EXPECT_TRUE(showsScreen(model, c.screen));
  // Counting the letter m counts the SGR sequences only because neither word contains one; a text
  // with an m in it would upset this check.
  EXPECT_EQ(count(frame, "m"), 1u) << "one SGR for row 3, none needed on row 5: " << frame;

  // Two changes three cells apart on a row: sending the three again is cheaper than a move.
  console::putText(c, "Jelly", 3, 10, 0x1E);
  // Only H to J and o to y differ. After the J the cursor is in column 11 and the y belongs in
  // column 14: the move ESC [3C takes four bytes, the letters "ell" three. No SGR appears because
  // the colours in force last from the frame before.
  const std::string bridged = codec::renderFrame(state, c.screen, false);
  replay(model, bridged);
  EXPECT_TRUE(showsScreen(model, c.screen));
  EXPECT_EQ(bridged, "\x1b[3;10HJelly");

  // A blank whose foreground alone changes looks the same: nothing to send.
  console::putText(c, " ", 1, 1, 0x0C);
  EXPECT_EQ(codec::renderFrame(state, c.screen, false), "");
  // A blinking blank too.
  console::putText(c, " ", 1, 2, 0x87);
  EXPECT_EQ(codec::renderFrame(state, c.screen, false), "");
}

TEST(Renderer, BrightColoursAndBlinkingWithoutBold) {
  console::Console c = console::scriptConsole();
  RenderState state;
  TerminalModel model;
  replay(model, codec::renderFrame(state, c.screen, false));
  console::putText(c, "A", 1, 1, 0x9E);  // blinking yellow on blue
  console::putText(c, "B", 1, 2, 0x1E);  // steady
  const std::string frame = codec::renderFrame(state, c.screen, false);
  replay(model, frame);
  EXPECT_TRUE(showsScreen(model, c.screen));
  // Without bold, blinking can be ended alone with SGR 25, and yellow on blue stays in force for
  // the B. The bold form goes back through SGR 0 instead, as
  // BoldAndBlinkingEndWithSgr0InTheBoldForm shows.
  EXPECT_NE(frame.find("\x1b[5;93;44mA\x1b[25mB"), std::string::npos) << frame;
}

TEST(Renderer, TrueColourUsesTheVgaPalette) {
  console::Console c = console::scriptConsole();
  // The low four bits of a colour byte are the foreground, the next three the background and the
  // top bit blinking: 0x36 is foreground 6 on background 3.
  console::putText(c, "x", 2, 2, 0x36);  // brown on cyan
  RenderState state;
  state.profile.colours = codec::ColourForm::TrueColour;
  const std::string frame = codec::renderFrame(state, c.screen, false);
  EXPECT_NE(frame.find("\x1b[38;2;170;85;0;48;2;0;170;170mx"), std::string::npos) << frame;
  TerminalModel model;
  replay(model, frame);
  EXPECT_TRUE(model.faults.empty());
  // The model turns the RGB values back into the PC's colour number, here 6 for brown. Its cells
  // count from 0 while console rows and columns count from 1, so cells[1][1] is row 2, column 2.
  EXPECT_EQ(model.cells[1][1].fg, 6);
}

TEST(Renderer, BottomRightCellNeverScrolls) {
  console::Console c = console::scriptConsole();
  RenderState state;
  TerminalModel model;
  replay(model, codec::renderFrame(state, c.screen, false));
  // The text runs on from the end of row 24 to the start of row 25 in the screen, but with
  // autowrap off the terminal's cursor stays in column 80. The b needs a move of its own, or it
  // would land on top of the a.
  console::putText(c, "ab", 24, 80, 0x1F);   // row 24 column 80, then row 25 column 1
  console::putText(c, "z", 25, 80, 0x4F);
  console::putText(c, "q", 25, 79, 0x4F);
  const std::string frame = codec::renderFrame(state, c.screen, false);
  replay(model, frame);
  EXPECT_TRUE(showsScreen(model, c.screen));
}

TEST(Renderer, CursorShownAtTheProgramsCursorOnlyWhenAsked) {
  console::Console c = console::scriptConsole();
  RenderState state;
  TerminalModel model;
  replay(model, codec::renderFrame(state, c.screen, false));
  console::moveCursor(c, 12, 40);
  console::writeText(c, "Name? ");
  // The program's cursor began in column 40 and the six characters of "Name? ", the last blank
  // included, took it to column 46. The frame must end with the cursor there, wherever the drawing
  // left it.
  replay(model, codec::renderFrame(state, c.screen, true));
  EXPECT_TRUE(showsScreen(model, c.screen));
  EXPECT_TRUE(model.cursorShown);
  EXPECT_EQ(model.row, 12);
  EXPECT_EQ(model.column, 46);
  // The state remembers the cursor's place and whether it is shown, not just the cells, so asking
  // again for the same thing costs nothing.
  EXPECT_EQ(codec::renderFrame(state, c.screen, true), "") << "already there and shown";
  replay(model, codec::renderFrame(state, c.screen, false));
  EXPECT_FALSE(model.cursorShown);
}

TEST(Renderer, InvalidatedShadowRedrawsEverything) {
  const Screen screen = mainMenuScreen(2);
  RenderState state;
  // The bytes are dropped on purpose: the call is there to fill the shadow, so that without the
  // invalidation the next frame would be empty.
  codec::renderFrame(state, screen, false);
  codec::invalidateShadow(state);
  TerminalModel model;  // a terminal that shows something else entirely
  // Each cell gets a glyph and colours that the menu must overwrite. A cell the renderer wrongly
  // took for already right would keep its '#', and the comparison would find it.
  for (auto& line : model.cells) line.assign(80, ModelCell{'#', 4, 4, true});
  replay(model, codec::renderFrame(state, screen, false));
  EXPECT_TRUE(showsScreen(model, screen));
}

TEST(Renderer, RandomFramesAlwaysLeaveTheTerminalShowingTheScreen) {
  // Many frames of scattered small changes, long runs, scrolls and clears: after each one
  // the model must show the screen exactly, whatever the moves and bridges chosen.
  console::Console c = console::scriptConsole();
  RenderState state;
  TerminalModel model;
  uint32_t seed = 12345;
  // A small generator with a fixed seed: the same build gives the same frames on each run, so the
  // frame number in a failure can be reached again. The low eight bits are shifted out because in
  // a generator modulo 2^32 they repeat after short periods.
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  for (int frame = 0; frame < 300; ++frame) {
    const uint32_t changes = 1 + next(12);
    for (uint32_t i = 0; i < changes; ++i) {
      const uint32_t kind = next(20);
      const int row = 1 + static_cast<int>(next(25));
      const int column = 1 + static_cast<int>(next(80));
      // Of the 20 kinds, 0 scrolls and 1 clears the screen one time in four, about one change in
      // 80. What is left writes text: kinds 1 to 4 up to 60 characters, the others up to 4. Small
      // scattered changes thus dominate, and these make the renderer choose between moves and
      // bridges.
      if (kind == 0) {
        screen::scrollUp(c.screen, static_cast<uint8_t>(next(256)));
      } else if (kind == 1 && next(4) == 0) {
        console::setColour(c, static_cast<int>(next(32)), static_cast<int>(next(8)));
        console::clearScreen(c);
      } else {
        std::string text(1 + next(kind < 5 ? 60 : 4), ' ');
        for (char& ch : text) ch = static_cast<char>(next(3) == 0 ? ' ' : next(256));
        // One text in four or so takes the same yellow on blue, so neighbouring changes often
        // share their colours and can be joined without an SGR.
        const uint8_t colour = static_cast<uint8_t>(next(4) == 0 ? 0x1E : next(256));
        console::putText(c, text, row, column, colour);
      }
    }
    const bool showCursor = next(3) == 0;
    // The program's cursor is moved only in frames that show it. In the others its place on the
    // terminal is the renderer's own affair, and for the same reason the position is compared
    // below only when it is shown.
    if (showCursor) console::moveCursor(c, 1 + static_cast<int>(next(25)), 1 + static_cast<int>(next(80)));
    replay(model, codec::renderFrame(state, c.screen, showCursor));
    // ASSERT and not EXPECT: each frame builds on what the one before left on the model, so after
    // a first difference the later ones would only repeat it.
    ASSERT_TRUE(showsScreen(model, c.screen)) << "frame " << frame;
    ASSERT_EQ(model.cursorShown, showCursor) << "frame " << frame;
    if (showCursor) {
      ASSERT_EQ(model.row, c.screen.row) << "frame " << frame;
      ASSERT_EQ(model.column, c.screen.column) << "frame " << frame;
    }
  }
}

// --- the terminal profiles --------------------------------------------------------------

struct NamedProfile {
  const char* name;
  codec::TerminalProfile profile;
};

std::vector<NamedProfile> everyProfile() {
  // Variants that no terminal type used here gives by itself are made by changing one field of a
  // chosen profile. A profile added to this list is run through both the full table of codes and
  // colours and the random frames.
  codec::TerminalProfile soft = profileOf("xterm");
  soft.blink = codec::BlinkForm::Soft;
  codec::TerminalProfile off = profileOf("xterm-256color");
  off.blink = codec::BlinkForm::Off;
  return {
      {"xterm (REP)", profileOf("xterm")},
      {"xterm-256color (REP)", profileOf("xterm-256color")},
      {"xterm-256color without REP", withRepeat(profileOf("xterm-256color"), false)},
      {"xterm-256color in its 16 colours", withColours(profileOf("xterm-256color"), codec::ColourForm::Bright)},
      {"24-bit (REP)", profileOf("xterm", "truecolor")},
      {"syncterm (code page 437, SGR 1)", profileOf("syncterm")},
      {"code page 437 with REP", withRepeat(profileOf("syncterm"), true)},
      {"linux (SGR 1)", profileOf("linux")},
      {"soft blink (REP)", soft},
      {"blink off (REP)", off},
  };
}

TEST(RendererProfiles, EveryCodeAndColourShowsInEveryProfile) {
  console::Console c = console::scriptConsole();
  // The 256 codes fill rows 1 to 4, so the blocks, 80 to a row in the same way, start on row 5.
  // Blocks get a pass of their own because the renderer may change their background to their
  // foreground colour, which it does for no other glyph in these tests.
  for (int code = 0; code < 256; ++code) {
    console::putText(c, std::string(1, static_cast<char>(code)), 1 + code / 80, 1 + code % 80, static_cast<uint8_t>(code));
    // Full blocks in every colour byte too, blinking included.
    console::putText(c, "\xdb", 5 + code / 80, 1 + code % 80, static_cast<uint8_t>(code));
  }
  for (const NamedProfile& named : everyProfile()) {
    // Both phases start from a new state and model, so each is tested as a first frame;
    // RandomFrames below covers the change from one phase to the other.
    for (const bool shown : {true, false}) {
      RenderState state = stateFor(named.profile);
      state.blinkShown = shown;
      // The model has to know the profile as well, since the same byte reads differently: 0xdb is
      // the full block in code page 437 but the first byte of a two-byte character in UTF-8.
      TerminalModel model = testing_support::modelFor(named.profile);
      replay(model, codec::renderFrame(state, c.screen, false));
      EXPECT_TRUE(showsScreen(model, c.screen, state)) << named.name << (shown ? "" : ", blink phase hidden");
    }
  }
}

TEST(RendererProfiles, RandomFramesAlwaysLeaveTheTerminalShowingTheScreen) {
  for (const NamedProfile& named : everyProfile()) {
    console::Console c = console::scriptConsole();
    RenderState state = stateFor(named.profile);
    TerminalModel model = testing_support::modelFor(named.profile);
    // The seed starts again for each profile, so they all meet the same changes, and a failure
    // under one name alone points to that profile's form.
    uint32_t seed = 777;
    auto next = [&seed](uint32_t range) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % range;
    };
    for (int frame = 0; frame < 150; ++frame) {
      // This can be 0, which leaves frames where nothing but the blink phase may have changed.
      const uint32_t changes = next(8);
      for (uint32_t i = 0; i < changes; ++i) {
        std::string text(1 + next(30), ' ');
        // A quarter of the characters are full blocks, so blocks turn up next to each other and in
        // colours of all kinds, blinking ones included.
        for (char& ch : text) ch = static_cast<char>(next(4) == 0 ? 219 : next(256));
        console::putText(c, text, 1 + static_cast<int>(next(25)), 1 + static_cast<int>(next(80)),
                         static_cast<uint8_t>(next(256)));
      }
      if (next(10) == 0) screen::scrollUp(c.screen, static_cast<uint8_t>(next(256)));
      // Set before the frame is rendered and left alone until it is compared: renderer and check
      // must work from the same phase.
      state.blinkShown = next(2) == 0;  // the soft blink's phase turns at any frame
      replay(model, codec::renderFrame(state, c.screen, false));
      ASSERT_TRUE(showsScreen(model, c.screen, state)) << named.name << ", frame " << frame;
    }
  }
}

TEST(RendererProfiles, BrownAsColour130WhereThe256ColoursAre) {
  struct BrownCase {
    const char* term;
    std::string expected;
  };
  const BrownCase cases[] = {
      {"xterm-256color", "\x1b[38;5;130;48;5;130mx"},
      {"tmux-256color", "\x1b[38;5;130;48;5;130mx"},
      {"xterm", "\x1b[33;43mx"},
      {"syncterm", "\x1b[33;43mx"},
  };
  for (const BrownCase& test : cases) {
    console::Console c = console::scriptConsole();
    console::putText(c, "x", 1, 1, 0x66);  // brown on brown
    console::putText(c, "y", 1, 2, 0x0E);  // yellow stays yellow
    RenderState state = stateFor(profileOf(test.term));
    const std::string frame = codec::renderFrame(state, c.screen, false);
    EXPECT_NE(frame.find(test.expected), std::string::npos) << test.term << ": " << frame;
    // Yellow on black is the second cell. Had it been taken for brown, its SGR would read 38;5;130
    // with the black background 40 after it.
    EXPECT_EQ(frame.find("5;130;40m"), std::string::npos) << test.term;
  }
}

TEST(RendererProfiles, EveryPcColourAsItsNearestOfThe256OutOfThePalettesReach) {
  // black, blue, green, cyan, red, magenta, brown, light grey, dark grey, light blue,
  // light green, light cyan, light red, light magenta, yellow, white
  const int entries[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  console::Console c = console::scriptConsole();
  for (int fg = 0; fg < 16; ++fg) {
    // Rows 1 to 16 are the foregrounds and columns 1 to 8 the backgrounds. The background stays
    // below 8, so the blink bit is never set and the colours are all steady.
    for (int bg = 0; bg < 8; ++bg) console::putText(c, "x", 1 + fg, 1 + bg, static_cast<uint8_t>(bg << 4 | fg));
  }
  console::putText(c, "\xdb\xdb", 20, 1, 0x0D);  // a full block on its own bright colour
  for (const char* term : {"xterm-256color", "tmux-256color", "putty-256color", "xterm-kitty"}) {
    RenderState state = stateFor(profileOf(term));
    TerminalModel model = testing_support::modelFor(state.profile);
    const std::string frame = codec::renderFrame(state, c.screen, false);
    replay(model, frame);
    EXPECT_TRUE(showsScreen(model, c.screen, state)) << term;
    // gtest builds the message only when the check fails, so begin() is read only from a set that
    // has an entry.
    EXPECT_TRUE(model.paletteColours.empty()) << term << ": " << *model.paletteColours.begin();
    // The colour number must be followed by a separator or the final m. Without that, 38;5;16
    // would also be found inside a longer number such as 38;5;160.
    const auto sent = [&frame](const std::string& form) {
      return frame.find(form + ";") != std::string::npos || frame.find(form + "m") != std::string::npos;
    };
    for (int colour = 0; colour < 16; ++colour) {
      EXPECT_TRUE(sent("38;5;" + std::to_string(entries[colour]))) << term << " " << colour;
      // A colour byte has room for backgrounds 0 to 7 only. The one bright background in this
      // screen comes from the blocks on row 20 and is checked by itself below.
      if (colour < 8) {
        EXPECT_TRUE(sent("48;5;" + std::to_string(entries[colour]))) << term << " " << colour;
      }
    }
    EXPECT_NE(frame.find("\x1b[20H\x1b[38;5;207;48;5;207m"), std::string::npos) << term << ": " << frame;
    // The clear comes right after the six bytes that hide the cursor, ESC [?25l. Its SGR has to
    // name entry 16 and not 40, because the erased cells take the background in force.
    EXPECT_EQ(frame.find("\x1b[0;48;5;16m\x1b[2J"), 6u) << term << ": cleared on the palette's black";
  }
  // --colours=16 keeps the user's palette (with brown as 130, the palette's colour 3 being
  // a yellow).
  RenderState sixteen = stateFor(withColours(profileOf("xterm-256color"), codec::ColourForm::Bright));
  TerminalModel model = testing_support::modelFor(sixteen.profile);
  const std::string frame = codec::renderFrame(sixteen, c.screen, false);
  replay(model, frame);
  EXPECT_TRUE(showsScreen(model, c.screen, sixteen));
  // 30-37, 90-97 and 40-47 but brown's 33 and 43, and the block's light magenta background
  // as the palette's colour 13.
  const std::set<int> palette = {30, 31, 32, 34, 35, 36, 37, 90, 91, 92, 93, 94, 95, 96, 97,
                                 40, 41, 42, 44, 45, 46, 47, 48013};
  // The whole set is compared, so an unexpected palette colour fails as surely as a missing one.
  // An indexed background is noted as 48 * 1000 + its number, which makes 48;5;13 into 48013.
  EXPECT_EQ(model.paletteColours, palette);
  EXPECT_NE(frame.find("\x1b[0;40m\x1b[2J"), std::string::npos) << frame;
}

TEST(RendererProfiles, AFullBlockTakesItsOwnColourAsBackground) {
  struct BlockCase {
    const char* name;
    codec::TerminalProfile profile;
    uint8_t colour;
    std::string expected;
  };
  const codec::TerminalProfile sixteenOf256 = withColours(profileOf("xterm-256color"), codec::ColourForm::Bright);
  // A full block covers its cell, so its real background, such as the blue of 0x14, can be
  // replaced unseen. A blinking one keeps it, for on its own colour it could not be seen to blink.
  // The indexed form counts in the terminal's order, where red is 1 and not the PC's 4: light red
  // is 8 + 1 = 9. Where just 91 is sent, the black background of the clear still holds.
  const BlockCase cases[] = {
      {"red, 16 colours", profileOf("xterm"), 0x04, "\x1b[31;41m\xe2\x96\x88"},
      {"red on blue, 16 colours", profileOf("xterm"), 0x14, "\x1b[31;41m\xe2\x96\x88"},
      {"light red, 16 colours: no bright background", profileOf("xterm"), 0x0C, "\x1b[91m\xe2\x96\x88"},
      {"light red, 16 colours where the 256 are", sixteenOf256, 0x0C, "\x1b[91;48;5;9m\xe2\x96\x88"},
      {"light red, 256 colours", profileOf("xterm-256color"), 0x0C, "\x1b[38;5;203;48;5;203m\xe2\x96\x88"},
      {"light red, 24-bit", profileOf("xterm", "truecolor"), 0x0C, "\x1b[38;2;255;85;85;48;2;255;85;85m\xe2\x96\x88"},
      {"brown, 256 colours", profileOf("xterm-256color"), 0x06, "\x1b[38;5;130;48;5;130m\xe2\x96\x88"},
      {"red, code page 437", profileOf("syncterm"), 0x04, "\x1b[31;41m\xdb"},
      {"blinking red keeps its background", profileOf("xterm"), 0x84, "\x1b[5;31m\xe2\x96\x88"},
  };
  for (const BlockCase& test : cases) {
    console::Console c = console::scriptConsole();
    console::putText(c, "\xdb", 3, 3, test.colour);
    RenderState state = stateFor(test.profile);
    const std::string frame = codec::renderFrame(state, c.screen, false);
    // The block is the one cell drawn after the clear, so the move to it, its SGR and its glyph
    // must follow each other directly.
    EXPECT_NE(frame.find("\x1b[3;3H" + test.expected), std::string::npos) << test.name << ": " << frame;
  }
}

TEST(RendererProfiles, MainScreenInCodePage437IsItsCellsBytesWithBoldForBright) {
  const Screen screen = mainMenuScreen(0);
  RenderState state = stateFor(profileOf("syncterm"));
  const std::string frame = codec::renderFrame(state, screen, false);
  TerminalModel model = testing_support::modelFor(state.profile);
  replay(model, frame);
  EXPECT_TRUE(showsScreen(model, screen, state));
  // The cells' own bytes: the block, the shade, the frame; none of the UTF-8 forms.
  for (const char* cp437 : {"\xdb", "\xb0", "\xc4", "\xc9", "\xcd"}) EXPECT_NE(frame.find(cp437), std::string::npos);
  // The last entry is only the first two bytes of a character, which the double-line frame glyphs
  // share: ╔ is e2 95 94 and ═ is e2 95 90.
  for (const char* utf8 : {"\xe2\x96\x88", "\xe2\x96\x91", "\xe2\x94\x80", "\xe2\x95"}) {
    EXPECT_EQ(frame.find(utf8), std::string::npos);
  }
  EXPECT_NE(frame.find("\x1b[1;34;44m"), std::string::npos) << "light blue as bold blue: " << frame.substr(0, 80);
  for (int bright = 90; bright <= 97; ++bright) {
    EXPECT_EQ(frame.find("[" + std::to_string(bright) + "m"), std::string::npos) << bright;
    EXPECT_EQ(frame.find(";" + std::to_string(bright) + "m"), std::string::npos) << bright;
    EXPECT_EQ(frame.find(";" + std::to_string(bright) + ";"), std::string::npos) << bright;
  }
}

TEST(RendererProfiles, BoldAndBlinkingEndWithSgr0InTheBoldForm) {
  console::Console c = console::scriptConsole();
  console::putText(c, "A", 1, 1, 0x1E);  // yellow on blue
  console::putText(c, "B", 1, 2, 0x16);  // brown on blue: bold must go
  console::putText(c, "C", 1, 3, 0x96);  // blinking brown
  console::putText(c, "D", 1, 4, 0x16);  // steady again
  RenderState state = stateFor(profileOf("ansi-bbs"));
  const std::string frame = codec::renderFrame(state, c.screen, false);
  // Yellow is bold brown here, so the step from A to B must end bold. SGR 0 does that but drops
  // the colours too, and 33 and 44 have to follow again. Going on to blinking only adds SGR 5,
  // with the colours kept; ending it for the D takes the full reset once more.
  EXPECT_NE(frame.find("\x1b[1;33;44mA\x1b[0;33;44mB\x1b[5mC\x1b[0;33;44mD"), std::string::npos) << frame;
}

TEST(RendererProfiles, ControlCodesGoAsPrintableLookAlikesInCodePage437) {
  console::Console c = console::scriptConsole();
  const std::string controls = {7, 8, 9, 10, 13, 27};
  console::putText(c, controls, 2, 1, 0x07);
  RenderState state = stateFor(profileOf("syncterm"));
  const std::string frame = codec::renderFrame(state, c.screen, false);
  TerminalModel model = testing_support::modelFor(state.profile);
  replay(model, frame);
  EXPECT_TRUE(model.faults.empty()) << model.faults.front();
  std::string sent;
  // Row 2 is cells[1]. What the model holds there is the byte as it arrived, read as a code of
  // code page 437, so it shows which look-alike was sent.
  for (size_t i = 0; i < controls.size(); ++i) sent += static_cast<char>(model.cells[1][i].code);
  for (size_t i = 0; i < controls.size(); ++i) {
    const auto byte = static_cast<uint8_t>(sent[i]);
    EXPECT_TRUE(byte >= 32 && byte != 127) << "code " << static_cast<int>(controls[i]) << " sent as " << static_cast<int>(byte);
  }
  // Every code the table replaces becomes printable, and the printable codes stay themselves.
  for (int code = 0; code < 256; ++code) {
    const uint8_t wire = screen::cp437WireByte(static_cast<uint8_t>(code));
    // The table may leave a code as it is or give a byte from 32 up other than 127. For codes that
    // are printable already, the check below allows no change at all.
    EXPECT_TRUE(wire == code || (wire >= 32 && wire != 127)) << code;
    if (code >= 32 && code != 127) {
      EXPECT_EQ(wire, code);
    }
  }
}

// A telnet client reads the byte 255 as IAC and swallows the byte after it: on a door it
// never goes alone. The frames are the terminal's but for the bytes of code 255.
TEST(RendererProfiles, Code255GoesAsABlankOnADoorAndAsIacIacOnTelnet) {
  // Each link gets a new console and state, so the frames are built from the same start and can
  // differ only through the link.
  const auto frameOn = [](codec::Link link) {
    console::Console c = console::scriptConsole();
    // The literal is split because a hex escape takes in every hex digit that follows, and A is
    // one: written together, "\xffA" would be a single escape too large for a char.
    console::putText(c, "\xff\xff" "A\xff", 3, 1, 0x1F);
    codec::TerminalProfile profile = profileOf("ansi");
    profile.link = link;
    RenderState state = stateFor(profile);
    return codec::renderFrame(state, c.screen, false);
  };
  const std::string terminal = frameOn(codec::Link::Terminal);
  // Makes sure that the terminal's frame really carries the byte 255. Without it the two
  // comparisons below would say nothing about the replacement.
  ASSERT_NE(terminal.find("\xff\xff"), std::string::npos) << terminal;
  const auto replaced = [&terminal](const std::string& by) {
    std::string frame;
    for (const char ch : terminal) frame += ch == '\xff' ? by : std::string(1, ch);
    return frame;
  };
  EXPECT_EQ(frameOn(codec::Link::Door), replaced(" "));
  // Telnet doubles the byte because a receiver turns IAC IAC back into one 255, so both blanks and
  // the one after the A arrive as they were.
  EXPECT_EQ(frameOn(codec::Link::Telnet), replaced("\xff\xff"));
}

TEST(RendererProfiles, TrueColourClearsAndBlanksInThePalettesBlack) {
  console::Console c = console::scriptConsole();
  console::setColour(c, 7, 1);
  console::writeText(c, "blue");
  RenderState state = stateFor(profileOf("xterm", "truecolor"));
  const std::string first = codec::renderFrame(state, c.screen, false);
  EXPECT_EQ(first.rfind("\x1b[?25l\x1b[0;48;2;0;0;0m\x1b[2J", 0), 0u) << first;
  EXPECT_EQ(first.find("[40m"), std::string::npos);
  console::putText(c, "    ", 1, 1, 0x07);  // the area cleared to black again
  const std::string cleared = codec::renderFrame(state, c.screen, false);
  // Four blanks need only their background, so no foreground is sent. The black is the same 0;0;0
  // as the clear's; a plain 40 would be the terminal's own black and could leave a visible patch.
  EXPECT_NE(cleared.find("\x1b[48;2;0;0;0m    "), std::string::npos) << cleared;
  EXPECT_EQ(cleared.find("40m"), std::string::npos) << cleared;
}

TEST(RendererProfiles, SoftBlinkSendsOnlyTheBlinkingCellsAtEachChange) {
  console::Console c = console::scriptConsole();
  console::putText(c, "\xf7", 7, 9, 0xEE);  // the scroll: blinking yellow on brown
  console::putText(c, "steady", 1, 1, 0x1F);
  codec::TerminalProfile soft = profileOf("xterm");
  soft.blink = codec::BlinkForm::Soft;
  RenderState state = stateFor(soft);
  TerminalModel model = testing_support::modelFor(soft);
  replay(model, codec::renderFrame(state, c.screen, false));
  EXPECT_TRUE(showsScreen(model, c.screen, state));
  EXPECT_EQ(model.cells[6][8].code, 247);
  // In the soft form the renderer draws the two phases itself, so the terminal must never be told
  // to blink.
  EXPECT_FALSE(model.cells[6][8].blink) << "no SGR 5";
  // The first frame was drawn in the shown phase, so starting with false makes each of the three
  // rounds a real change. A round that kept the phase would send nothing and fail the check of the
  // written cells.
  for (const bool shown : {false, true, false}) {
    state.blinkShown = shown;
    const std::string frame = codec::renderFrame(state, c.screen, false);
    replay(model, frame);
    EXPECT_TRUE(showsScreen(model, c.screen, state));
    EXPECT_EQ(model.written, (std::set<std::pair<int, int>>{{7, 9}})) << frame;
    EXPECT_EQ(model.cells[6][8].code, shown ? 247 : ' ');
    EXPECT_EQ(model.cells[6][8].bg, 6) << "hidden, its background stays";
    EXPECT_EQ(frame.find("[5"), std::string::npos);
  }
  console::putText(c, "\xf7", 7, 9, 0x6E);  // steady now: phases no longer matter
  state.blinkShown = true;
  replay(model, codec::renderFrame(state, c.screen, false));
  state.blinkShown = false;
  // With no blinking cell on the screen the phase changes nothing that can be seen, so the frame
  // must be empty.
  EXPECT_EQ(codec::renderFrame(state, c.screen, false), "");
  EXPECT_FALSE(codec::hasBlinkingCharacters(c.screen));
  console::putText(c, " ", 3, 3, 0x87);  // a blinking blank looks steady
  // The blink bit alone is not enough: the glyph must be one that can be seen to come and go. The
  // X below has the same colour byte and does count.
  EXPECT_FALSE(codec::hasBlinkingCharacters(c.screen));
  console::putText(c, "X", 3, 3, 0x87);
  EXPECT_TRUE(codec::hasBlinkingCharacters(c.screen));
}

// --- REP ---------------------------------------------------------------------------------

TEST(RendererRepeat, ARepeatedGlyphGoesOnceWithItsCountWhereThatIsShorter) {
  struct RepeatCase {
    const char* name;
    std::string text;
    uint8_t colour;
    std::string expected;  // the row's bytes after its SGR
  };
  // REP repeats the glyph before it, so the count is the run's length less one. Five blanks would
  // go as a blank and ESC [4b, five bytes either way, and a tie keeps the copies; six blanks save
  // one byte. A block is three bytes in UTF-8: two of them gain nothing, but three take 3 + 4 = 7
  // bytes instead of 9.
  const RepeatCase cases[] = {
      {"five blanks: the copies are as short", std::string(5, ' '), 0x1F, "     "},
      {"six blanks", std::string(6, ' '), 0x1F, " \x1b[5b"},
      {"a whole row of blanks", std::string(80, ' '), 0x1F, " \x1b[79b"},
      {"two blocks: REP 1 is as long as the block", "\xdb\xdb", 0x0C, "\xe2\x96\x88\xe2\x96\x88"},
      {"three blocks", "\xdb\xdb\xdb", 0x0C, "\xe2\x96\x88\x1b[2b"},
      {"runs of two glyphs", "==========----------", 0x0A, "=\x1b[9b-\x1b[9b"},
  };
  for (const RepeatCase& test : cases) {
    console::Console c = console::scriptConsole();
    RenderState state = stateFor(profileOf("xterm-256color"));
    TerminalModel model = testing_support::modelFor(state.profile);
    replay(model, codec::renderFrame(state, c.screen, false));
    console::putText(c, test.text, 4, 1, test.colour);
    const std::string frame = codec::renderFrame(state, c.screen, false);
    replay(model, frame);
    EXPECT_TRUE(showsScreen(model, c.screen, state)) << test.name;
    // The change starts at column 1 of row 4, so the frame opens with ESC [4H and the SGR. The
    // rest after that SGR's m is the text itself, however it was sent.
    const size_t sgrEnd = frame.find('m', frame.find("\x1b[4H"));
    EXPECT_EQ(frame.substr(sgrEnd + 1), test.expected) << test.name;

    RenderState plain = stateFor(withRepeat(profileOf("xterm-256color"), false));
    // The plain state needs the same blank first frame, or its second one would hold the clear as
    // well and the sizes could not be compared.
    codec::renderFrame(plain, console::scriptConsole().screen, false);
    const std::string withoutRepeat = codec::renderFrame(plain, c.screen, false);
    // The letter b ends a REP sequence, and none of the texts contains one, so finding no b means
    // that no REP was sent.
    EXPECT_EQ(withoutRepeat.find("b"), std::string::npos) << test.name;
    EXPECT_LE(frame.size(), withoutRepeat.size()) << test.name;
  }
}

TEST(RendererRepeat, RepeatsPassOverCellsThatShowTheGlyphAlready) {
  // Cells 11-20 of the row show the blanks already: the repeat runs on through them
  // instead of a move, and the shadow ends as the screen.
  console::Console c = console::scriptConsole();
  RenderState state = stateFor(profileOf("xterm-256color"));
  TerminalModel model = testing_support::modelFor(state.profile);
  console::putText(c, std::string(10, ' '), 6, 11, 0x10);
  replay(model, codec::renderFrame(state, c.screen, false));
  console::putText(c, std::string(40, ' '), 6, 1, 0x10);
  const std::string frame = codec::renderFrame(state, c.screen, false);
  replay(model, frame);
  EXPECT_TRUE(showsScreen(model, c.screen, state));
  // The first frame left the cursor on row 6 after column 20, so a CR is enough to reach column 1,
  // and the blue is still in force. One run takes 6 bytes; two runs with a move over columns 11 to
  // 20 would take 5 + 5 + 6 = 16.
  EXPECT_EQ(frame, "\r \x1b[39b") << "one run, no move: the cursor stands on the row";
  EXPECT_EQ(codec::renderFrame(state, c.screen, false), "");
}

TEST(RendererRepeat, NeverInTheMainScreensFirstFrameWithoutItAndFewerBytesWithIt) {
  // The 16 colours (--colours=16) within what a curses program sends for the same screen,
  // and the longer SGR of the 256 within their own bound once REP takes the runs.
  struct SizeCase {
    const char* name;
    codec::TerminalProfile profile;
    size_t limit;
  };
  // The limits are upper bounds, not exact sizes: a change to the main screen may move the sizes
  // below them, and a saving in the renderer needs no change here.
  const SizeCase cases[] = {
      {"16 colours without REP", withRepeat(withColours(profileOf("xterm-256color"), codec::ColourForm::Bright), false), 2869},
      {"16 colours with REP", withColours(profileOf("xterm-256color"), codec::ColourForm::Bright), 1800},
      {"256 colours without REP", withRepeat(profileOf("xterm-256color"), false), 3100},
      {"256 colours with REP", profileOf("xterm-256color"), 2300},
  };
  const Screen screen = mainMenuScreen(0);
  for (const SizeCase& test : cases) {
    RenderState state = stateFor(test.profile);
    TerminalModel model = testing_support::modelFor(state.profile);
    const std::string frame = codec::renderFrame(state, screen, false);
    replay(model, frame);
    EXPECT_TRUE(showsScreen(model, screen, state)) << test.name;
    EXPECT_LE(frame.size(), test.limit) << test.name;
  }
}

TEST(CursorMove, ShortestForm) {
  // A 0 in fromRow or fromColumn means that this part of the position is not known. With both
  // unknown the move must be absolute; with the row alone known, the column must be set by CR or
  // ESC [G and not counted from the old one.
  struct MoveCase {
    int fromRow, fromColumn, row, column;
    std::string expected;
  };
  // From row 10, column 52 to row 11, column 33 a line feed and ESC [33G take 6 bytes, the full
  // address ESC [11;33H takes 8. Up 18 rows ESC [18A takes 5 bytes against 6 for ESC [2;5H. Where
  // forms are equally long, the expected one is a fixed choice: from column 10 to 8 it is ESC [8G,
  // though ESC [2D is as short.
  const MoveCase cases[] = {
      {0, 0, 1, 1, "\x1b[H"},         {0, 0, 7, 1, "\x1b[7H"},         {0, 0, 10, 33, "\x1b[10;33H"},
      {5, 10, 5, 11, "\x1b[C"},       {5, 10, 5, 14, "\x1b[4C"},       {5, 10, 5, 1, "\r"},
      {5, 10, 5, 8, "\x1b[8G"},       {5, 0, 6, 1, "\n\r"},            {5, 0, 5, 30, "\x1b[30G"},
      {10, 52, 11, 33, "\n\x1b[33G"}, {3, 4, 3, 4, ""},                {20, 5, 2, 5, "\x1b[18A"},
      {2, 5, 12, 5, "\x1b[10B"},
  };
  for (const MoveCase& m : cases) {
    EXPECT_EQ(codec::cursorMove(m.fromRow, m.fromColumn, m.row, m.column), m.expected)
        << m.fromRow << "," << m.fromColumn << " to " << m.row << "," << m.column;
  }
}

}  // namespace
