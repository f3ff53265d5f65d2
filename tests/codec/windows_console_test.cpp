// The Windows console end's rules over input records, on the end's scripted source: the key
// table against the PC keys the menus expect (the terminal decoder's keys), Shift alone
// ending a pause, and the window's size.
#include "codec/windows_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using codec::ConsoleInputRecord;
using codec::InputRecordKind;
namespace vk = codec::vk;
namespace ks = codec::keyState;

#ifdef _WIN32
// The plain copies of the system's codes are the system's codes.
static_assert(vk::back == VK_BACK && vk::tab == VK_TAB && vk::clear == VK_CLEAR && vk::enter == VK_RETURN);
// These checks run at compile time and only on Windows, where windows.h supplies the names to
// compare with. A build for another system uses the plain copies without comparing them.
static_assert(vk::shift == VK_SHIFT && vk::control == VK_CONTROL && vk::menu == VK_MENU && vk::escape == VK_ESCAPE);
static_assert(vk::capital == VK_CAPITAL && vk::numLock == VK_NUMLOCK && vk::scrollLock == VK_SCROLL);
static_assert(vk::prior == VK_PRIOR && vk::next == VK_NEXT && vk::end == VK_END && vk::home == VK_HOME);
static_assert(vk::left == VK_LEFT && vk::up == VK_UP && vk::right == VK_RIGHT && vk::down == VK_DOWN);
static_assert(vk::insert == VK_INSERT && vk::del == VK_DELETE && vk::leftWindows == VK_LWIN && vk::apps == VK_APPS);
// Only some codes of the digit and function key runs are compared. The tests reach the keys
// between by adding, such as vk::f1 + 4 for F5 and vk::numpad0 + 7 for the keypad's 7, so they
// count on each run being consecutive.
static_assert(vk::numpad0 == VK_NUMPAD0 && vk::numpad9 == VK_NUMPAD9 && vk::f1 == VK_F1 && vk::f10 == VK_F10);
static_assert(vk::f11 == VK_F11 && vk::f12 == VK_F12 && vk::leftShift == VK_LSHIFT && vk::rightMenu == VK_RMENU);
static_assert(ks::rightAlt == RIGHT_ALT_PRESSED && ks::leftAlt == LEFT_ALT_PRESSED && ks::shift == SHIFT_PRESSED);
static_assert(ks::rightCtrl == RIGHT_CTRL_PRESSED && ks::leftCtrl == LEFT_CTRL_PRESSED && ks::enhanced == ENHANCED_KEY);
#endif

// The repeat count is left as the record's default. The pause tests count on that default queuing
// a key once, as the single "y" shows.
ConsoleInputRecord keyDown(uint16_t key, char16_t ch, uint32_t state = 0) {
  ConsoleInputRecord r;
  r.kind = InputRecordKind::Key;
  r.keyDown = true;
  r.virtualKey = key;
  r.unicodeChar = ch;
  r.controlState = state;
  return r;
}

// The character is kept on the way up because one release does type: Alt going up carries the
// character of an Alt+number.
ConsoleInputRecord keyUp(uint16_t key, char16_t ch, uint32_t state = 0) {
  ConsoleInputRecord r = keyDown(key, ch, state);
  r.keyDown = false;
  return r;
}

// Rows come first here, though the failure labels print columns x rows.
ConsoleInputRecord windowSize(int rows, int columns) {
  ConsoleInputRecord r;
  r.kind = InputRecordKind::WindowSize;
  r.rows = rows;
  r.columns = columns;
  return r;
}

// The zero byte is built by count, since a string made from the literal "\0" would end at the zero
// and be empty. Up, scan code 72, becomes the two bytes 0 and 72.
std::string extended(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Bytes outside 32 to 126 are shown as a backslash and their decimal value, so extended(72) prints
// as \0H and cannot be taken for the capital H. Reading them as unsigned char keeps 0xF7 at 247
// instead of a negative number.
std::string printable(const std::string& key) {
  std::string shown;
  for (const unsigned char ch : key) shown += (ch >= 32 && ch < 127) ? std::string(1, static_cast<char>(ch)) : "\\" + std::to_string(ch);
  return shown;
}

// Each record is translated by itself, and an empty key means that nothing is typed. The modifiers
// decide several look-alike pairs. With left Alt, Down types the arrow if the enhanced flag is
// set, but nothing if it is not, because it is then a digit of an Alt+number. Left Alt with X
// types nothing, while right Alt and left Ctrl together are AltGr, whose character counts.
TEST(WindowsConsoleKeys, RecordsBecomeThePcKeysTheMenusExpect) {
  constexpr uint32_t ext = ks::enhanced;
  struct Case {
    const char* what;
    ConsoleInputRecord record;
    std::string key;
  } cases[] = {
      {"Enter", keyDown(vk::enter, '\r'), "\r"},
      {"keypad Enter", keyDown(vk::enter, '\r', ext), "\r"},
      {"Ctrl-J", keyDown('J', '\n', ks::leftCtrl), "\r"},
      {"Esc", keyDown(vk::escape, 0x1B), "\x1b"},
      {"Backspace", keyDown(vk::back, 0x08), "\b"},
      {"Ctrl-Backspace", keyDown(vk::back, 0x7F, ks::rightCtrl), "\b"},
      {"Tab", keyDown(vk::tab, '\t'), "\t"},
      {"Shift-Tab", keyDown(vk::tab, '\t', ks::shift), extended(15)},
      {"Up", keyDown(vk::up, 0, ext), extended(72)},
      {"Down", keyDown(vk::down, 0, ext), extended(80)},
      {"Left", keyDown(vk::left, 0, ext), extended(75)},
      {"Right", keyDown(vk::right, 0, ext), extended(77)},
      {"keypad Up, Num Lock off", keyDown(vk::up, 0), extended(72)},
      {"Ctrl-Left: modifiers ignored", keyDown(vk::left, 0, ext | ks::leftCtrl), extended(75)},
      {"Alt-Down: modifiers ignored", keyDown(vk::down, 0, ext | ks::leftAlt), extended(80)},
      {"Home", keyDown(vk::home, 0, ext), extended(71)},
      {"End", keyDown(vk::end, 0, ext), extended(79)},
      {"Page Up", keyDown(vk::prior, 0, ext), extended(73)},
      {"Page Down", keyDown(vk::next, 0, ext), extended(81)},
      {"Insert", keyDown(vk::insert, 0, ext), extended(82)},
      {"Delete", keyDown(vk::del, 0, ext), extended(83)},
      {"F1", keyDown(vk::f1, 0), extended(59)},
      {"F5", keyDown(vk::f1 + 4, 0), extended(63)},
      {"F10", keyDown(vk::f10, 0), extended(68)},
      {"F11", keyDown(vk::f11, 0), extended(133)},
      {"F12", keyDown(vk::f12, 0), extended(134)},
      {"Shift-F1: modifiers ignored", keyDown(vk::f1, 0, ks::shift), extended(59)},
      {"a", keyDown('A', 'a'), "a"},
      {"the capital H", keyDown('H', 'H', ks::shift), "H"},
      {"a digit of the keypad, Num Lock on", keyDown(vk::numpad0 + 7, '7'), "7"},
      {"Ctrl-A", keyDown('A', 0x01, ks::leftCtrl), "\x01"},
      {"e acute", keyDown(0xDE, u'\u00E9'), "\x82"},
      {"almost equal", keyDown(0xBB, u'\u2248'), "\xf7"},
      {"AltGr-Q typing @", keyDown('Q', '@', ks::rightAlt | ks::leftCtrl), "@"},
      {"Alt+number: Alt going up with the character", keyUp(vk::menu, u'\u2248'), "\xf7"},
      // Nothing typed:
      {"Alt-X", keyDown('X', 'x', ks::leftAlt), ""},
      {"a key going up", keyUp('A', 'a'), ""},
      {"Shift alone", keyDown(vk::shift, 0, ks::shift), ""},
      {"Ctrl alone", keyDown(vk::control, 0, ks::leftCtrl), ""},
      {"Alt alone", keyDown(vk::menu, 0, ks::leftAlt), ""},
      {"Caps Lock", keyDown(vk::capital, 0), ""},
      {"the Windows key", keyDown(vk::leftWindows, 0, ext), ""},
      {"Alt going up alone", keyUp(vk::menu, 0), ""},
      {"a digit of an Alt+number, Num Lock on", keyDown(vk::numpad0 + 2, 0, ks::leftAlt), ""},
      {"a digit of an Alt+number, Num Lock off", keyDown(vk::down, 0, ks::leftAlt), ""},
      {"keypad 5, Num Lock off", keyDown(vk::clear, 0), ""},
      {"Ctrl-2", keyDown('2', 0, ks::leftCtrl), ""},
      {"F13", keyDown(vk::f12 + 1, 0), ""},
      {"the arrow glyph, a control code's", keyDown(0xBF, u'\u2190'), ""},
      {"half of a character beyond the BMP", keyDown(0, 0xD83D), ""},
      {"no character in code page 437", keyDown(0, u'\u20AC'), ""},
  };
  for (const Case& k : cases) {
    // Both sides pass through printable so that a failure message shows zero and control bytes as
    // readable text.
    EXPECT_EQ(printable(codec::pcKeyOf(k.record)), printable(k.key)) << k.what;
  }
}

// Whatever a record holds, it types nothing or one whole PC key: never a lone 0 (the first
// half of an extended key) and no extended key that the PC keyboard lacks.
TEST(WindowsConsoleKeys, EveryRecordTypesNothingOrOneWholePcKey) {
  // The list holds the scan codes that may follow a zero byte. 74, 76 and 78 are absent, so an
  // extended key with one of them fails the test. The casts on 133 and 134 are needed because a
  // signed char ends at 127 and a braced list refuses a narrowing constant.
  const std::string scans = {15, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83,
                             static_cast<char>(133), static_cast<char>(134)};
  // The values sit at the edges of the translation: no character, control codes, 0x7F and the
  // codes from 0x80 up, accented and mathematical characters, an arrow glyph, a lone surrogate and
  // the last 16-bit value.
  const char16_t characters[] = {0, 1, 9, 10, 13, 26, 27, 'a', 0x7F, 0x80, 0x9B, 0xA0, 0xE9, 0x2248, 0x2190, 0xD800, 0xFFFF};
  const uint32_t states[] = {0, ks::shift, ks::leftCtrl, ks::leftAlt, ks::rightAlt | ks::leftCtrl, ks::enhanced,
                             ks::enhanced | ks::leftAlt | ks::shift};
  // The loops try 256 keys, 17 characters, 7 states and both directions, 60928 records in all,
  // including combinations that no keyboard sends.
  for (int key = 0; key < 256; ++key) {
    for (const char16_t ch : characters) {
      for (const uint32_t state : states) {
        for (const bool down : {true, false}) {
          ConsoleInputRecord r = keyDown(static_cast<uint16_t>(key), ch, state);
          r.keyDown = down;
          const std::string typed = codec::pcKeyOf(r);
          // A single byte must not be 0, because a reader would then wait for a second half or
          // take the next key for it. Two bytes must be 0 and a listed scan code.
          const bool whole = typed.empty() || (typed.size() == 1 && typed[0] != '\0') ||
                             (typed.size() == 2 && typed[0] == '\0' && scans.find(typed[1]) != std::string::npos);
          // ASSERT stops at the first bad record, which keeps one broken rule from printing
          // thousands of messages.
          ASSERT_TRUE(whole) << "key " << key << " char " << static_cast<int>(ch) << " state " << state << " down "
                             << down << ": " << printable(typed);
        }
      }
    }
  }
}

TEST(WindowsConsoleKeys, ARepeatedRecordQueuesTheKeyEachTimeAndOtherRecordsNothing) {
  codec::ConsoleInputState state;
  screen::KeyQueue keys;
  ConsoleInputRecord held = keyDown(vk::down, 0, ks::enhanced);
  held.repeatCount = 3;
  ConsoleInputRecord mouse;
  // The three records go in as one batch. Only the first adds to the count: the release types
  // nothing, and the last record is passed over with the kind it was constructed with.
  const codec::InputEffect effect = codec::takeInputRecords(state, {held, keyUp(vk::down, 0), mouse}, keys);
  EXPECT_EQ(effect.keysQueued, 3u);
  // The round brackets ask for three copies of the Down key.
  EXPECT_EQ(keys, screen::KeyQueue(3, extended(80)));
}

// --- pauses ------------------------------------------------------------------------------

struct PauseRun {
  bool endedByKey;
  int64_t clockMs;
  screen::KeyQueue keys;
};

// Each run begins with a new state and a new script, so no key, window size or clock reading
// carries over from another test. The first number of a scripted record is the moment it arrives,
// in milliseconds on the script's clock.
PauseRun pauseOver(std::vector<codec::ScriptedRecord> records, int64_t lengthMs) {
  codec::ConsoleInputState state;
  codec::ConsoleInputScript script;
  script.records = std::move(records);
  PauseRun run;
  run.endedByKey = codec::scriptedPause(state, script, lengthMs, run.keys);
  run.clockMs = script.clockMs;
  return run;
}

TEST(WindowsConsolePause, ShiftGoingDownEndsItAndQueuesNothing) {
  // The clock must stop at 300, the moment Shift arrives, and not run on to the full 1000.
  const PauseRun run = pauseOver({{300, keyDown(vk::shift, 0, ks::shift)}}, 1000);
  EXPECT_TRUE(run.endedByKey);
  EXPECT_EQ(run.clockMs, 300);
  EXPECT_TRUE(run.keys.empty());
}

TEST(WindowsConsolePause, ACharacterKeyEndsItAndStaysQueued) {
  // The release at 250 comes after the pause has ended, so it has no part in the result.
  const PauseRun run = pauseOver({{200, keyDown('Y', 'y')}, {250, keyUp('Y', 'y')}}, 1000);
  EXPECT_TRUE(run.endedByKey);
  EXPECT_EQ(run.clockMs, 200);
  EXPECT_EQ(run.keys, screen::KeyQueue{"y"});
}

TEST(WindowsConsolePause, KeysGoingUpAndNewSizesLetItRun) {
  // The A at 1500 lies beyond the end of the pause. It must be neither queued nor allowed to pull
  // the clock past 1000.
  const PauseRun run = pauseOver({{100, keyUp(vk::shift, 0)}, {200, windowSize(30, 100)}, {1500, keyDown('A', 'a')}}, 1000);
  EXPECT_FALSE(run.endedByKey);
  EXPECT_EQ(run.clockMs, 1000);
  EXPECT_TRUE(run.keys.empty());
}

// Holding Shift repeats its going down, so each pause of a listing is cut short in turn.
TEST(WindowsConsolePause, ShiftHeldCutsEveryPauseShort) {
  // State, script and queue are shared by the three pauses, so each one goes on from the clock and
  // the records that the one before it left.
  codec::ConsoleInputState state;
  codec::ConsoleInputScript script;
  // This makes 19 presses, from 50 to 950.
  for (int64_t at = 50; at < 1000; at += 50) script.records.push_back({at, keyDown(vk::shift, 0, ks::shift)});
  screen::KeyQueue keys;
  for (int pause = 1; pause <= 3; ++pause) {
    EXPECT_TRUE(codec::scriptedPause(state, script, 700, keys)) << "pause " << pause;
    // Each pause uses up one press: they end at 50, 100 and 150, although each could last 700.
    EXPECT_EQ(script.clockMs, 50 * pause) << "pause " << pause;
  }
  EXPECT_TRUE(keys.empty());
}

TEST(WindowsConsoleScript, AWaitReadsWhatHasArrivedOrLetsTheTimePass) {
  codec::ConsoleInputScript script;
  script.records = {{100, keyDown('A', 'a')}, {100, keyUp('A', 'a')}, {400, keyDown('B', 'b')}};
  // The waits build on one another. Nothing arrives within the first 50 ms, so the clock moves by
  // the whole wait and the result is empty.
  EXPECT_TRUE(codec::waitForScriptedRecords(script, 50).empty());
  EXPECT_EQ(script.clockMs, 50);
  // From 50 the wait could run to 1050, but it ends at 100, when the first records arrive.
  EXPECT_EQ(codec::waitForScriptedRecords(script, 1000).size(), 2u) << "both records of the same moment";
  EXPECT_EQ(script.clockMs, 100);
  // A negative length sets no limit, so the clock goes straight to the next record at 400.
  EXPECT_EQ(codec::waitForScriptedRecords(script, -1).size(), 1u);
  EXPECT_EQ(script.clockMs, 400);
  // With no limit and no records left, a wait for the next arrival would never end, so it must
  // return empty at once and leave the clock alone.
  EXPECT_TRUE(codec::waitForScriptedRecords(script, -1).empty()) << "nothing left: no wait";
  EXPECT_EQ(script.clockMs, 400);
}

// --- the window's size -------------------------------------------------------------------

TEST(WindowsConsoleWindow, SizesBelowEightyByTwentyFiveAreTooSmall) {
  // Both limits are inclusive, and falling short in one direction is enough: 24 rows fail at 80
  // columns, and 79 columns fail at 25 rows. A new size asks for a redraw whether or not the
  // window is large enough.
  struct Case {
    int rows, columns;
    bool tooSmall;
  } cases[] = {
      {25, 80, false}, {24, 80, true}, {25, 79, true}, {50, 132, false}, {20, 60, true}, {9001, 80, false},
      {0, 0, false},  // no size known: taken as large enough
  };
  for (const Case& k : cases) {
    codec::ConsoleInputState state;
    screen::KeyQueue keys;
    const codec::InputEffect effect = codec::takeInputRecord(state, windowSize(k.rows, k.columns), keys);
    EXPECT_TRUE(effect.resized);
    EXPECT_EQ(state.tooSmall, k.tooSmall) << k.columns << " x " << k.rows;
    EXPECT_TRUE(state.redraw) << k.columns << " x " << k.rows;
  }
}

TEST(WindowsConsoleWindow, KeysTypedWhileTheNoticeShowsAreDroppedUntilTheWindowGrows) {
  codec::ConsoleInputState state;
  screen::KeyQueue keys;
  codec::takeInputRecord(state, windowSize(20, 60), keys);
  ASSERT_TRUE(state.tooSmall);
  EXPECT_EQ(state.rows, 20);
  EXPECT_EQ(state.columns, 60);
  const codec::InputEffect hidden = codec::takeInputRecord(state, keyDown(vk::enter, '\r'), keys);
  EXPECT_FALSE(hidden.keyWentDown) << "a key unseen does not end a pause either";
  EXPECT_TRUE(keys.empty());
  // The first size has already asked for a redraw. Clearing the flag makes the check below prove
  // that the growth to 25 x 80 asks for one again.
  state.redraw = false;
  codec::takeInputRecord(state, windowSize(25, 80), keys);
  EXPECT_FALSE(state.tooSmall);
  EXPECT_TRUE(state.redraw);
  // The queue ends with a single Enter, so the press made under the notice was dropped and not
  // kept for later.
  codec::takeInputRecord(state, keyDown(vk::enter, '\r'), keys);
  EXPECT_EQ(keys, screen::KeyQueue{"\r"});
}

}  // namespace
