#include "codec/terminal_profile.h"

#include <iterator>
#include <string_view>

namespace codec {

namespace {

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Terminal types that cannot place the cursor with ANSI sequences: printing terminals,
// "dumb" (editors' shell buffers, cron), the types set when nothing is known, and the
// VT52, whose cursor sequences are not ANSI's.
constexpr std::string_view cannotPlaceCursor[] = {"dumb", "unknown", "emacs", "glasstty", "printer", "lpr", "vt52"};

// The PC's ANSI driver and the BBS terminals: code page 437, brightness as bold.
constexpr std::string_view pcAnsiTypes[] = {"ansi", "pcansi", "syncterm", "scoansi"};

// The terminal types whose terminfo entries list `rep` (REP, CSI n b). The `ansi` entry
// lists it too, for the standard's own terminal, but TERM=ansi here is the PC's ANSI
// driver, which has no REP.
constexpr std::string_view repeatTypes[] = {"xterm",        "xterm-new",   "xterm-16color", "xterm-88color",
                                            "xterm-256color", "xterm-direct", "xterm-kitty", "kitty",
                                            "kitty-direct", "foot",        "foot-direct",  "wezterm"};

bool cannotPlace(std::string_view term) {
  for (const std::string_view type : cannotPlaceCursor) {
    if (term == type) return true;
  }
  return false;
}

// kitty's types: 256 colours, and SGR 5 ignored (no blinking at all).
bool isKitty(std::string_view term) { return term == "xterm-kitty" || startsWith(term, "kitty"); }

bool isVtClass(std::string_view term) {
  return term.size() >= 3 && term[0] == 'v' && term[1] == 't' && term[2] >= '1' && term[2] <= '5';
}

// The profile that the terminal type gives, before any override.
TerminalProfile fromTerminalType(std::string_view term, const ProfileInputs& in) {
  TerminalProfile p;
  bool pcAnsi = false;
  for (const std::string_view type : pcAnsiTypes) pcAnsi = pcAnsi || startsWith(term, type);
  if (pcAnsi) {
    p.output = p.input = Charset::Cp437;
    p.colours = ColourForm::Bold;
  } else if (term == "linux" || startsWith(term, "linux-")) {
    p.colours = ColourForm::Bold;
    p.linuxConsole = true;
    p.shift = ShiftSource::LinuxConsole;
  } else if (isVtClass(term)) {
    p.colours = ColourForm::Bold;
  } else {
    p.shift = ShiftSource::KittyQuery;
  }
  p.colours256 = endsWith(term, "256color") || isKitty(term);
  // The 16 colours are the user's palette, whatever it makes of them (blue on blue in
  // rxvt-unicode's, brown as olive in PuTTY's); the 256 hold a near match for each.
  if (p.colours256 && p.colours == ColourForm::Bright) p.colours = ColourForm::Of256;
  for (const std::string_view type : repeatTypes) p.repeatCharacter = p.repeatCharacter || term == type;
  const std::string_view colorTerm = in.colorTerm != nullptr ? in.colorTerm : "";
  if (colorTerm == "truecolor" || colorTerm == "24bit") p.colours = ColourForm::TrueColour;
  const bool vscode = in.termProgram != nullptr && std::string_view(in.termProgram) == "vscode";
  if (startsWith(term, "rxvt") || startsWith(term, "putty") || isKitty(term) || vscode) p.blink = BlinkForm::Soft;
  return p;
}

// One override: the option when given, else the variable when set; each must be one of
// the choices. Returns the index of the choice (-1: neither given), or -2 with `refusal` set.
struct Choices {
  const char* variableName;
  std::string_view values[3];
};

int chosenIndex(const Choices& choices, const std::string& option, const char* variable, std::string& refusal) {
  const auto indexOf = [&choices](std::string_view value) {
    for (int i = 0; i < 3; ++i) {
      if (!choices.values[i].empty() && choices.values[i] == value) return i;
    }
    return -1;
  };
  if (!option.empty()) return indexOf(option);  // the command line has checked it already
  if (variable == nullptr || *variable == '\0') return -1;
  const int index = indexOf(variable);
  if (index >= 0) return index;
  refusal = std::string(choices.variableName) + ": invalid value '" + variable + "' (valid values: ";
  for (size_t i = 0; i < std::size(choices.values) && !choices.values[i].empty(); ++i) {
    if (i > 0) refusal += ", ";
    refusal += choices.values[i];
  }
  refusal += ')';
  return -2;
}

constexpr Choices charsetChoices{"VORLANE_CHARSET", {"utf-8", "cp437", ""}};
constexpr Choices colourChoices{"VORLANE_COLOURS", {"16", "bold", "24bit"}};
constexpr Choices blinkChoices{"VORLANE_BLINK", {"terminal", "soft", "off"}};
constexpr Choices repeatChoices{"VORLANE_REP", {"on", "off", ""}};
constexpr Choices pacingChoices{"VORLANE_PACING", {"on", "off", ""}};

}  // namespace

ProfileChoice chooseProfile(const ProfileInputs& in) {
  ProfileChoice choice;
  const int charset = chosenIndex(charsetChoices, in.charsetOption, in.charsetVariable, choice.refusal);
  if (charset == -2) return choice;
  const int colours = chosenIndex(colourChoices, in.coloursOption, in.coloursVariable, choice.refusal);
  if (colours == -2) return choice;
  const int blink = chosenIndex(blinkChoices, in.blinkOption, in.blinkVariable, choice.refusal);
  if (blink == -2) return choice;
  const int repeat = chosenIndex(repeatChoices, "", in.repeatVariable, choice.refusal);
  if (repeat == -2) return choice;
  const int pacing = chosenIndex(pacingChoices, "", in.pacingVariable, choice.refusal);
  if (pacing == -2) return choice;

  TerminalProfile& p = choice.profile;
  if (in.door || in.telnet) {
    // The BBS's own TERM says nothing about the caller's terminal; nor do this side's
    // COLORTERM and TERM_PROGRAM, so a type the caller reports stands alone.
    std::string caller = in.callerType;
    for (char& ch : caller) ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    if (in.telnet && !caller.empty() && !cannotPlace(caller)) {
      p = fromTerminalType(caller, ProfileInputs{});
    } else {
      p.output = p.input = Charset::Cp437;
      p.colours = ColourForm::Bold;
    }
    p.link = in.telnet ? Link::Telnet : Link::Door;
    // The caller's terminal may be PuTTY with its default setting, whatever type it
    // reports: SGR 5 as a bright background, the scroll lost in it.
    p.blink = BlinkForm::Soft;
  } else {
    const std::string_view term = in.term != nullptr ? in.term : "";
    if (term.empty()) {
      choice.refusal = "TERM is not set: a terminal that can place the cursor is needed (TERM such as "
                       "xterm-256color, linux or ansi), or --door for a BBS connection";
      return choice;
    }
    if (cannotPlace(term)) {
      choice.refusal = "TERM=" + std::string(term) + " cannot place the cursor: a terminal that can is needed "
                       "(TERM such as xterm-256color, linux or ansi), or --door for a BBS connection";
      return choice;
    }
    p = fromTerminalType(term, in);
  }
  if (charset >= 0) p.output = p.input = charset == 0 ? Charset::Utf8 : Charset::Cp437;
  if (colours >= 0) p.colours = colours == 0 ? ColourForm::Bright : colours == 1 ? ColourForm::Bold : ColourForm::TrueColour;
  if (blink >= 0) p.blink = blink == 0 ? BlinkForm::Terminal : blink == 1 ? BlinkForm::Soft : BlinkForm::Off;
  // No terminal type of code page 437 is known to have REP, whatever TERM says.
  if (p.output == Charset::Cp437) p.repeatCharacter = false;
  choice.probeRepeat = p.repeatCharacter && repeat < 0;
  if (repeat >= 0) p.repeatCharacter = repeat == 0;
  if (pacing >= 0) p.pacedFrames = pacing == 0;
  return choice;
}

}  // namespace codec
