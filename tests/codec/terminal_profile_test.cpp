// The terminal profile: what each terminal type, variable and option gives, and what is
// refused.
#include <gtest/gtest.h>

#include <string>

#include "codec/terminal_profile.h"

namespace {

using codec::BlinkForm;
using codec::Charset;
using codec::ColourForm;
using codec::ProfileInputs;
using codec::ShiftSource;

// Builds the inputs a profile is chosen from (terminal type, variables, options, kind of
// connection), passes them to chooseProfile and compares the chosen profile or the refusal. The
// small builders take a ProfileInputs by value and return the changed copy, so a case is written
// as nested calls starting at term. Tables of cases run through one loop per test, and the tables
// of accepted cases assert an empty refusal before they read the profile.
struct ProfileCase {
  const char* name;
  ProfileInputs in;
  Charset output;
  ColourForm colours;
  bool colours256;
  BlinkForm blink;
  ShiftSource shift;
};

// nullptr stands for an unset variable. For a local terminal an unset and an empty TERM are
// refused alike, while a door does without one.
ProfileInputs term(const char* type, const char* colorTerm = nullptr, const char* termProgram = nullptr) {
  ProfileInputs in;
  in.term = type;
  in.colorTerm = colorTerm;
  in.termProgram = termProgram;
  return in;
}

// nullptr and the empty string both mean unset here, so neither is refused as an invalid value and
// the terminal type decides.
ProfileInputs with(ProfileInputs in, const char* charsetVariable, const char* coloursVariable, const char* blinkVariable) {
  in.charsetVariable = charsetVariable;
  in.coloursVariable = coloursVariable;
  in.blinkVariable = blinkVariable;
  return in;
}

// An empty string means the option was not given, and the choice falls to the variable, then to
// the terminal type. With "", "16", "" on xterm-256color the colours change while charset and
// blink stay the type's.
ProfileInputs options(ProfileInputs in, const char* charset, const char* colours, const char* blink) {
  in.charsetOption = charset;
  in.coloursOption = colours;
  in.blinkOption = blink;
  return in;
}

// A door's TERM does not count: xterm-256color with truecolor gives code page 437, bold colours
// and soft blink, just as no TERM does. Options still count.
ProfileInputs door(ProfileInputs in) {
  in.door = true;
  return in;
}

// A telnet connection of its own whose client reported `type`.
ProfileInputs telnet(ProfileInputs in, const char* type) {
  // Both flags are set for a telnet caller. The case "a door ignores a reported type" clears
  // telnet again, which leaves a callerType on a plain door.
  in.door = in.telnet = true;
  // An empty type means the client reported none, which yields the plain door's values whatever
  // this side's TERM is.
  in.callerType = type;
  return in;
}

ProfileInputs repeat(ProfileInputs in, const char* repeatVariable) {
  in.repeatVariable = repeatVariable;
  return in;
}

// Options come before variables and variables before the terminal type, setting by setting. The
// shift source follows the type even so: syncterm told utf-8 and 24bit still has None, and telnet
// xterm told cp437 keeps KittyQuery.
TEST(TerminalProfile, ChosenFromTheTerminalTypeVariablesAndOptions) {
  using C = Charset;
  using F = ColourForm;
  using B = BlinkForm;
  using S = ShiftSource;
  // The two colour columns are separate: --colours=16 on xterm-256color lowers the form to Bright
  // but colours256 stays true, and xterm with COLORTERM=24bit gets TrueColour with colours256
  // false. Over telnet the reported type picks charset, colours and shift, but blink stays Soft:
  // LINUX gives Soft where a local linux gives Terminal.
  const ProfileCase cases[] = {
      {"xterm", term("xterm"), C::Utf8, F::Bright, false, B::Terminal, S::KittyQuery},
      {"xterm-256color", term("xterm-256color"), C::Utf8, F::Of256, true, B::Terminal, S::KittyQuery},
      {"xterm-256color, --colours=16", options(term("xterm-256color"), "", "16", ""), C::Utf8, F::Bright, true, B::Terminal,
       S::KittyQuery},
      {"inside tmux", term("tmux-256color"), C::Utf8, F::Of256, true, B::Terminal, S::KittyQuery},
      {"kitty", term("xterm-kitty"), C::Utf8, F::Of256, true, B::Soft, S::KittyQuery},
      {"kitty, 24-bit", term("xterm-kitty", "truecolor"), C::Utf8, F::TrueColour, true, B::Soft, S::KittyQuery},
      {"kitty, --blink=terminal", options(term("xterm-kitty"), "", "", "terminal"), C::Utf8, F::Of256, true, B::Terminal,
       S::KittyQuery},
      {"putty", term("putty"), C::Utf8, F::Bright, false, B::Soft, S::KittyQuery},
      {"putty-256color", term("putty-256color"), C::Utf8, F::Of256, true, B::Soft, S::KittyQuery},
      {"inside screen", term("screen"), C::Utf8, F::Bright, false, B::Terminal, S::KittyQuery},
      {"truecolor", term("xterm-256color", "truecolor"), C::Utf8, F::TrueColour, true, B::Terminal, S::KittyQuery},
      {"24bit", term("xterm", "24bit"), C::Utf8, F::TrueColour, false, B::Terminal, S::KittyQuery},
      {"ansi", term("ansi"), C::Cp437, F::Bold, false, B::Terminal, S::None},
      {"ansi-bbs", term("ansi-bbs"), C::Cp437, F::Bold, false, B::Terminal, S::None},
      {"pcansi-25", term("pcansi-25"), C::Cp437, F::Bold, false, B::Terminal, S::None},
      {"syncterm", term("syncterm"), C::Cp437, F::Bold, false, B::Terminal, S::None},
      {"scoansi", term("scoansi"), C::Cp437, F::Bold, false, B::Terminal, S::None},
      {"linux", term("linux"), C::Utf8, F::Bold, false, B::Terminal, S::LinuxConsole},
      {"vt100", term("vt100"), C::Utf8, F::Bold, false, B::Terminal, S::None},
      {"vt220", term("vt220"), C::Utf8, F::Bold, false, B::Terminal, S::None},
      {"rxvt-unicode-256color", term("rxvt-unicode-256color"), C::Utf8, F::Of256, true, B::Soft, S::KittyQuery},
      {"vscode", term("xterm-256color", "truecolor", "vscode"), C::Utf8, F::TrueColour, true, B::Soft, S::KittyQuery},
      {"variables", with(term("xterm"), "cp437", "bold", "off"), C::Cp437, F::Bold, false, B::Off, S::KittyQuery},
      {"empty variables count as unset", with(term("xterm"), "", "", ""), C::Utf8, F::Bright, false, B::Terminal, S::KittyQuery},
      {"options win over variables", options(with(term("syncterm"), "cp437", "bold", "off"), "utf-8", "24bit", "soft"),
       C::Utf8, F::TrueColour, false, B::Soft, S::None},
      {"--blink=terminal in rxvt", options(term("rxvt"), "", "", "terminal"), C::Utf8, F::Bright, false, B::Terminal, S::KittyQuery},
      {"door", door(term("xterm-256color", "truecolor")), C::Cp437, F::Bold, false, B::Soft, S::None},
      {"door without TERM", door(term(nullptr)), C::Cp437, F::Bold, false, B::Soft, S::None},
      {"telnet", telnet(term("xterm-256color"), ""), C::Cp437, F::Bold, false, B::Soft, S::None},
      {"door, --blink=terminal", door(options(term(nullptr), "", "", "terminal")), C::Cp437, F::Bold, false, B::Terminal,
       S::None},
      {"door told otherwise", door(options(term(nullptr), "utf-8", "16", "soft")), C::Utf8, F::Bright, false, B::Soft, S::None},
      {"a door ignores a reported type", [] { ProfileInputs in = telnet(term(nullptr), "xterm"); in.telnet = false; return in; }(),
       C::Cp437, F::Bold, false, B::Soft, S::None},
      {"telnet ANSI", telnet(term("xterm-256color"), "ANSI"), C::Cp437, F::Bold, false, B::Soft, S::None},
      {"telnet SyncTERM", telnet(term(nullptr), "SyncTERM"), C::Cp437, F::Bold, false, B::Soft, S::None},
      {"telnet XTERM-256COLOR, this side's COLORTERM not the caller's", telnet(term(nullptr, "truecolor"), "XTERM-256COLOR"),
       C::Utf8, F::Of256, true, B::Soft, S::KittyQuery},
      {"telnet LINUX", telnet(term(nullptr), "LINUX"), C::Utf8, F::Bold, false, B::Soft, S::LinuxConsole},
      {"telnet without an answer", telnet(term("xterm"), ""), C::Cp437, F::Bold, false, B::Soft, S::None},
      {"telnet DUMB", telnet(term(nullptr), "DUMB"), C::Cp437, F::Bold, false, B::Soft, S::None},
      {"telnet told otherwise", telnet(options(term(nullptr), "cp437", "", ""), "xterm"), C::Cp437, F::Bright, false,
       B::Soft, S::KittyQuery},
  };
  for (const ProfileCase& test : cases) {
    const codec::ProfileChoice choice = codec::chooseProfile(test.in);
    // ASSERT ends the whole test at the first refused case, so its fields are not compared and
    // later rows do not run.
    ASSERT_EQ(choice.refusal, "") << test.name;
    const codec::TerminalProfile& p = choice.profile;
    EXPECT_EQ(p.output, test.output) << test.name;
    EXPECT_EQ(p.input, test.output) << test.name << ": typed bytes as the output's";
    EXPECT_EQ(p.colours, test.colours) << test.name;
    EXPECT_EQ(p.colours256, test.colours256) << test.name;
    EXPECT_EQ(p.blink, test.blink) << test.name;
    EXPECT_EQ(p.shift, test.shift) << test.name;
    // The flag has no column of its own: it must go together with the LinuxConsole shift source,
    // for a local linux as for a caller reporting LINUX.
    EXPECT_EQ(p.linuxConsole, test.shift == ShiftSource::LinuxConsole) << test.name;
  }
}

TEST(TerminalProfile, TheLinkSaysHowByte255Goes) {
  EXPECT_EQ(codec::chooseProfile(term("ansi")).profile.link, codec::Link::Terminal);
  EXPECT_EQ(codec::chooseProfile(door(term(nullptr))).profile.link, codec::Link::Door);
  // telnet() sets the door flag as well, so these two lines pin that telnet takes precedence, with
  // or without a reported type.
  EXPECT_EQ(codec::chooseProfile(telnet(term(nullptr), "ANSI")).profile.link, codec::Link::Telnet);
  EXPECT_EQ(codec::chooseProfile(telnet(term(nullptr), "")).profile.link, codec::Link::Telnet);
}

TEST(TerminalProfile, RefusedWhereTheCursorCannotBePlacedOrAVariableIsWrong) {
  struct RefusalCase {
    ProfileInputs in;
    std::string expected;  // a part of the one-line refusal
  };
  // A local TERM=dumb is refused, whereas a telnet caller reporting DUMB gets the code page 437
  // profile in the table above. A door needs no TERM, so its row is refused for the variable
  // alone.
  const RefusalCase cases[] = {
      {term(nullptr), "TERM is not set"},
      {term(""), "TERM is not set"},
      {term("dumb"), "TERM=dumb cannot place the cursor"},
      {term("unknown"), "TERM=unknown cannot place the cursor"},
      {term("vt52"), "TERM=vt52 cannot place the cursor"},
      {with(term("xterm"), "latin1", nullptr, nullptr), "VORLANE_CHARSET: invalid value 'latin1'"},
      {with(term("xterm"), nullptr, "256", nullptr), "VORLANE_COLOURS: invalid value '256'"},
      {with(term("xterm"), nullptr, nullptr, "fast"), "VORLANE_BLINK: invalid value 'fast'"},
      {with(door(term(nullptr)), nullptr, nullptr, "fast"), "VORLANE_BLINK"},
      {repeat(term("xterm"), "yes"), "VORLANE_REP: invalid value 'yes' (valid values: on, off)"},
  };
  for (const RefusalCase& test : cases) {
    const std::string refusal = codec::chooseProfile(test.in).refusal;
    EXPECT_NE(refusal.find(test.expected), std::string::npos) << test.expected << " / " << refusal;
    EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
  }
  // The option wins even over a variable that is wrong.
  EXPECT_EQ(codec::chooseProfile(options(with(term("xterm"), nullptr, nullptr, "fast"), "", "", "off")).refusal, "");
}

// Repeat taken from the terminal type comes with a probe; VORLANE_REP=on gives it without one,
// even inside tmux or on a door, and off takes both away. The charset matters too: xterm-256color
// has repeat in UTF-8 but not once told cp437.
TEST(TerminalProfile, RepeatOnlyWhereTheTerminalTypeHasIt) {
  struct RepeatCase {
    const char* name;
    ProfileInputs in;
    bool repeat;
    bool probe;  // the terminal must show it first: REP from the type alone
  };
  const RepeatCase cases[] = {
      {"xterm", term("xterm"), true, true},
      {"xterm-256color", term("xterm-256color"), true, true},
      {"xterm-direct, 24-bit", term("xterm-direct", "truecolor"), true, true},
      {"kitty", term("xterm-kitty"), true, true},
      {"foot", term("foot"), true, true},
      {"WezTerm", term("wezterm"), true, true},
      {"xterm-color: another terminal's type", term("xterm-color"), false, false},
      {"inside tmux", term("tmux-256color"), false, false},
      {"inside screen", term("screen-256color"), false, false},
      {"rxvt-unicode-256color", term("rxvt-unicode-256color"), false, false},
      {"linux", term("linux"), false, false},
      {"ansi: the PC's driver", term("ansi"), false, false},
      {"syncterm", term("syncterm"), false, false},
      {"xterm in code page 437", with(term("xterm-256color"), "cp437", nullptr, nullptr), false, false},
      {"door", door(term("xterm-256color")), false, false},
      {"VORLANE_REP=off", repeat(term("xterm-256color"), "off"), false, false},
      {"VORLANE_REP=on", repeat(term("tmux-256color"), "on"), true, false},
      {"VORLANE_REP=on on a door", repeat(door(term(nullptr)), "on"), true, false},
      {"empty VORLANE_REP counts as unset", repeat(term("xterm"), ""), true, true},
  };
  for (const RepeatCase& test : cases) {
    const codec::ProfileChoice choice = codec::chooseProfile(test.in);
    ASSERT_EQ(choice.refusal, "") << test.name;
    EXPECT_EQ(choice.profile.repeatCharacter, test.repeat) << test.name;
    EXPECT_EQ(choice.probeRepeat, test.probe) << test.name;
  }
}

TEST(TerminalProfile, PacingOffOnlyWhenAsked) {
  // One set of inputs is changed step by step; pacingVariable is untouched at first, so the first
  // check covers the default.
  ProfileInputs in = term("xterm-256color");
  EXPECT_TRUE(codec::chooseProfile(in).profile.pacedFrames);
  in.pacingVariable = "off";
  EXPECT_FALSE(codec::chooseProfile(in).profile.pacedFrames);
  in.pacingVariable = "on";
  EXPECT_TRUE(codec::chooseProfile(in).profile.pacedFrames);
  in.pacingVariable = "slow";
  // The whole refusal is compared here, so a new wording or another valid value breaks this line,
  // unlike the partial matches above.
  EXPECT_EQ(codec::chooseProfile(in).refusal, "VORLANE_PACING: invalid value 'slow' (valid values: on, off)");
}

}  // namespace
