// The key decoder: terminal bytes and the time in, PC keys out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "codec/key_decoder.h"
#include "codec/telnet.h"

namespace {

using screen::extendedKey;
using screen::KeyQueue;
using screen::ordinaryKey;
namespace scan = screen::scan;

constexpr int delayMs = 50;
const codec::KeyInput terminalInput{};  // UTF-8, no door, the 50 ms delay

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

// A door connection's bytes pass its telnet layer (a BBS's: nothing answered) first, as
// the terminal end sends them.
std::vector<std::string> decode(codec::KeyDecoder& decoder, const std::string& bytes, int64_t atMs,
                                const codec::KeyInput& input = terminalInput) {
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  if (input.door) {
    codec::TelnetSession telnet;
    std::string replies;
    data.resize(codec::telnetReceive(telnet, data.data(), data.size(), replies));
  }
  KeyQueue queue;
  codec::decodeBytes(decoder, input, data.data(), data.size(), atMs, queue);
  return {queue.begin(), queue.end()};
}

void runCases(const std::vector<Case>& cases, const codec::KeyInput& input = terminalInput) {
  for (const Case& test : cases) {
    codec::KeyDecoder decoder;
    std::vector<std::string> keys = decode(decoder, test.bytes, 0, input);
    if (test.thenMs >= 0) {
      KeyQueue later;
      codec::decodeTimeout(decoder, input, test.thenMs, later);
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
      {"\x1b[?1;2c" "f", -1, {"f"}},             // device attributes answer
      {"\x1b[12;40R" "g", -1, {"g"}},            // cursor position report
      {"\x1b[99~" "h", -1, {"h"}},
      {"\x1bOx" "i", -1, {"i"}},
      {"\x1b[" + std::string(40, '1') + "A" "k", -1, {"k"}},  // too long to keep
      {"\x1b[1\x1b[A", -1, {up}},                // Esc cuts the sequence short and starts anew
      {"\x1b[1\r", -1, {enter}},
  });
}

TEST(KeyDecoder, EscapeThenAKeyThatStartsNoSequenceIsBoth) {
  // Only Esc [ and Esc O start a sequence: the program asks for no string reports, so
  // Esc P, ], X, ^ and _ are Esc and then that key too.
  runCases({
      {"\x1b\r", -1, {esc, enter}},
      {"\x1bx", -1, {esc, "x"}},
      {"\x1bPab", -1, {esc, "P", "a", "b"}},
      {"\x1b]0;t", -1, {esc, "]", "0", ";", "t"}},
      {"\x1bX", -1, {esc, "X"}},
      {"\x1b^", -1, {esc, "^"}},
      {"\x1b_", -1, {esc, "_"}},
      {"\x1b\x7f", -1, {esc, backspace}},
      {"\x1b\xc3\xa9", -1, {esc, ordinaryKey(130)}},
      {"\x1b\x1b[A", -1, {esc, up}},
  });
  // The second key 10 ms after the Esc, in a read of its own.
  codec::KeyDecoder decoder;
  EXPECT_TRUE(decode(decoder, "\x1b", 0).empty());
  EXPECT_EQ(decode(decoder, "\r", 10), (std::vector<std::string>{esc, enter}));
  EXPECT_EQ(codec::decoderWaitMs(decoder, terminalInput, 10), -1);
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
  codec::KeyDecoder decoder;
  EXPECT_TRUE(decode(decoder, "\x1b", 0).empty());
  EXPECT_EQ(codec::decoderWaitMs(decoder, terminalInput, 10), 40);
  EXPECT_TRUE(decode(decoder, "[", 20).empty());
  EXPECT_EQ(decode(decoder, "B", 30), std::vector<std::string>{down});
  EXPECT_EQ(codec::decoderWaitMs(decoder, terminalInput, 30), -1);
}

TEST(KeyDecoder, BytesAfterTheDelayStartAfresh) {
  // Esc, then "[A" only after the delay: the Esc was a key of its own, and "[A" is text.
  codec::KeyDecoder decoder;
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
    codec::KeyDecoder decoder;
    std::vector<std::string> keys = decode(decoder, bytes, 0);
    KeyQueue later;
    codec::decodeTimeout(decoder, terminalInput, delayMs, later);
    keys.insert(keys.end(), later.begin(), later.end());
    for (const std::string& key : keys) {
      const bool ordinary = key.size() == 1 && key[0] != '\0';
      const bool extended = key.size() == 2 && key[0] == '\0' && scanCodes.count(static_cast<uint8_t>(key[1])) == 1;
      ASSERT_TRUE(ordinary || extended) << "bytes: " << printable(bytes) << " gave " << printable(key);
    }
    ASSERT_EQ(codec::decoderWaitMs(decoder, terminalInput, delayMs), -1) << printable(bytes);
    ASSERT_EQ(decode(decoder, "\x1b[A", 2 * delayMs), std::vector<std::string>{up}) << printable(bytes);
  }
}

TEST(KeyDecoder, CodePage437InputIsItsOwnCodes) {
  const codec::KeyInput cp437{codec::Charset::Cp437, false, delayMs};
  runCases({
      {"\x82", -1, {ordinaryKey(130)}},
      {"\xdb\xb0", -1, {ordinaryKey(219), ordinaryKey(176)}},
      {"\xc3\xa9", -1, {ordinaryKey(0xc3), ordinaryKey(0xa9)}},  // no UTF-8 here
      {"\xff", -1, {ordinaryKey(255)}},
      {"\x1b[A\r", -1, {up, enter}},
  }, cp437);
}

TEST(KeyDecoder, DoorConnectionEnterFormsAndTelnetCommands) {
  const codec::KeyInput door{codec::Charset::Cp437, true, delayMs};
  runCases({
      {"\r", -1, {enter}},
      {"\r\n", -1, {enter}},
      {std::string("\r\0", 2), -1, {enter}},
      {"\n", -1, {enter}},
      {"a\r\nb\r\r", -1, {"a", enter, "b", enter, enter}},
      {"\r\xff\xf1\n", -1, {enter}},                     // CR, IAC NOP, LF: still one Enter
      {"\xff\xfb\x01" "a", -1, {"a"}},                    // IAC WILL ECHO
      {"\xff\xfd\x18\xff\xfe\x22" "b", -1, {"b"}},       // IAC DO, IAC DONT
      {std::string("\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0" "c", 10), -1, {"c"}},  // NAWS subnegotiation
      {"\xff\xff", -1, {ordinaryKey(255)}},                // IAC IAC: the byte 255
      {"\x1b[\xff\xf1" "B", -1, {down}},                  // a command inside a key's sequence
      {"\xff\xf4" "d", -1, {"d"}},                         // IAC IP: dropped, no key
  }, door);
  // A CR at the end of one read and its LF at the start of the next.
  codec::KeyDecoder decoder;
  EXPECT_EQ(decode(decoder, "\r", 0, door), std::vector<std::string>{enter});
  EXPECT_TRUE(decode(decoder, "\n", 5, door).empty());
  // A terminal that is no door keeps CR LF as two Enters, as a paste gives them.
  runCases({{"\r\n", -1, {enter, enter}}});
}

TEST(KeyDecoder, KittyKeyReportsAreTheSamePcKeys) {
  const std::string tab = ordinaryKey(9), shiftTab = extendedKey(15);
  runCases({
      {"\x1b[97u", -1, {"a"}},
      {"\x1b[97;;97u", -1, {"a"}},             // with its text
      {"\x1b[97;2u", -1, {"A"}},               // Shift, no text: the letter shifted
      {"\x1b[49;2;33u", -1, {"!"}},            // Shift-1 with its text
      {"\x1b[233;;233u", -1, {ordinaryKey(130)}},  // é
      {"\x1b[97;65u", -1, {"A"}},              // Caps Lock, no text
      {"\x1b[97;66u", -1, {"a"}},              // Caps Lock and Shift
      {"\x1b[97;129u", -1, {"a"}},             // Num Lock
      {"\x1b[13u", -1, {enter}},
      {"\x1b[9u", -1, {tab}},
      {"\x1b[9;2u", -1, {shiftTab}},
      {"\x1b[127u", -1, {backspace}},
      {"\x1b[27u", -1, {esc}},                 // Esc at once, no delay
      {"\x1b[97;5u", -1, {ordinaryKey(1)}},    // Ctrl-A
      {"\x1b[99;5u", -1, {ordinaryKey(3)}},    // Ctrl-C
      {"\x1b[32;5u", -1, {}},                  // Ctrl-Space: NUL, no key
      {"\x1b[120;3u", -1, {esc, "x"}},         // Alt+x, as Esc x
      {"\x1b[57399u\x1b[57413u", -1, {"0", "+"}},  // keypad
      {"\x1b[57414u", -1, {enter}},
      {"\x1b[57419u", -1, {up}},
      {"\x1b[97;1:3u\x1b[13;1:3u", -1, {}},   // releases
      {"\x1b[1;1:3A", -1, {}},
      {"\x1b[1;1:2B", -1, {down}},             // a repeat is a press
      {"\x1b[3;1:1~", -1, {extendedKey(scan::del)}},
      {"\x1b[P\x1b[Q\x1b[13~\x1b[S", -1, {extendedKey(59), extendedKey(60), extendedKey(61), extendedKey(62)}},
      {"\x1b[57442;5u\x1b[57358u", -1, {}},   // Ctrl alone, Caps Lock: nothing
      {"\x1b[57344u\x1b[0u", -1, {}},         // keys without a character
  });
}

TEST(KeyDecoder, ShiftAloneAndTheKeyboardAnswerAreNotedNotQueued) {
  codec::KeyDecoder decoder;
  EXPECT_TRUE(decode(decoder, "\x1b[?0u", 0).empty());
  EXPECT_EQ(decoder.keyboardFlags, 0);
  EXPECT_TRUE(decode(decoder, "\x1b[57441;2u", 0).empty());
  EXPECT_EQ(decoder.shiftReports, 1);
  EXPECT_TRUE(decoder.shiftHeld);
  EXPECT_TRUE(decode(decoder, "\x1b[57441;2:2u", 0).empty()) << "a repeat while held";
  EXPECT_EQ(decoder.shiftReports, 2) << "a repeat counts as a press does";
  EXPECT_TRUE(decode(decoder, "\x1b[57441;1:3u", 0).empty());
  EXPECT_FALSE(decoder.shiftHeld);
  EXPECT_TRUE(decode(decoder, "\x1b[57447;2u", 0).empty()) << "the right Shift";
  EXPECT_EQ(decoder.shiftReports, 3);
  EXPECT_EQ(decoder.shiftReportsUsed, 0) << "only a pause uses them";
  EXPECT_EQ(decode(decoder, "\x1b[98;1:1u", 0), std::vector<std::string>{"b"});
  EXPECT_FALSE(decoder.shiftHeld) << "a key without Shift: Shift is up, its release unsaid";
  EXPECT_TRUE(decode(decoder, "\x1b[?31u", 0).empty());
  EXPECT_EQ(decoder.keyboardFlags, 31);
}

// A cursor position report is the answer while a request is outstanding, and only then:
// keys typed around it stay keys, and the same bytes with no request are F3 (or nothing).
TEST(KeyDecoder, CursorReportsAreAnswersOnlyWhileARequestIsOutstanding) {
  const std::string f3 = extendedKey(61);
  struct ReportCase {
    const char* name;
    int requests;                   // outstanding before the bytes
    std::vector<std::string> bytes;  // the pieces, read one after another
    std::vector<std::string> keys;
    int answers;                    // answers taken
    int row, column;                // the latest answer's position
  };
  const ReportCase cases[] = {
      {"an answer", 1, {"\x1b[12;40R"}, {}, 1, 12, 40},
      {"no request: a position is dropped", 0, {"\x1b[12;40R"}, {}, 0, 0, 0},
      {"no request: Shift-F3 is F3", 0, {"\x1b[1;2R"}, {f3}, 0, 0, 0},
      {"no request: CSI R is F3", 0, {"\x1b[R"}, {f3}, 0, 0, 0},
      {"keys typed before and after", 1, {"a\x1b[B\x1b[3;4Rb"}, {"a", down, "b"}, 1, 3, 4},
      {"a key's sequence is never the answer", 1, {"\x1b[1;5A\x1b[24~"}, {up, extendedKey(134)}, 0, 0, 0},
      {"split across reads", 1, {"\x1b[2", "5;8", "0R"}, {}, 1, 25, 80},
      {"two requests, the second answer beside a key", 2, {"\x1b[1;1R", "x\x1b[7;9R"}, {"x"}, 2, 7, 9},
      {"one request, two reports: the second is F3", 1, {"\x1b[1;2R\x1b[1;2R"}, {f3}, 1, 1, 2},
      {"the Shift-F3 form while awaited counts as the answer", 1, {"\x1b[1;2R"}, {}, 1, 1, 2},
  };
  for (const ReportCase& test : cases) {
    codec::KeyDecoder decoder;
    for (int i = 0; i < test.requests; ++i) codec::expectCursorReport(decoder);
    std::vector<std::string> keys;
    for (const std::string& piece : test.bytes) {
      const std::vector<std::string> got = decode(decoder, piece, 0);
      keys.insert(keys.end(), got.begin(), got.end());
    }
    EXPECT_EQ(keys, test.keys) << test.name;
    EXPECT_EQ(decoder.cursorReports, test.answers) << test.name;
    EXPECT_EQ(decoder.reportsAwaited, test.requests - test.answers) << test.name;
    if (test.answers > 0) {
      EXPECT_EQ(decoder.reportRow, test.row) << test.name;
      EXPECT_EQ(decoder.reportColumn, test.column) << test.name;
    }
  }
  codec::KeyDecoder decoder;
  codec::expectCursorReport(decoder);
  KeyQueue queue;
  const std::string answer = "\x1b[3;4R";
  codec::KeyStep last = codec::KeyStep::NeedMore;
  for (const char ch : answer) last = codec::decodeByte(decoder, terminalInput, static_cast<uint8_t>(ch), 0, queue);
  EXPECT_EQ(last, codec::KeyStep::Report) << "an event of its own";
}

TEST(KeyDecoder, EscapeDelaySetting) {
  struct DelayCase {
    const char* setting;
    int expected;
  };
  const DelayCase cases[] = {{nullptr, 50}, {"", 50}, {"25", 25}, {"0", 0}, {"abc", 50}, {"-5", 50}, {"10x", 50}};
  for (const DelayCase& test : cases) {
    EXPECT_EQ(codec::escapeDelayFrom(test.setting), test.expected) << (test.setting ? test.setting : "(unset)");
  }
}

}  // namespace
