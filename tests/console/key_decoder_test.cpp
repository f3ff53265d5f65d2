// The key decoder: terminal bytes and the time in, PC keys out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/key_decoder.h"

namespace {

using console::extendedKey;
using console::KeyQueue;
using console::ordinaryKey;
namespace scan = console::scan;

constexpr int delayMs = 50;

// Bytes fed at time 0, then a look at time `thenMs` with nothing new (-1: no look).
struct Case {
  std::string bytes;
  int64_t thenMs;
  std::vector<std::string> keys;
};

std::string printable(const std::string& bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0x1b) {
      out += "ESC ";
    } else if (b < 0x20 || b >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x ", b);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

std::vector<std::string> decode(console::KeyDecoder& decoder, const std::string& bytes, int64_t atMs) {
  KeyQueue queue;
  console::decodeBytes(decoder, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), atMs, delayMs, queue);
  return {queue.begin(), queue.end()};
}

void runCases(const std::vector<Case>& cases) {
  for (const Case& test : cases) {
    console::KeyDecoder decoder;
    std::vector<std::string> keys = decode(decoder, test.bytes, 0);
    if (test.thenMs >= 0) {
      KeyQueue later;
      console::decodeTimeout(decoder, test.thenMs, delayMs, later);
      keys.insert(keys.end(), later.begin(), later.end());
    }
    EXPECT_EQ(keys, test.keys) << "bytes: " << printable(test.bytes) << " then " << test.thenMs << " ms";
  }
}

const std::string up = extendedKey(scan::up), down = extendedKey(scan::down);
const std::string left = extendedKey(scan::left), right = extendedKey(scan::right);
const std::string enter = ordinaryKey(13), backspace = ordinaryKey(8), esc = ordinaryKey(27);

TEST(KeyDecoder, OrdinaryKeysEnterAndBackspace) {
  runCases({
      {"a", -1, {"a"}},
      {"Pp", -1, {"P", "p"}},
      {"\r", -1, {enter}},
      {"\n", -1, {enter}},
      {"\x7f", -1, {backspace}},
      {"\x08", -1, {backspace}},
      {"\x01", -1, {ordinaryKey(1)}},         // Ctrl-A stays its code
      {std::string(1, '\0'), -1, {}},         // NUL would read as half an extended key
  });
}

TEST(KeyDecoder, CursorKeysInEveryForm) {
  runCases({
      {"\x1b[A", -1, {up}},        {"\x1b[B", -1, {down}},     {"\x1b[C", -1, {right}},
      {"\x1b[D", -1, {left}},      {"\x1bOA", -1, {up}},       {"\x1bOB", -1, {down}},
      {"\x1bOC", -1, {right}},     {"\x1bOD", -1, {left}},     {"\x1b[1;5A", -1, {up}},
      {"\x1b[1;2D", -1, {left}},   {"\x1b[B\x1b[B", -1, {down, down}},
  });
}

TEST(KeyDecoder, EditingKeysXtermAndBbsForms) {
  const std::string home = extendedKey(scan::home), end = extendedKey(scan::end);
  const std::string pgUp = extendedKey(scan::pageUp), pgDn = extendedKey(scan::pageDown);
  const std::string ins = extendedKey(scan::insert), del = extendedKey(scan::del);
  runCases({
      {"\x1b[H", -1, {home}},  {"\x1b[F", -1, {end}},   {"\x1bOH", -1, {home}},   {"\x1bOF", -1, {end}},
      {"\x1b[1~", -1, {home}}, {"\x1b[2~", -1, {ins}},  {"\x1b[3~", -1, {del}},   {"\x1b[4~", -1, {end}},
      {"\x1b[5~", -1, {pgUp}}, {"\x1b[6~", -1, {pgDn}}, {"\x1b[7~", -1, {home}},  {"\x1b[8~", -1, {end}},
      {"\x1b[K", -1, {end}},   {"\x1b[V", -1, {pgUp}},  {"\x1b[U", -1, {pgDn}},   {"\x1b[@", -1, {ins}},
      {"\x1b[3;5~", -1, {del}}, {"\x1b[1;5H", -1, {home}},
  });
}

TEST(KeyDecoder, FunctionKeys) {
  runCases({
      {"\x1bOP", -1, {extendedKey(59)}},    {"\x1bOQ", -1, {extendedKey(60)}},
      {"\x1bOR", -1, {extendedKey(61)}},    {"\x1bOS", -1, {extendedKey(62)}},
      {"\x1b[11~", -1, {extendedKey(59)}},  {"\x1b[15~", -1, {extendedKey(63)}},
      {"\x1b[17~", -1, {extendedKey(64)}},  {"\x1b[21~", -1, {extendedKey(68)}},
      {"\x1b[23~", -1, {extendedKey(133)}}, {"\x1b[24~", -1, {extendedKey(134)}},
      {"\x1b[15;2~", -1, {extendedKey(63)}}, {"\x1b[[A", -1, {extendedKey(59)}},
      {"\x1b[[E", -1, {extendedKey(63)}},
  });
}

TEST(KeyDecoder, LoneEscapeWaitsForTheDelay) {
  runCases({
      {"\x1b", -1, {}},
      {"\x1b", 49, {}},
      {"\x1b", 50, {esc}},
      {"\x1b\x1b", 50, {esc, esc}},
      {"\x1b[", 50, {}},           // an unfinished sequence is dropped, not typed
      {"\x1b[12", 50, {}},
      {"\x1bO", 50, {}},
      {"\xc3", 50, {}},            // half a UTF-8 character
  });
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  runCases({
      {"\x1b[<0;10;20M" "a", -1, {"a"}},         // SGR mouse report
      {"\x1b[M !!" "b", -1, {"b"}},              // old-style mouse report, three raw bytes
      {"\x1b[200~x\x1b[201~", -1, {"x"}},        // bracketed-paste markers around pasted text
      {"\x1b]11;rgb:0000/0000/0000\x07" "c", -1, {"c"}},  // OSC ended by BEL
      {"\x1b]0;title\x1b\\d", -1, {"d"}},        // OSC ended by ST
      {"\x1bP1$r0m\x1b\\e", -1, {"e"}},          // DCS
      {"\x1b[?1;2c" "f", -1, {"f"}},             // device attributes answer
      {"\x1b[12;40R" "g", -1, {"g"}},            // cursor position report
      {"\x1b[99~" "h", -1, {"h"}},
      {"\x1bOx" "i", -1, {"i"}},
      {"\x1bx" "j", -1, {"j"}},                  // Alt+x
      {"\x1b[" + std::string(40, '1') + "A" "k", -1, {"k"}},  // too long to keep
      {"\x1b[1\x1b[A", -1, {up}},                // Esc cuts the sequence short and starts anew
      {"\x1b[1\r", -1, {enter}},
  });
}

TEST(KeyDecoder, Utf8CharactersBecomeTheirCodePage437Codes) {
  runCases({
      {"\xc3\xa9", -1, {ordinaryKey(130)}},        // é
      {"\xc3\x87", -1, {ordinaryKey(128)}},        // Ç
      {"\xe2\x96\x91", -1, {ordinaryKey(176)}},    // ░
      {"\xe2\x95\x94", -1, {ordinaryKey(201)}},    // ╔
      {"\xc2\xa0", -1, {ordinaryKey(255)}},        // no-break space
      {"\xe2\x86\x90", -1, {}},                    // ←, the glyph of code 27: never Esc
      {"\xe2\x82\xac", -1, {}},                    // €: no code page 437 code
      {"\xf0\x9f\x98\x80" "z", -1, {"z"}},         // emoji dropped, next key kept
      {"\xc0\xaf" "y", -1, {"y"}},                 // overlong form
      {"\xe0\x80\xaf" "x", -1, {"x"}},             // overlong three-byte form
      {"\x80" "w", -1, {"w"}},                     // stray continuation byte
      {"\xc3" "v", -1, {"v"}},                     // lead byte without its continuation
  });
}

TEST(KeyDecoder, SequenceSplitAcrossReads) {
  console::KeyDecoder decoder;
  EXPECT_TRUE(decode(decoder, "\x1b", 0).empty());
  EXPECT_EQ(console::decoderWaitMs(decoder, 10, delayMs), 40);
  EXPECT_TRUE(decode(decoder, "[", 20).empty());
  EXPECT_EQ(decode(decoder, "B", 30), std::vector<std::string>{down});
  EXPECT_EQ(console::decoderWaitMs(decoder, 30, delayMs), -1);
}

TEST(KeyDecoder, BytesAfterTheDelayStartAfresh) {
  // Esc, then "[A" only after the delay: the Esc was a key of its own, and "[A" is text.
  console::KeyDecoder decoder;
  EXPECT_TRUE(decode(decoder, "\x1b", 0).empty());
  EXPECT_EQ(decode(decoder, "[A", 60), (std::vector<std::string>{esc, "[", "A"}));
}

TEST(KeyDecoder, RandomBytesGiveOnlyWellFormedKeysAndNeverStick) {
  // Whatever arrives, every key is one non-NUL character or NUL and a known scan code, and
  // once the delay has passed the decoder reads the next arrow as an arrow.
  const std::set<int> scanCodes = {15, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 71, 72,
                                   73, 75, 77, 79, 80, 81, 82, 83, 133, 134};
  uint32_t seed = 99;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };
  const std::string pieces[] = {"\x1b", "[", "O", "]", "P", "\\", "~", ";", "1", "5", "A", "M", "\x07", "\xc3", "\xe2"};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const uint32_t length = 1 + next(24);
    for (uint32_t i = 0; i < length; ++i) {
      bytes += next(2) == 0 ? pieces[next(std::size(pieces))] : std::string(1, static_cast<char>(next(256)));
    }
    console::KeyDecoder decoder;
    std::vector<std::string> keys = decode(decoder, bytes, 0);
    KeyQueue later;
    console::decodeTimeout(decoder, delayMs, delayMs, later);
    keys.insert(keys.end(), later.begin(), later.end());
    for (const std::string& key : keys) {
      const bool ordinary = key.size() == 1 && key[0] != '\0';
      const bool extended = key.size() == 2 && key[0] == '\0' && scanCodes.count(static_cast<uint8_t>(key[1])) == 1;
      ASSERT_TRUE(ordinary || extended) << "bytes: " << printable(bytes) << " gave " << printable(key);
    }
    ASSERT_EQ(console::decoderWaitMs(decoder, delayMs, delayMs), -1) << printable(bytes);
    ASSERT_EQ(decode(decoder, "\x1b[A", 2 * delayMs), std::vector<std::string>{up}) << printable(bytes);
  }
}

TEST(KeyDecoder, EscapeDelaySetting) {
  struct DelayCase {
    const char* setting;
    int expected;
  };
  const DelayCase cases[] = {{nullptr, 50}, {"", 50}, {"25", 25}, {"0", 0}, {"abc", 50}, {"-5", 50}, {"10x", 50}};
  for (const DelayCase& test : cases) {
    EXPECT_EQ(console::escapeDelayFrom(test.setting), test.expected) << (test.setting ? test.setting : "(unset)");
  }
}

}  // namespace
