// The key decoder: a small state machine over the bytes a terminal sends for a key, with
// the sequences it knows as tables. See key_decoder.h for what is understood.
#include "codec/key_decoder.h"

#include <cstdlib>
#include <iterator>

#include "screen/cp437.h"

namespace codec {

// The PC's scan codes, which the keys decoded here carry.
namespace scan = screen::scan;

namespace {

// --- the sequence tables -----------------------------------------------------------------

struct FinalKey {
  uint8_t final;  // the sequence's last byte
  uint8_t scan;   // the PC scan code of the key it means
};

// CSI <params> final: xterm cursor keys, the forms that BBS terminals send, and the kitty
// protocol's F1, F2 and F4 (its F3 is CSI 13~; CSI R is F3 only when no cursor position
// report is awaited, see cursorReportOrKey).
constexpr FinalKey csiFinals[] = {
    {'A', scan::up},      {'B', scan::down},   {'C', scan::right},   {'D', scan::left},
    {'H', scan::home},    {'F', scan::end},    {'K', scan::end},     {'V', scan::pageUp},
    {'U', scan::pageDown}, {'@', scan::insert}, {'Z', 15}, // Shift-Tab
    {'P', scan::f1},      {'Q', 60},           {'S', 62},
};

// SS3 final: cursor keys in application mode, Home/End, F1-F4.
constexpr FinalKey ss3Finals[] = {
    {'A', scan::up},   {'B', scan::down}, {'C', scan::right}, {'D', scan::left}, {'H', scan::home},
    {'F', scan::end},  {'P', scan::f1},   {'Q', 60},          {'R', 61},         {'S', 62},
};

// CSI <n> ~: the editing keys (1-8, with rxvt's 7 and 8) and the function keys.
struct NumberKey {
  int number;    // the first parameter (CSI n ~), or the kitty key code (CSI n u)
  uint8_t scan;  // the PC scan code
};
constexpr NumberKey csiTildes[] = {
    {1, scan::home}, {2, scan::insert}, {3, scan::del}, {4, scan::end}, {5, scan::pageUp},
    {6, scan::pageDown}, {7, scan::home}, {8, scan::end},
    {11, scan::f1}, {12, 60}, {13, 61}, {14, 62}, {15, 63},
    {17, 64}, {18, 65}, {19, 66}, {20, 67}, {21, scan::f10},
    {23, scan::f11}, {24, scan::f12},
};

// The kitty protocol's keypad keys that are extended keys on the PC.
constexpr NumberKey kittyKeypad[] = {
    {57417, scan::left}, {57418, scan::right}, {57419, scan::up},     {57420, scan::down},
    {57421, scan::pageUp}, {57422, scan::pageDown}, {57423, scan::home}, {57424, scan::end},
    {57425, scan::insert}, {57426, scan::del},
};

// The kitty protocol's keypad keys that type a character: KP_0 is 57399.
constexpr char kittyKeypadText[] = "0123456789./*-+\r=,";  // 57399 to 57416 (57414 is Enter)
constexpr int kittyKeypadFirst = 57399;

constexpr int kittyLeftShift = 57441, kittyRightShift = 57447;
constexpr int kittyPrivateFirst = 57344, kittyPrivateLast = 63743;  // keys without a character

// Modifier bits of a kitty report (the parameter is 1 + these).
constexpr int modShift = 1, modAlt = 2, modCtrl = 4, modCapsLock = 64, modLocks = 64 | 128;
constexpr int eventRepeat = 2, eventRelease = 3;

constexpr uint8_t esc = 0x1B;

// --- helpers -----------------------------------------------------------------------------

KeyStep finish(KeyDecoder& d, KeyStep step) {
  d.state = KeyState::Ground;
  d.length = 0;
  d.overflow = false;
  d.needed = 0;
  return step;
}

KeyStep emit(KeyDecoder& d, screen::KeyQueue& out, std::string key) {
  out.push_back(std::move(key));
  return finish(d, KeyStep::Key);
}

KeyStep start(KeyDecoder& d, KeyState state, int64_t nowMs) {
  d.state = state;
  d.length = 0;
  d.overflow = false;
  d.startedMs = nowMs;
  return KeyStep::NeedMore;
}

// Parameters of the sequence so far hold only digits, semicolons and colons: no private
// marker ("<", "?", ">", "=") and no intermediate byte, which only reports and queries carry.
bool plainParameters(const KeyDecoder& d) {
  for (size_t i = 0; i < d.length; ++i) {
    const uint8_t b = d.pending[i];
    if (!((b >= '0' && b <= '9') || b == ';' || b == ':')) return false;
  }
  return true;
}

// The parameters as up to three fields of up to four colon-separated numbers; -1 where a
// number is missing. Enough for "code:shifted:base;modifiers:event;text".
struct Fields {
  static constexpr int count = 3;
  static constexpr int parts = 4;
  int value[count][parts];
};

Fields fieldsOf(const KeyDecoder& d) {
  Fields f;
  for (auto& field : f.value) {
    for (int& part : field) part = -1;
  }
  int field = 0, part = 0;
  for (size_t i = 0; i < d.length && field < Fields::count; ++i) {
    const uint8_t b = d.pending[i];
    if (b == ';') {
      ++field, part = 0;
    } else if (b == ':') {
      ++part;
    } else if (part < Fields::parts) {
      int& value = f.value[field][part];
      if (value < 0) value = 0;
      if (value < 10000000) value = value * 10 + (b - '0');
    }
  }
  return f;
}

int lookUpFinal(const FinalKey* table, size_t size, uint8_t final) {
  for (size_t i = 0; i < size; ++i) {
    if (table[i].final == final) return table[i].scan;
  }
  return -1;
}

int lookUpNumber(const NumberKey* table, size_t size, int number) {
  for (size_t i = 0; i < size; ++i) {
    if (table[i].number == number) return table[i].scan;
  }
  return -1;
}

// A typed character as its code page 437 key; false where it has none (or only a control
// code's glyph).
bool queueCharacter(screen::KeyQueue& out, char32_t codePoint) {
  const int code = screen::cp437FromCodePoint(codePoint);
  if (code < 32) return false;
  out.push_back(screen::ordinaryKey(static_cast<uint8_t>(code)));
  return true;
}

KeyStep ground(KeyDecoder& d, const KeyInput& input, uint8_t byte, int64_t nowMs, screen::KeyQueue& out) {
  if (byte == esc) return start(d, KeyState::Escape, nowMs);
  if (byte == '\r') {
    d.afterCr = input.door;
    return emit(d, out, screen::ordinaryKey(screen::keyEnter));
  }
  if (byte == '\n') return emit(d, out, screen::ordinaryKey(screen::keyEnter));
  if (byte == 0x7F || byte == 0x08) return emit(d, out, screen::ordinaryKey(screen::keyBackspace));
  if (byte == 0) return KeyStep::Drop;  // would read as the first half of an extended key
  if (byte < 0x80 || input.charset == Charset::Cp437) return emit(d, out, screen::ordinaryKey(byte));
  // A UTF-8 lead byte: C2-DF two bytes, E0-EF three, F0-F4 four; anything else is stray.
  int needed = 0;
  char32_t bits = 0;
  char32_t smallest = 0;
  if (byte >= 0xC2 && byte <= 0xDF) {
    needed = 1, bits = byte & 0x1F, smallest = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    needed = 2, bits = byte & 0x0F, smallest = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    needed = 3, bits = byte & 0x07, smallest = 0x10000;
  } else {
    return KeyStep::Drop;
  }
  start(d, KeyState::Utf8, nowMs);
  d.needed = needed;
  d.codePoint = bits;
  d.smallest = smallest;
  return KeyStep::NeedMore;
}

KeyStep afterEscape(KeyDecoder& d, const KeyInput& input, uint8_t byte, int64_t nowMs, screen::KeyQueue& out) {
  switch (byte) {
    case '[': d.state = KeyState::Csi; return KeyStep::NeedMore;
    case 'O': d.state = KeyState::Ss3; return KeyStep::NeedMore;
    case esc:  // Esc Esc: the first was a lone Esc, the second starts afresh
      out.push_back(screen::ordinaryKey(screen::keyEscape));
      start(d, KeyState::Escape, nowMs);
      return KeyStep::Key;
    default:  // Esc, then a key typed quickly after it (or Alt+key): both count
      out.push_back(screen::ordinaryKey(screen::keyEscape));
      finish(d, KeyStep::Key);
      ground(d, input, byte, nowMs, out);
      return KeyStep::Key;
  }
}

// Keeps a parameter or intermediate byte; a sequence longer than the limit is dropped whole
// at its end.
void keep(KeyDecoder& d, uint8_t byte) {
  if (d.length < keySequenceLimit) {
    d.pending[d.length++] = byte;
  } else {
    d.overflow = true;
  }
}

// The answer to CSI ? u: CSI ? flags u.
KeyStep keyboardAnswer(KeyDecoder& d) {
  int flags = 0;
  for (size_t i = 1; i < d.length; ++i) {
    const uint8_t b = d.pending[i];
    if (b < '0' || b > '9') return finish(d, KeyStep::Drop);
    if (flags < 100000) flags = flags * 10 + (b - '0');
  }
  d.keyboardFlags = flags;
  return finish(d, KeyStep::Drop);
}

// CSI row ; col R: the answer to a cursor position request when one is outstanding (the
// terminal answers in order, and no key sends this form while a request waits, apart from
// the Shift-F3 of a few terminals, which then counts as the answer it looks like); else F3.
KeyStep cursorReportOrKey(KeyDecoder& d, const Fields& f, screen::KeyQueue& out) {
  if (d.reportsAwaited > 0) {
    --d.reportsAwaited;
    ++d.cursorReports;
    d.reportRow = f.value[0][0] > 0 ? f.value[0][0] : 1;
    d.reportColumn = f.value[1][0] > 0 ? f.value[1][0] : 1;
    return finish(d, KeyStep::Report);
  }
  // Only the key's forms, CSI R and CSI 1 ; modifiers R (2-16); any other position is an
  // answer that came too late to be awaited.
  const bool bare = f.value[0][0] < 0 && f.value[1][0] < 0;
  const bool modified = f.value[0][0] == 1 && f.value[1][0] >= 2 && f.value[1][0] <= 16 && f.value[2][0] < 0;
  if (!bare && !modified) return finish(d, KeyStep::Drop);
  return emit(d, out, screen::extendedKey(61));
}

// Ctrl with a key, as the legacy bytes give it: letters 1-26 and the five after them;
// -1 for keys Ctrl leaves alone, 0 for Ctrl-Space and Ctrl-@ (NUL, no key).
int controlCode(int code) {
  if (code >= 'a' && code <= 'z') return code - 'a' + 1;
  switch (code) {
    case ' ': case '@': case '2': return 0;
    case '[': case '3': return 27;
    case '\\': case '4': return 28;
    case ']': case '5': return 29;
    case '^': case '~': case '6': return 30;
    case '_': case '/': case '7': return 31;
    case '?': case '8': return screen::keyBackspace;
    default: return -1;
  }
}

// A kitty protocol key report: CSI code[:shifted] ; modifiers[:event] ; text u, as the PC
// keys that the same key gives without the protocol.
KeyStep kittyKey(KeyDecoder& d, const Fields& f, screen::KeyQueue& out) {
  const int code = f.value[0][0];
  const int allMods = f.value[1][0] > 0 ? f.value[1][0] - 1 : 0;
  const int mods = allMods & ~modLocks;
  const int event = f.value[1][1] > 0 ? f.value[1][1] : 1;
  if (code == kittyLeftShift || code == kittyRightShift) {
    if (event == eventRelease) {
      d.shiftHeld = false;
    } else {
      ++d.shiftReports;
      d.shiftHeld = true;
    }
    return finish(d, KeyStep::Drop);
  }
  // Any other key reported without Shift: Shift is up, even where its release went unsaid.
  if (f.value[1][0] > 0 && (mods & modShift) == 0) d.shiftHeld = false;
  if (event == eventRelease || code < 0) return finish(d, KeyStep::Drop);
  const size_t before = out.size();
  if ((mods & modAlt) != 0) out.push_back(screen::ordinaryKey(screen::keyEscape)); // Alt+key is Esc, then the key
  if (code == screen::keyEnter) {
    out.push_back(screen::ordinaryKey(screen::keyEnter));
  } else if (code == '\t') {
    out.push_back((mods & modShift) != 0 ? screen::extendedKey(15) : screen::ordinaryKey('\t'));
  } else if (code == 0x7F || code == screen::keyBackspace) {
    out.push_back(screen::ordinaryKey(screen::keyBackspace));
  } else if (code == screen::keyEscape) {
    out.push_back(screen::ordinaryKey(screen::keyEscape));
  } else if (const int scanCode = lookUpNumber(kittyKeypad, std::size(kittyKeypad), code); scanCode >= 0) {
    out.push_back(screen::extendedKey(static_cast<uint8_t>(scanCode)));
  } else if (code >= kittyKeypadFirst && code < kittyKeypadFirst + static_cast<int>(sizeof kittyKeypadText - 1)) {
    out.push_back(screen::ordinaryKey(static_cast<uint8_t>(kittyKeypadText[code - kittyKeypadFirst])));
  } else if ((mods & modCtrl) != 0 && controlCode(code) >= 0) {
    if (controlCode(code) > 0) out.push_back(screen::ordinaryKey(static_cast<uint8_t>(controlCode(code))));
  } else if (f.value[2][0] >= 0) {
    for (const int cp : f.value[2]) {  // the text the key typed, whatever the layout
      if (cp > 0) queueCharacter(out, static_cast<char32_t>(cp));
    }
  } else if (code >= 32 && code <= 0x10FFFF && !(code >= kittyPrivateFirst && code <= kittyPrivateLast)) {
    int typed = code;
    const bool letter = code >= 'a' && code <= 'z';
    if ((mods & modShift) != 0 && f.value[0][1] > 0) {
      typed = f.value[0][1];  // the shifted key, where the terminal sends it
    } else if (letter && ((mods & modShift) != 0) != ((allMods & modCapsLock) != 0)) {
      typed = code - 'a' + 'A';
    }
    queueCharacter(out, static_cast<char32_t>(typed));
  }
  // A lone Esc for Alt with a key that makes nothing is no key either.
  if (out.size() == before + 1 && (mods & modAlt) != 0) out.pop_back();
  return finish(d, out.size() > before ? KeyStep::Key : KeyStep::Drop);
}

KeyStep csiFinal(KeyDecoder& d, uint8_t final, screen::KeyQueue& out) {
  if (d.overflow) return finish(d, KeyStep::Drop);
  if (final == 'u' && d.length > 0 && d.pending[0] == '?') return keyboardAnswer(d);
  if (!plainParameters(d)) return finish(d, KeyStep::Drop);
  if (final == '[' && d.length == 0) {
    d.state = KeyState::LinuxFunction;
    return KeyStep::NeedMore;
  }
  if (final == 'M' && d.length == 0) {  // CSI M Cb Cx Cy: an old-style mouse report
    d.state = KeyState::MouseX10;
    d.needed = 3;
    return KeyStep::NeedMore;
  }
  const Fields f = fieldsOf(d);
  if (final == 'u') return kittyKey(d, f, out);
  if (final == 'R') return cursorReportOrKey(d, f, out);
  if (f.value[1][1] == eventRelease) return finish(d, KeyStep::Drop);  // kitty: a key let go
  if (final == '~') {
    const int scanCode = lookUpNumber(csiTildes, std::size(csiTildes), f.value[0][0]);
    if (scanCode < 0) return finish(d, KeyStep::Drop);  // bracketed-paste markers 200~ 201~ among others
    return emit(d, out, screen::extendedKey(static_cast<uint8_t>(scanCode)));
  }
  const int scanCode = lookUpFinal(csiFinals, std::size(csiFinals), final);
  if (scanCode < 0) return finish(d, KeyStep::Drop);
  return emit(d, out, screen::extendedKey(static_cast<uint8_t>(scanCode)));
}

KeyStep ss3Final(KeyDecoder& d, uint8_t final, screen::KeyQueue& out) {
  if (d.overflow || !plainParameters(d)) return finish(d, KeyStep::Drop);
  if (final == 'M') return emit(d, out, screen::ordinaryKey(screen::keyEnter));
  const int scanCode = lookUpFinal(ss3Finals, std::size(ss3Finals), final);
  if (scanCode < 0) return finish(d, KeyStep::Drop);
  return emit(d, out, screen::extendedKey(static_cast<uint8_t>(scanCode)));
}

KeyStep utf8Continuation(KeyDecoder& d, uint8_t byte, screen::KeyQueue& out) {
  d.codePoint = (d.codePoint << 6) | (byte & 0x3F);
  if (--d.needed > 0) return KeyStep::NeedMore;
  const char32_t cp = d.codePoint;
  if (cp < d.smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return finish(d, KeyStep::Drop);
  // No glyph here, or the glyph of a control code: dropped.
  return finish(d, queueCharacter(out, cp) ? KeyStep::Key : KeyStep::Drop);
}

// The key layer: one byte of the terminal's own data.
KeyStep decodeData(KeyDecoder& d, const KeyInput& input, uint8_t byte, int64_t nowMs, screen::KeyQueue& out) {
  if (d.afterCr) {
    d.afterCr = false;
    if (d.state == KeyState::Ground && (byte == '\n' || byte == 0)) return KeyStep::Drop;  // CR LF, CR NUL
  }
  switch (d.state) {
    case KeyState::Ground: return ground(d, input, byte, nowMs, out);
    case KeyState::Escape: return afterEscape(d, input, byte, nowMs, out);
    case KeyState::Csi:
    case KeyState::Ss3: {
      const bool csi = d.state == KeyState::Csi;
      if (byte >= 0x20 && byte <= 0x3F) {  // parameter and intermediate bytes
        keep(d, byte);
        return KeyStep::NeedMore;
      }
      if (byte >= 0x40 && byte <= 0x7E) return csi ? csiFinal(d, byte, out) : ss3Final(d, byte, out);
      finish(d, KeyStep::Drop);  // a control or 8-bit byte cuts the sequence short
      return ground(d, input, byte, nowMs, out);
    }
    case KeyState::LinuxFunction:
      if (byte >= 'A' && byte <= 'E') return emit(d, out, screen::extendedKey(static_cast<uint8_t>(scan::f1 + (byte - 'A'))));
      finish(d, KeyStep::Drop);
      return byte == esc ? ground(d, input, byte, nowMs, out) : KeyStep::Drop;
    case KeyState::MouseX10:
      return --d.needed > 0 ? KeyStep::NeedMore : finish(d, KeyStep::Drop);
    case KeyState::Utf8:
      if ((byte & 0xC0) == 0x80) return utf8Continuation(d, byte, out);
      finish(d, KeyStep::Drop);
      return ground(d, input, byte, nowMs, out);
  }
  return finish(d, KeyStep::Drop);
}

}  // namespace

// --- the state machine -------------------------------------------------------------------

KeyStep decodeByte(KeyDecoder& d, const KeyInput& input, uint8_t byte, int64_t nowMs, screen::KeyQueue& out) {
  return decodeData(d, input, byte, nowMs, out);
}

void decodeTimeout(KeyDecoder& d, const KeyInput& input, int64_t nowMs, screen::KeyQueue& out) {
  if (d.state == KeyState::Ground || nowMs - d.startedMs < input.escapeDelayMs) return;
  if (d.state == KeyState::Escape) out.push_back(screen::ordinaryKey(screen::keyEscape));
  finish(d, KeyStep::Drop);
}

void decodeBytes(KeyDecoder& d, const KeyInput& input, const uint8_t* bytes, size_t count, int64_t nowMs,
                 screen::KeyQueue& out) {
  decodeTimeout(d, input, nowMs, out);
  for (size_t i = 0; i < count; ++i) decodeByte(d, input, bytes[i], nowMs, out);
}

int decoderWaitMs(const KeyDecoder& d, const KeyInput& input, int64_t nowMs) {
  if (d.state == KeyState::Ground) return -1;
  const int64_t left = d.startedMs + input.escapeDelayMs - nowMs;
  return left > 0 ? static_cast<int>(left) : 0;
}

void expectCursorReport(KeyDecoder& d) { ++d.reportsAwaited; }

bool shiftEndsPause(KeyDecoder& d, int reportsAtStart) {
  const bool reportDuring = d.shiftReports != reportsAtStart;
  const bool heldUnused = d.shiftHeld && d.shiftReports != d.shiftReportsUsed;
  if (!reportDuring && !heldUnused) return false;
  d.shiftReportsUsed = d.shiftReports;
  return true;
}

int escapeDelayFrom(const char* setting, int fallbackMs) {
  if (setting == nullptr || *setting == '\0') return fallbackMs;
  char* end = nullptr;
  const long value = std::strtol(setting, &end, 10);
  if (*end != '\0' || value < 0 || value > 10000) return fallbackMs;
  return static_cast<int>(value);
}

}  // namespace codec
