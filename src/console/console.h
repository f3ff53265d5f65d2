// The console services that every screen uses: writing at the cursor, direct writes into
// cells, reading cells back, the keyboard queue, tones, timed pauses, the date and the
// command line. The tools call only these; which end stands behind them (the test script,
// a terminal, or none at all) is chosen once, at start-up (Console::end; console/ends.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/script.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace terminal {
// The terminal end's state and setup (terminal/terminal_state.h, terminal/terminal.h):
// held here, known only to the console's dispatch and the terminal. Its operations throw
// ProgramEnd (terminal/terminal.h) when the program must end.
struct TerminalState;
struct TerminalSetup;
}  // namespace terminal

namespace console {

enum class End {
  Script,    // keys from a list, a virtual clock: the tests
  Terminal,  // a terminal or a door connection, started by startTerminal: the program
  Headless,  // no terminal: the screen in memory only, for the commands
};

// Thrown under the headless end when the program waits for a key or a line: a run without
// a keyboard must never ask, and never spins asking.
struct NoKeyboard {
  std::string where;  // which wait asked
};

struct Tone {
  int hertz = 0;   // pitch; 0 for the bell character (code 7 in writeText)
  int ticks = 0;   // length in clock ticks of 1/18.2 s
};

struct Console {
  screen::Screen screen;         // the PC screen: the truth of what is shown
  End end = End::Script;         // where keys and time come from
  screen::KeyQueue keys;         // typed keys not yet taken by pollKey
  Script script;                 // the test end's keys and clock
  std::unique_ptr<terminal::TerminalState> terminal; // the terminal's state, from the first startTerminal
  std::vector<Tone> toneLog;     // every tone and bell, in order
  std::string fixedDate;         // todayDate under the test end ("mm-dd-yyyy")
  std::string commandTail;       // the text after the program's name, leading blanks dropped

  // Made and dropped where the terminal's state is known (console/ends.cpp).
  Console();
  Console(Console&&) noexcept;
  Console& operator=(Console&&) noexcept;
  ~Console();
};

// A console on the test end, with a fixed date and an empty script.
Console scriptConsole(const std::string& date = "12-22-2026");
// A console on the headless end.
Console headlessConsole();

// --- the terminal end ---------------------------------------------------------------------
// Puts the console on the terminal end (terminal/terminal.h, openTerminal); returns the
// refusal, and leaves the console as it was, when the terminal cannot be taken.
std::string startTerminal(Console& c, const terminal::TerminalSetup& setup);
// Gives the terminal back (closeTerminal) and puts the console on the headless end.
// Harmless when the console is not on the terminal end.
void stopTerminal(Console& c);

// --- writing at the cursor ---------------------------------------------------------------
void clearScreen(Console& c);
void moveCursor(Console& c, int row, int column);
void setColour(Console& c, int fg);
void setColour(Console& c, int fg, int bg);
void writeText(Console& c, const std::string& text);   // code 7 rings the bell instead of showing
void writeLine(Console& c, const std::string& text);   // writeText, then a line end
// As writeText and writeLine, but every code is shown as its character, 7 included: for
// the bytes of data files (names, clue lines), which are shown, never obeyed.
void writeGlyphs(Console& c, const std::string& text);
void writeGlyphsLine(Console& c, const std::string& text);
void writeNumber(Console& c, long long n);              // print form: sign or blank, digits, blank
void writeNumberLine(Console& c, long long n);
int cursorRow(const Console& c);
int cursorColumn(const Console& c);

// The print form of a number: "-" or " ", the digits, " ".
std::string printForm(long long n);

// --- cells -------------------------------------------------------------------------------
void putText(Console& c, const std::string& text, int row, int column, uint8_t colour);
uint8_t cellChar(const Console& c, int row, int column);
uint8_t cellColour(const Console& c, int row, int column);

// --- keys and time -----------------------------------------------------------------------
// At once: "" when no key waits, else the oldest key, removed from the queue.
std::string pollKey(Console& c);
// Waits, using no CPU, until a key is queued; takes nothing. Headless: NoKeyboard. Menus and fields call this
// between their polls, which keeps the behaviour of a polling loop. The terminal is
// brought up to date first; its cursor is shown at the program's cursor only when asked.
void awaitKey(Console& c, bool showCursor = false);
// pollKey until it returns a key, waiting between the polls.
std::string waitForKey(Console& c);
// Waits up to `seconds`, ending early when a key is typed during it; the key stays queued.
// Keys typed before the pause began do not end it. Headless: over at once.
void pause(Console& c, double seconds);
// Waits `ms` for something outside the program (a record a game node holds) with the
// terminal kept serviced meanwhile: the screen as drawn reaches it, its answers and keys are
// read (the keys stay queued), Ctrl-C and a hang-up end the run as in any wait. Script: real
// time passes, as what is waited for is real, and the virtual clock runs on with it (a model
// link takes its frames). Headless: a plain sleep.
void serviceWait(Console& c, int64_t ms);
// A bounded wait taken in steps of serviceWait, between the tries of a thing tried without
// waiting (a lock): up to `limitMs`, a step of `stepMs` at a time.
struct StepWait {
  int64_t leftMs = 0;
  int64_t stepMs = 20;
};
// One step; false when the wait is over (nothing was waited).
bool waitStep(Console& c, StepWait& wait);
// A wait for the program's own work on another thread (files going to the disk, a picture
// read ahead), looked at between steps that start at 1 ms and grow to 16 ms, so a short
// wait costs little and a long one few wake-ups. Each step keeps the terminal serviced as
// serviceWait does, and ends the run as any wait does (Ctrl-C, a hang-up: ProgramEnd;
// headless, an ending signal noted as refresh takes it): the caller then lets its work
// finish before it lets go of what the work uses. Script: real time passes but the virtual
// clock stands, as for the program's other work. Headless: a plain sleep.
struct WorkWait {
  int64_t stepMs = 0;  // the last step's length
};
void workWaitStep(Console& c, WorkWait& wait);
// Steps of workWaitStep until `done` is set (looked at for a moment first).
void awaitDone(Console& c, const std::atomic<bool>& done);
// A speaker tone of `ticks` clock ticks; on most terminals the bell.
void tone(Console& c, int hertz, int ticks);
// The bell character.
void bell(Console& c);
std::string todayDate(const Console& c);
std::string commandTail(const Console& c);

// The terminal is brought up to date with the screen now (long output calls this through
// the writes at least every 50 ms; waits call it always). Headless: where the command asked
// for the ending signals to be noted (terminal/terminal.h, noteEndingSignals), one that
// came ends the program here with ProgramEnd.
void refresh(Console& c);

// --- test end ----------------------------------------------------------------------------
// Keys for the script: each character of `text` as an ordinary key ("\r" is Enter).
void typeText(Console& c, const std::string& text);
// A key typed `afterMs` into the wait for it (the virtual clock runs on meanwhile).
void typeKey(Console& c, const std::string& key, int64_t afterMs = 0);
// A key typed `afterMs` into the next pause.
void typeDuringPause(Console& c, const std::string& key, int64_t afterMs = 0);
// Bytes a terminal sends at `atMs` on the virtual clock (in time order), such as the kitty
// keyboard protocol's reports of Shift alone: read by the pause that time falls in, or
// the next pause when it falls outside one (only pauses and tones move the clock).
void typeTerminalBytes(Console& c, int64_t atMs, const std::string& bytes);

}  // namespace console
