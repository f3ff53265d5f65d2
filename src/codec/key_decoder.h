// Terminal bytes to PC keys. The decoder keeps the state of a sequence that is not yet
// complete; the time is given to it, never read, so a lone Esc is told from the start of
// an escape sequence by the time passed, and the decision can be tested without waiting.
// What the bytes are (UTF-8 or code page 437, a door connection or not) comes from the
// terminal profile as a KeyInput. A door connection's bytes come through its telnet layer
// (codec/telnet.h) first, so no telnet command reaches the decoder.
//
// Understood (everything else that starts with Esc [ or Esc O is dropped whole, never typed):
//   CR, LF                  Enter (13); on a door connection CR LF and CR NUL are one Enter
//   DEL, BS                 Backspace (8)
//   Esc alone               Esc (27), once the escape delay has passed with nothing after it
//   Esc and another key     Esc, then that key: only Esc [ and Esc O start a sequence, as the
//                           program never asks the terminal for string reports
//   CSI A B C D, SS3 A-D    the arrows (0 72/80/77/75); modifiers (CSI 1;5A) ignored
//   CSI H, SS3 H, CSI 1~ 7~ Home;  CSI F, SS3 F, CSI K, CSI 4~ 8~  End
//   CSI 5~ / CSI V          Page Up;  CSI 6~ / CSI U  Page Down
//   CSI 2~ / CSI @          Insert;   CSI 3~  Delete
//   SS3 P-S, CSI P Q S, CSI 11~-15~, CSI 17~-21~, CSI [A-[E   F1-F10;  CSI 23~ 24~  F11, F12
//   CSI Z                   Shift-Tab (0 15), as the PC keyboard gives it
//   CSI row ; col R         while a cursor position request is outstanding (expectCursorReport):
//                           its answer, noted (cursorReports, reportRow, reportColumn), never a
//                           key; with none outstanding the same bytes are a key, F3 (CSI R, and
//                           CSI 1;2R, which some terminals send for Shift-F3), and a key typed
//                           while one is outstanding stays a key: only this form is an answer
//   SS3 M                   keypad Enter (13)
//   CSI code;mods:event;text u   the kitty keyboard protocol's key reports, as the same PC
//                           keys as the bytes the key sends without it; a Shift key alone is
//                           noted (shiftReports, shiftHeld), no key; releases are dropped
//   CSI ? flags u           the answer to the kitty keyboard query: noted (keyboardFlags)
//   UTF-8                   the code page 437 code of the character (32-255), else dropped;
//                           with code page 437 input, bytes 128-255 are their own codes
// Dropped whole: other CSI and SS3 sequences (mouse reports, bracketed-paste markers,
// answers to queries), stray or malformed UTF-8, the NUL byte, and any sequence still
// incomplete when the escape delay has passed.
//
// Departures from the DEC parser: a control byte inside a sequence ends the sequence
// (dropped) and is then read as a key of its own; a typed character whose code page 437
// code is a control code (1-31, such as the arrow glyphs) is dropped, so a pasted "←"
// never acts as Esc; Esc followed by a byte other than [ and O is no sequence (see above).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "screen/keys.h"
#include "codec/terminal_profile.h"

namespace codec {

constexpr size_t keySequenceLimit = 32;  // parameter bytes kept; a longer sequence is dropped whole

enum class KeyState : uint8_t {
  Ground,         // between keys
  Escape,         // Esc seen: a lone Esc, or the start of a sequence
  Csi,            // Esc [ ...: parameters until the final byte
  Ss3,            // Esc O ...: one final byte (after optional parameters)
  LinuxFunction,  // Esc [ [: the Linux console's F1-F5, one letter to come
  MouseX10,       // Esc [ M: three raw bytes of an old-style mouse report to skip
  Utf8,           // continuation bytes of a UTF-8 character to come
};

// What the input bytes are: from the terminal profile, fixed for the run.
struct KeyInput {
  Charset charset = Charset::Utf8;  // UTF-8, or code page 437 bytes
  bool door = false;                // a door connection: CR LF and CR NUL are one Enter
  int escapeDelayMs = 50;           // how long a lone Esc waits for the rest of a sequence
};

struct KeyDecoder {
  KeyState state = KeyState::Ground;                // where in a sequence the decoder stands
  std::array<uint8_t, keySequenceLimit> pending{};  // parameter bytes of a CSI or SS3 sequence
  size_t length = 0;                                // how many of them
  bool overflow = false;                            // more parameters than fit: dropped at its end
  int needed = 0;                                   // UTF-8 or mouse bytes still to come
  char32_t codePoint = 0;                           // UTF-8 character so far
  char32_t smallest = 0;                            // least code point of that length (no overlong forms)
  int64_t startedMs = 0;                            // when the sequence's first byte arrived
  bool afterCr = false;                             // door: a CR made Enter; LF or NUL next is its own
  int shiftReports = 0;                             // press and repeat reports of Shift alone, from the start
  bool shiftHeld = false;                           // a Shift key is down (kitty reports)
  int shiftReportsUsed = 0;                         // shiftReports when Shift last ended a pause
  int keyboardFlags = -1;                           // the kitty keyboard query's answer, -1 none yet
  int reportsAwaited = 0;                           // cursor position requests not yet answered
  int64_t cursorReports = 0;                        // answers to them, counted from the start
  int reportRow = 0;                                // the latest answer's position
  int reportColumn = 0;
};

// What one byte did.
enum class KeyStep {
  NeedMore,  // part of a sequence not yet complete
  Key,       // one key or more is complete (queued)
  Drop,      // the bytes so far made no key: dropped, or only noted
  Report,    // the answer to a cursor position request (noted in the decoder, no key)
};

// One byte at time `nowMs`; the keys it completes go to `out`. A new sequence notes the
// time it started.
KeyStep decodeByte(KeyDecoder& decoder, const KeyInput& input, uint8_t byte, int64_t nowMs, screen::KeyQueue& out);

// Queues the keys that the bytes complete; keeps an incomplete tail. Pending bytes older
// than the escape delay are resolved first (see decodeTimeout).
void decodeBytes(KeyDecoder& decoder, const KeyInput& input, const uint8_t* bytes, size_t count, int64_t nowMs,
                 screen::KeyQueue& out);
// With no new bytes: a pending lone Esc older than the delay becomes the Esc key, and any
// other incomplete sequence that old is dropped.
void decodeTimeout(KeyDecoder& decoder, const KeyInput& input, int64_t nowMs, screen::KeyQueue& out);
// Milliseconds until decodeTimeout would resolve the pending bytes; -1 when none wait.
int decoderWaitMs(const KeyDecoder& decoder, const KeyInput& input, int64_t nowMs);

// A cursor position request (DSR, CSI 6 n) has been sent: its answer is to come, and is
// taken as the answer, not as a key.
void expectCursorReport(KeyDecoder& decoder);

// Shift alone and a pause, as the PC's keyboard repeats a held key: each press or repeat
// report ends one pause, a release none. A pause that began with `reportsAtStart` counted
// ends on a report that came after (however many came, one pause); a Shift that is held
// ends the pause too if its press has ended none yet, so a Shift held without repeat
// reports ends one pause, not all. When it says so, the reports so far are used up.
bool shiftEndsPause(KeyDecoder& decoder, int reportsAtStart);

// The escape delay from the ESCDELAY setting (milliseconds, as curses programs read it);
// `fallbackMs` when it is missing or not a sensible number.
int escapeDelayFrom(const char* setting, int fallbackMs = 50);

}  // namespace codec
