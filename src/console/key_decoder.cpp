// The key decoder: a small state machine over the bytes a terminal sends for a key, with
// the sequences it knows as tables. See key_decoder.h for what is understood.
#include "console/key_decoder.h"

#include <cstdlib>
#include <iterator>

#include "console/cp437.h"

namespace console {

namespace {

// --- the sequence tables -----------------------------------------------------------------

struct FinalKey {
  uint8_t final;  // the sequence's last byte
  uint8_t scan;   // the PC scan code of the key it means
};

// CSI <params> final: xterm cursor keys and the forms that BBS terminals send.
constexpr FinalKey csiFinals[] = {
    {'A', scan::up},      {'B', scan::down},   {'C', scan::right},   {'D', scan::left},
    {'H', scan::home},    {'F', scan::end},    {'K', scan::end},     {'V', scan::pageUp},
    {'U', scan::pageDown}, {'@', scan::insert}, {'Z', 15},  // Shift-Tab
};

// SS3 final: cursor keys in application mode, Home/End, F1-F4.
constexpr FinalKey ss3Finals[] = {
    {'A', scan::up},   {'B', scan::down}, {'C', scan::right}, {'D', scan::left}, {'H', scan::home},
    {'F', scan::end},  {'P', scan::f1},   {'Q', 60},          {'R', 61},         {'S', 62},
};

// CSI <n> ~: the editing keys (1-8, with rxvt's 7 and 8) and the function keys.
struct TildeKey {
  int number;    // the first parameter
  uint8_t scan;  // the PC scan code
};
constexpr TildeKey csiTildes[] = {
    {1, scan::home}, {2, scan::insert}, {3, scan::del}, {4, scan::end}, {5, scan::pageUp},
    {6, scan::pageDown}, {7, scan::home}, {8, scan::end},
    {11, scan::f1}, {12, 60}, {13, 61}, {14, 62}, {15, 63},
    {17, 64}, {18, 65}, {19, 66}, {20, 67}, {21, scan::f10},
    {23, scan::f11}, {24, scan::f12},
};

constexpr uint8_t esc = 0x1B;
constexpr uint8_t bel = 0x07;

// --- helpers -----------------------------------------------------------------------------

KeyStep finish(KeyDecoder& d, KeyStep step) {
  d.state = KeyState::Ground;
  d.length = 0;
  d.overflow = false;
  d.needed = 0;
  return step;
}

KeyStep emit(KeyDecoder& d, std::string& key, std::string made) {
  key = std::move(made);
  return finish(d, KeyStep::Key);
}

KeyStep start(KeyDecoder& d, KeyState state, int64_t nowMs) {
  d.state = state;
  d.length = 0;
  d.overflow = false;
  d.startedMs = nowMs;
  return KeyStep::NeedMore;
}

// Parameters of the sequence so far hold only digits and semicolons: no private marker
// ("<", "?", ">", "=") and no intermediate byte, which only reports and queries carry.
bool plainParameters(const KeyDecoder& d) {
  for (size_t i = 0; i < d.length; ++i) {
    const uint8_t b = d.pending[i];
    if (!((b >= '0' && b <= '9') || b == ';')) return false;
  }
  return true;
}

// The first parameter, 0 when it is missing.
int firstParameter(const KeyDecoder& d) {
  int value = 0;
  for (size_t i = 0; i < d.length && d.pending[i] != ';' && value < 10000; ++i) value = value * 10 + (d.pending[i] - '0');
  return value;
}

int lookUpFinal(const FinalKey* table, size_t size, uint8_t final) {
  for (size_t i = 0; i < size; ++i) {
    if (table[i].final == final) return table[i].scan;
  }
  return -1;
}

KeyStep ground(KeyDecoder& d, uint8_t byte, int64_t nowMs, std::string& key) {
  if (byte == esc) return start(d, KeyState::Escape, nowMs);
  if (byte == '\r' || byte == '\n') return emit(d, key, ordinaryKey(keyEnter));
  if (byte == 0x7F || byte == 0x08) return emit(d, key, ordinaryKey(keyBackspace));
  if (byte == 0) return KeyStep::Drop;  // would read as the first half of an extended key
  if (byte < 0x80) return emit(d, key, ordinaryKey(byte));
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

KeyStep afterEscape(KeyDecoder& d, uint8_t byte, int64_t nowMs, std::string& key) {
  switch (byte) {
    case '[': d.state = KeyState::Csi; return KeyStep::NeedMore;
    case 'O': d.state = KeyState::Ss3; return KeyStep::NeedMore;
    case ']':  // OSC
    case 'P':  // DCS
    case 'X':  // SOS
    case '^':  // PM
    case '_':  // APC
      d.state = KeyState::String;
      return KeyStep::NeedMore;
    case esc:  // Esc Esc: the first was a lone Esc, the second starts afresh
      start(d, KeyState::Escape, nowMs);
      key = ordinaryKey(keyEscape);
      return KeyStep::Key;
    default: return finish(d, KeyStep::Drop);  // Alt+key and the like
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

KeyStep csiFinal(KeyDecoder& d, uint8_t final, std::string& key) {
  if (d.overflow || !plainParameters(d)) return finish(d, KeyStep::Drop);
  if (final == '[' && d.length == 0) {
    d.state = KeyState::LinuxFunction;
    return KeyStep::NeedMore;
  }
  if (final == 'M' && d.length == 0) {  // CSI M Cb Cx Cy: an old-style mouse report
    d.state = KeyState::MouseX10;
    d.needed = 3;
    return KeyStep::NeedMore;
  }
  if (final == '~') {
    const int number = firstParameter(d);
    for (const TildeKey& entry : csiTildes) {
      if (entry.number == number) return emit(d, key, extendedKey(entry.scan));
    }
    return finish(d, KeyStep::Drop);  // bracketed-paste markers 200~ 201~ among others
  }
  const int scanCode = lookUpFinal(csiFinals, std::size(csiFinals), final);
  if (scanCode < 0) return finish(d, KeyStep::Drop);
  return emit(d, key, extendedKey(static_cast<uint8_t>(scanCode)));
}

KeyStep ss3Final(KeyDecoder& d, uint8_t final, std::string& key) {
  if (d.overflow || !plainParameters(d)) return finish(d, KeyStep::Drop);
  if (final == 'M') return emit(d, key, ordinaryKey(keyEnter));
  const int scanCode = lookUpFinal(ss3Finals, std::size(ss3Finals), final);
  if (scanCode < 0) return finish(d, KeyStep::Drop);
  return emit(d, key, extendedKey(static_cast<uint8_t>(scanCode)));
}

KeyStep utf8Continuation(KeyDecoder& d, uint8_t byte, std::string& key) {
  d.codePoint = (d.codePoint << 6) | (byte & 0x3F);
  if (--d.needed > 0) return KeyStep::NeedMore;
  const char32_t cp = d.codePoint;
  if (cp < d.smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return finish(d, KeyStep::Drop);
  const int code = cp437FromCodePoint(cp);
  if (code < 32) return finish(d, KeyStep::Drop);  // no glyph here, or the glyph of a control code
  return emit(d, key, ordinaryKey(static_cast<uint8_t>(code)));
}

}  // namespace

// --- the state machine -------------------------------------------------------------------

KeyStep decodeByte(KeyDecoder& d, uint8_t byte, int64_t nowMs, std::string& key) {
  switch (d.state) {
    case KeyState::Ground: return ground(d, byte, nowMs, key);
    case KeyState::Escape: return afterEscape(d, byte, nowMs, key);
    case KeyState::Csi:
    case KeyState::Ss3: {
      const bool csi = d.state == KeyState::Csi;
      if (byte >= 0x20 && byte <= 0x3F) {  // parameter and intermediate bytes
        keep(d, byte);
        return KeyStep::NeedMore;
      }
      if (byte >= 0x40 && byte <= 0x7E) return csi ? csiFinal(d, byte, key) : ss3Final(d, byte, key);
      finish(d, KeyStep::Drop);  // a control or 8-bit byte cuts the sequence short
      return ground(d, byte, nowMs, key);
    }
    case KeyState::LinuxFunction:
      if (byte >= 'A' && byte <= 'E') return emit(d, key, extendedKey(static_cast<uint8_t>(scan::f1 + (byte - 'A'))));
      finish(d, KeyStep::Drop);
      return byte == esc ? ground(d, byte, nowMs, key) : KeyStep::Drop;
    case KeyState::MouseX10:
      return --d.needed > 0 ? KeyStep::NeedMore : finish(d, KeyStep::Drop);
    case KeyState::String:
      if (byte == bel) return finish(d, KeyStep::Drop);
      if (byte == esc) d.state = KeyState::StringEscape;
      return KeyStep::NeedMore;
    case KeyState::StringEscape:
      if (byte == '\\') return finish(d, KeyStep::Drop);  // ST
      finish(d, KeyStep::Drop);  // Esc inside a string cancels it and starts a new sequence
      start(d, KeyState::Escape, nowMs);
      return afterEscape(d, byte, nowMs, key);
    case KeyState::Utf8:
      if ((byte & 0xC0) == 0x80) return utf8Continuation(d, byte, key);
      finish(d, KeyStep::Drop);
      return ground(d, byte, nowMs, key);
  }
  return finish(d, KeyStep::Drop);
}

void decodeTimeout(KeyDecoder& d, int64_t nowMs, int escapeDelayMs, KeyQueue& out) {
  if (d.state == KeyState::Ground || nowMs - d.startedMs < escapeDelayMs) return;
  if (d.state == KeyState::Escape) out.push_back(ordinaryKey(keyEscape));
  finish(d, KeyStep::Drop);
}

void decodeBytes(KeyDecoder& d, const uint8_t* bytes, size_t count, int64_t nowMs, int escapeDelayMs, KeyQueue& out) {
  decodeTimeout(d, nowMs, escapeDelayMs, out);
  std::string key;
  for (size_t i = 0; i < count; ++i) {
    if (decodeByte(d, bytes[i], nowMs, key) == KeyStep::Key) out.push_back(key);
  }
}

int decoderWaitMs(const KeyDecoder& d, int64_t nowMs, int escapeDelayMs) {
  if (d.state == KeyState::Ground) return -1;
  const int64_t left = d.startedMs + escapeDelayMs - nowMs;
  return left > 0 ? static_cast<int>(left) : 0;
}

int escapeDelayFrom(const char* setting, int fallbackMs) {
  if (setting == nullptr || *setting == '\0') return fallbackMs;
  char* end = nullptr;
  const long value = std::strtol(setting, &end, 10);
  if (*end != '\0' || value < 0 || value > 10000) return fallbackMs;
  return static_cast<int>(value);
}

}  // namespace console
