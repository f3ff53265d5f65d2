// The Windows console end's own rules, kept apart from the console itself so they hold
// and are tested on every system: what a console input record (ReadConsoleInputW's
// KEY_EVENT and WINDOW_BUFFER_SIZE_EVENT, copied into a plain struct) means to the program,
// and a scripted source of such records with a virtual clock, the end's test source.
//
// Keys come from virtual key codes straight to PC keys, not through the terminal's byte
// decoder, and come out exactly as that decoder gives the same keys:
//   Enter, keypad Enter, Ctrl-J, Ctrl-M   13          Esc, Ctrl-[          27
//   Backspace, Ctrl-Backspace, Ctrl-H     8           Tab 9;  Shift-Tab    0 15
//   arrows, Home, End, PgUp, PgDn, Ins, Del           0 + the PC scan code
//   F1-F10 0 59-68;  F11 0 133;  F12 0 134            Shift, Ctrl and Alt with these ignored
//   Ctrl+letter                           1-26, as the console types it
//   characters                            their code page 437 code (32-255); none: dropped
// Dropped: a key going up, the modifier keys themselves (Shift, Ctrl, Alt, the locks, the
// Windows keys), Alt+character (as the terminal drops Esc+character), a character whose
// code page 437 code is a control code, and keys the PC keyboard has not. Alt and the
// keypad digits type the character of that number, when Alt goes up, as on the PC.
//
// Every key going down, a Shift alone included, ends a pause (the PC's rule); only keys
// that type something are queued. While the window is smaller than 80 x 25 the notice
// hides the screen, and keys are dropped: they would act on what nobody can see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/keys.h"

namespace codec {

// Virtual key codes, as the system's VK_ names.
namespace vk {
constexpr uint16_t back = 0x08, tab = 0x09, clear = 0x0C, enter = 0x0D;
constexpr uint16_t shift = 0x10, control = 0x11, menu = 0x12, pause = 0x13, capital = 0x14, escape = 0x1B;
constexpr uint16_t prior = 0x21, next = 0x22, end = 0x23, home = 0x24;
constexpr uint16_t left = 0x25, up = 0x26, right = 0x27, down = 0x28, insert = 0x2D, del = 0x2E;
constexpr uint16_t leftWindows = 0x5B, rightWindows = 0x5C, apps = 0x5D;
constexpr uint16_t numpad0 = 0x60, numpad9 = 0x69, f1 = 0x70, f10 = 0x79, f11 = 0x7A, f12 = 0x7B;
constexpr uint16_t numLock = 0x90, scrollLock = 0x91, leftShift = 0xA0, rightMenu = 0xA5;
}  // namespace vk

// Bits of a key record's control key state, as the system's names.
namespace keyState {
constexpr uint32_t rightAlt = 0x0001, leftAlt = 0x0002, rightCtrl = 0x0004, leftCtrl = 0x0008;
constexpr uint32_t shift = 0x0010, enhanced = 0x0100;  // enhanced: not a keypad key
}  // namespace keyState

enum class InputRecordKind : uint8_t {
  Key,         // KEY_EVENT
  WindowSize,  // WINDOW_BUFFER_SIZE_EVENT (with the window's size, as the end reads it)
  Other,       // mouse, focus and menu events: nothing to the program
};

// One console input record, in the fields the end reads.
struct ConsoleInputRecord {
  InputRecordKind kind = InputRecordKind::Other;
  bool keyDown = false;       // the key went down (false: up)
  uint16_t repeatCount = 1;   // a held key's repeats carried by this one record
  uint16_t virtualKey = 0;    // the key, as a VK_ code
  char16_t unicodeChar = 0;   // the character it types (UTF-16), 0 for none
  uint32_t controlState = 0;  // keyState bits
  int rows = 0;               // WindowSize: the window's height
  int columns = 0;            //             and width
};

// The PC key that a key record types once, as the terminal's decoder gives that key; ""
// when it types nothing.
std::string pcKeyOf(const ConsoleInputRecord& record);

// A window of that size cannot show the 80 x 25 screen; an unknown size (0) can.
bool windowTooSmall(int rows, int columns);

// What the end knows of the window between records.
struct ConsoleInputState {
  bool tooSmall = false;  // the notice is shown instead of the screen
  bool redraw = false;    // the window changed: the screen is to be drawn whole again
  int rows = 0;           // the window's size as last reported, 0 before any report
  int columns = 0;
};

// What records did.
struct InputEffect {
  size_t keysQueued = 0;     // keys put in the queue
  bool keyWentDown = false;  // a key went down, whether it typed or not: a pause ends
  bool resized = false;      // a new window size was reported
};

// Takes one record: its keys into `keys`, a new size into `state`.
InputEffect takeInputRecord(ConsoleInputState& state, const ConsoleInputRecord& record, screen::KeyQueue& keys);
// Takes the records that one read returned, in order.
InputEffect takeInputRecords(ConsoleInputState& state, const std::vector<ConsoleInputRecord>& records, screen::KeyQueue& keys);

// --- the scripted source -----------------------------------------------------------------

struct ScriptedRecord {
  int64_t atMs = 0;           // when it arrives, on the script's clock
  ConsoleInputRecord record;  // what arrives
};

struct ConsoleInputScript {
  std::vector<ScriptedRecord> records;  // in the order they arrive
  size_t next = 0;                      // the first record not yet read
  int64_t clockMs = 0;                  // the virtual clock, moved only by waits
};

// As a wait on the console's input handle for up to `timeoutMs` (-1: no limit) and one read:
// the clock moves on to when the next record arrives, and every record that has arrived by
// then is read; when none arrives in time the clock moves by the whole timeout and nothing
// is read. With no record left, a wait without limit reads nothing at once.
std::vector<ConsoleInputRecord> waitForScriptedRecords(ConsoleInputScript& script, int timeoutMs);

// A pause of `lengthMs` over the scripted source, as the end's pause runs over the console:
// over when the time has passed or a key has gone down (the records read with it are taken
// too). True when a key ended it.
bool scriptedPause(ConsoleInputState& state, ConsoleInputScript& script, int64_t lengthMs, screen::KeyQueue& keys);

}  // namespace codec
