// The terminal profile: what the terminal at the other end understands, chosen once at
// start-up from the terminal type, a few environment variables and the options, and then
// handed as data to the renderer (how cells become bytes) and the key decoder (what the
// typed bytes are). Nothing else asks which terminal it is.
//
// From TERM:
//   ansi*, pcansi*, syncterm*, scoansi*   code page 437 both ways, brightness as SGR 1 (the
//                                          PC's ANSI driver and the BBS terminals)
//   linux*, vt1xx-vt5xx                   UTF-8, brightness as SGR 1 (no SGR 90-97 there);
//                                          on the Linux console its shift state and tones
//   *256color, xterm-kitty, kitty*        the 256 colours: every PC colour as its nearest
//                                          entry of the palette's cube or grey ramp, so the
//                                          user's 16-colour palette changes none of them
//   rxvt*, putty*, xterm-kitty, kitty*    blink drawn by the program (SGR 5 shows as a
//                                          bright background in rxvt-unicode and in PuTTY
//                                          as set up, and kitty ignores it)
//   xterm, xterm-new, xterm-16color,      REP (CSI n b) for repeated glyphs: the types
//   xterm-88color, xterm-256color,        whose terminfo entries list `rep`, xterm's own,
//   xterm-direct, xterm-kitty, kitty,     kitty's, foot's and WezTerm's. tmux's and
//   kitty-direct, foot, foot-direct,      screen's 256-colour entries do not list it, nor
//   wezterm                               does any BBS type's, so never in code page 437
//   unset, dumb and the like              refused: the cursor cannot be placed
//   anything else                         UTF-8, SGR 90-97, asked for the kitty keyboard
//                                          protocol (Shift alone)
// COLORTERM=truecolor or 24bit: the 24-bit form. TERM_PROGRAM=vscode: blink drawn by the
// program (that terminal keeps SGR 5 but never blinks). A door connection ignores all of
// these: code page 437 and SGR 1, as a BBS terminal expects; a telnet connection of its own
// (--telnet) takes the terminal type the client reports exactly as TERM, in any case, and
// the door's choice when the client reports none (or one that cannot place the cursor).
// Both get the blink drawn by the program, whatever the caller's terminal makes of SGR 5,
// and on either no byte 255 goes alone: a telnet client would read it as IAC and swallow
// the byte after it. VORLANE_CHARSET, VORLANE_COLOURS and VORLANE_BLINK override the
// choice, and the options override those (--colours=16: the user's palette after all,
// --blink=terminal: SGR 5); VORLANE_REP (on, off) overrides the choice of REP, for a
// terminal that names itself xterm without having it, or one known to have it under
// another name; without it, REP that the type gives is used only once the terminal has
// shown that it repeats (terminal/repeat_probe.h). VORLANE_PACING=off sends every frame at
// once, unpaced by the link (terminal/frame_pacing.h).
#pragma once

#include <cstdint>
#include <string>

namespace codec {

enum class Charset : uint8_t {
  Utf8,   // characters as UTF-8
  Cp437,  // characters as the PC's code page 437 bytes
};

enum class ColourForm : uint8_t {
  Bright,      // the terminal's 16 colours: bright foregrounds as SGR 90-97
  Of256,       // each PC colour as its nearest of the 256 (colours.h), SGR 38;5 / 48;5
  Bold,        // bright foregrounds as SGR 1 with 30-37; attributes cleared with SGR 0
  TrueColour,  // the VGA palette as 24-bit SGR
};

enum class BlinkForm : uint8_t {
  Terminal,  // SGR 5: the terminal blinks
  Soft,      // the program shows and hides blinking characters itself
  Off,       // blinking cells stand still
};

// What carries the bytes, for the one byte telnet gives a meaning: 255, IAC.
enum class Link : uint8_t {
  Terminal,  // a terminal: every byte as it is
  Door,      // a BBS's door connection: code 255 (a blank) goes as the blank 32, which looks
             // the same, where IAC IAC would show two cells on a line that is not telnet
  Telnet,    // a telnet connection of this program's own: code 255 goes as IAC IAC
};

// Where a Shift key pressed alone can be learnt.
enum class ShiftSource : uint8_t {
  None,          // nowhere: a pause ends on character keys only
  KittyQuery,    // ask for the kitty keyboard protocol; used only when the terminal answers
  LinuxConsole,  // the Linux console's shift state, asked while a pause waits
};

struct TerminalProfile {
  Charset output = Charset::Utf8;              // how characters are sent
  ColourForm colours = ColourForm::Bright;     // how colours are sent
  bool colours256 = false;                     // the 256-colour palette is there: brown as 130,
                                               // and bright backgrounds for full blocks
  BlinkForm blink = BlinkForm::Terminal;       // how blinking cells blink
  bool repeatCharacter = false;                // REP (CSI n b) understood: a repeated glyph
                                               // may go once with its count
  Charset input = Charset::Utf8;               // what typed bytes 128-255 are
  ShiftSource shift = ShiftSource::None;       // where Shift alone comes from
  bool linuxConsole = false;                   // the Linux console: tones with pitch and length
  Link link = Link::Terminal;                  // what carries the bytes: how byte 255 goes
  bool pacedFrames = true;                     // frames paced to what the link takes
};

// The settings the choice is made from; a variable that is not set is nullptr.
struct ProfileInputs {
  const char* term = nullptr;            // TERM
  const char* colorTerm = nullptr;       // COLORTERM
  const char* termProgram = nullptr;     // TERM_PROGRAM
  const char* charsetVariable = nullptr; // VORLANE_CHARSET
  const char* coloursVariable = nullptr; // VORLANE_COLOURS
  const char* blinkVariable = nullptr;   // VORLANE_BLINK
  const char* repeatVariable = nullptr;  // VORLANE_REP
  const char* pacingVariable = nullptr;  // VORLANE_PACING
  std::string charsetOption;             // --charset: "utf-8", "cp437", "" when not given
  std::string coloursOption;             // --colours: "16", "bold", "24bit", ""
  std::string blinkOption;               // --blink: "terminal", "soft", "off", ""
  bool door = false;                     // a door connection
  bool telnet = false;                   // a telnet connection of its own (door as well)
  std::string callerType;                // telnet: the terminal type the client reported, ""
};

struct ProfileChoice {
  TerminalProfile profile;  // what to use
  bool probeRepeat = false; // REP comes from the terminal type alone: the terminal is to prove it
  std::string refusal;      // why the program cannot run here (one line), empty when it can
};

// The profile for these settings. Pure: the same inputs give the same profile.
ProfileChoice chooseProfile(const ProfileInputs& inputs);

}  // namespace codec
