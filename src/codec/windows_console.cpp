// The Windows console end's rules over input records (codec/windows_console.h): the key
// table, the window size, and the scripted source of records.
#include "codec/windows_console.h"

#include <algorithm>

#include "screen/cp437.h"
#include "screen/screen.h"

namespace codec {

// The PC's scan codes, which the keys decoded here carry.
namespace scan = screen::scan;

namespace {

// --- the key table -----------------------------------------------------------------------

struct ExtendedKey {
  uint16_t virtualKey;  // the key
  uint8_t scan;         // the PC scan code it gives
};

// The keys that type no character on the PC but an extended key (0, then the scan code).
constexpr ExtendedKey extendedKeys[] = {
    {vk::up, scan::up},         {vk::down, scan::down},         {vk::left, scan::left},     {vk::right, scan::right},
    {vk::home, scan::home},     {vk::end, scan::end},           {vk::prior, scan::pageUp},  {vk::next, scan::pageDown},
    {vk::insert, scan::insert}, {vk::del, scan::del},           {vk::f11, scan::f11},       {vk::f12, scan::f12},
};

constexpr uint8_t shiftTabScan = 15;
constexpr uint32_t eitherAlt = keyState::leftAlt | keyState::rightAlt;
constexpr uint32_t eitherCtrl = keyState::leftCtrl | keyState::rightCtrl;

bool isModifierKey(uint16_t key) {
  switch (key) {
    case vk::shift: case vk::control: case vk::menu: case vk::capital: case vk::numLock: case vk::scrollLock:
    case vk::leftWindows: case vk::rightWindows: case vk::apps:
      return true;
    default:
      return key >= vk::leftShift && key <= vk::rightMenu;
  }
}

int extendedScan(uint16_t key) {
  if (key >= vk::f1 && key <= vk::f10) return scan::f1 + (key - vk::f1);
  for (const ExtendedKey& k : extendedKeys) {
    if (k.virtualKey == key) return k.scan;
  }
  return -1;
}

// A key of the keypad: the digits, and with Num Lock off the arrows and the editing keys
// there, which lack the enhanced mark of the keys of their own block. With Alt held, such
// a key is a digit of an Alt+number.
bool isKeypadKey(const ConsoleInputRecord& r) {
  if ((r.controlState & keyState::enhanced) != 0) return false;
  if ((r.virtualKey >= vk::numpad0 && r.virtualKey <= vk::numpad9) || r.virtualKey == vk::clear) return true;
  return r.virtualKey < vk::f1 && extendedScan(r.virtualKey) >= 0;
}

// A typed character as the terminal's decoder reads the same character: the control codes
// that stand for keys (Enter, Backspace, Esc), the rest of ASCII as it is, and beyond it
// the code page 437 code when there is a glyph (never one of a control code).
std::string characterKey(char16_t ch) {
  if (ch == '\r' || ch == '\n') return screen::ordinaryKey(screen::keyEnter);
  if (ch == 0x7F || ch == 0x08) return screen::ordinaryKey(screen::keyBackspace);
  if (ch == 0) return "";
  if (ch < 0x80) return screen::ordinaryKey(static_cast<uint8_t>(ch));
  if (ch >= 0xD800 && ch <= 0xDFFF) return "";  // half of a character beyond code page 437
  const int code = screen::cp437FromCodePoint(ch);
  if (code < 32) return "";
  return screen::ordinaryKey(static_cast<uint8_t>(code));
}

}  // namespace

std::string pcKeyOf(const ConsoleInputRecord& r) {
  if (r.kind != InputRecordKind::Key) return "";
  // Alt going up after keypad digits carries the character of their number.
  if (!r.keyDown) return r.virtualKey == vk::menu ? characterKey(r.unicodeChar) : "";
  if (isModifierKey(r.virtualKey)) return "";
  const bool alt = (r.controlState & eitherAlt) != 0;
  const bool ctrl = (r.controlState & eitherCtrl) != 0;
  if (alt && !ctrl && isKeypadKey(r)) return "";
  if (r.virtualKey == vk::tab && (r.controlState & keyState::shift) != 0) return screen::extendedKey(shiftTabScan);
  if (const int scanCode = extendedScan(r.virtualKey); scanCode >= 0) return screen::extendedKey(static_cast<uint8_t>(scanCode));
  // Alt with a character is a menu shortcut elsewhere, dropped here as on the terminal;
  // Ctrl and Alt together (AltGr) type the character they show.
  if (alt && !ctrl) return "";
  return characterKey(r.unicodeChar);
}

bool windowTooSmall(int rows, int columns) {
  const bool known = rows > 0 && columns > 0;
  return known && (rows < screen::screenRows || columns < screen::screenColumns);
}

InputEffect takeInputRecord(ConsoleInputState& state, const ConsoleInputRecord& r, screen::KeyQueue& keys) {
  InputEffect effect;
  if (r.kind == InputRecordKind::WindowSize) {
    effect.resized = true;
    state.rows = r.rows;
    state.columns = r.columns;
    state.tooSmall = windowTooSmall(r.rows, r.columns);
    state.redraw = true;
    return effect;
  }
  if (r.kind != InputRecordKind::Key || state.tooSmall) return effect;
  effect.keyWentDown = r.keyDown;
  const std::string key = pcKeyOf(r);
  if (key.empty()) return effect;
  const size_t times = std::max<size_t>(1, r.repeatCount);
  for (size_t i = 0; i < times; ++i) keys.push_back(key);
  effect.keysQueued = times;
  return effect;
}

InputEffect takeInputRecords(ConsoleInputState& state, const std::vector<ConsoleInputRecord>& records, screen::KeyQueue& keys) {
  InputEffect all;
  for (const ConsoleInputRecord& record : records) {
    const InputEffect one = takeInputRecord(state, record, keys);
    all.keysQueued += one.keysQueued;
    all.keyWentDown = all.keyWentDown || one.keyWentDown;
    all.resized = all.resized || one.resized;
  }
  return all;
}

// --- the scripted source -----------------------------------------------------------------

std::vector<ConsoleInputRecord> waitForScriptedRecords(ConsoleInputScript& script, int timeoutMs) {
  std::vector<ConsoleInputRecord> read;
  if (script.next >= script.records.size()) {
    if (timeoutMs > 0) script.clockMs += timeoutMs;
    return read;
  }
  const int64_t arrives = std::max(script.clockMs, script.records[script.next].atMs);
  if (timeoutMs >= 0 && arrives > script.clockMs + timeoutMs) {
    script.clockMs += timeoutMs;
    return read;
  }
  script.clockMs = arrives;
  while (script.next < script.records.size() && script.records[script.next].atMs <= script.clockMs) {
    read.push_back(script.records[script.next++].record);
  }
  return read;
}

bool scriptedPause(ConsoleInputState& state, ConsoleInputScript& script, int64_t lengthMs, screen::KeyQueue& keys) {
  const int64_t deadline = script.clockMs + std::max<int64_t>(0, lengthMs);
  for (;;) {
    const int64_t left = deadline - script.clockMs;
    if (left <= 0) return false;
    const std::vector<ConsoleInputRecord> records = waitForScriptedRecords(script, static_cast<int>(left));
    if (takeInputRecords(state, records, keys).keyWentDown) return true;
  }
}

}  // namespace codec
