// Between the terminal end's one policy (terminal.cpp: when frames are due, how long a
// wait may last, the pause, the idle limit, how the end stops) and the system it runs on.
// Each system's end (terminal_posix.cpp, terminal_win32.cpp) gives the calls of the first
// part: reading with a time limit, its events (signals, control events), restoring the
// terminal, the tones. The policy gives the ends the calls of the second part.
#pragma once

#include <cstdint>
#include <string>

#include "terminal/terminal.h"
#include "codec/terminal_profile.h"

namespace terminal {

// --- given by each system's end ------------------------------------------------------------

// Writes all the bytes; false when the terminal has gone.
bool writeToTerminal(TerminalState& t, const std::string& bytes);
// The status the program ends with when the terminal has gone.
int statusWhenGone(const TerminalState& t);
// Gives the terminal back where it is still taken; the program may go on.
void restoreTerminal(TerminalState& t);
// Whether an event (a signal, a control event) waits to be acted on; costs next to nothing.
bool eventsNoted();
// Acts on the events noted since the last look: the program ended, suspended, the window
// changed.
void actOnEvents(TerminalEnd e);
// The events no longer noted: the handlers removed, at the end of the terminal end.
void releaseEvents();

// How a wait for input ended.
enum class InputWait { Nothing, Ready, Failed };
// Waits up to `limitMs` (-1: no limit) for input or an event.
InputWait waitForInput(TerminalEnd e, int limitMs);
// Reads what the wait found and queues the keys it makes, at the time `nowMs`; keys the
// end's own rules act on (Ctrl-C as a key) are acted on.
void takeInput(TerminalEnd e, InputWait wait, int64_t nowMs);
// How long until the end's input has something due of its own (a lone Esc), -1: nothing.
int inputDueMs(const TerminalState& t, int64_t nowMs);
// Whether the end reads keys during long output, because Ctrl-C comes as a key.
bool keysDuringOutput(const TerminalState& t);

// Before a frame: what the link shows of the frames sent so far, into t.pacing (a socket's
// queue asked; the answers that have come read with the keys).
void lookAtLink(TerminalEnd e);
// A cursor position request goes out behind a frame: its answer is to be read as one.
void expectAnswer(TerminalState& t);

// For the pause: a count of the keys gone down so far, whether one has gone down since
// `countBefore` (or a Shift key is held), and how long the pause may wait at a time before
// it looks again.
int keyDownCount(const TerminalState& t);
bool keyWentDown(TerminalState& t, int countBefore);
int64_t pauseStepMs(const TerminalState& t, int64_t leftMs);

// The bytes that ring the bell once, sent behind the next frame.
std::string bellBytes(TerminalState& t);
// A tone of that pitch and length, after the screen has been sent.
void soundTone(TerminalEnd e, int hertz, int64_t lengthMs);

// --- given by the policy to the ends -------------------------------------------------------

// The terminal is given back at once and the program ends (ProgramEnd); the callers on the
// way let go of what they hold.
[[noreturn]] void endProgram(TerminalState& t, int status);
// Sends the bytes; a terminal that has gone ends the program.
void sendToTerminal(TerminalState& t, const std::string& bytes);
// The profile chosen for the setup from the environment and the options; `termWhenUnset`
// and `colorTermWhenUnset` stand for TERM and COLORTERM where they are unset or empty
// (nullptr: nothing does); `callerType` is the terminal type a telnet client reported ("" none).
codec::ProfileChoice chooseTerminalProfile(const TerminalSetup& setup, const char* termWhenUnset,
                                    const char* colorTermWhenUnset = nullptr, const std::string& callerType = "");
// The bytes that bring the terminal back to the screen of the last frame with every
// blinking character shown, whatever soft blink's phase was, for restoreTerminal to send
// first: after the end nothing blinks them back, and the scroll Edit shows must not stay
// hidden. "" where nothing blinks by the program, or the notice stands instead.
std::string lastFrame(TerminalState& t);
// The terminal taken: the next frame draws the whole screen and sets the cursor.
void takeFrames(TerminalState& t);
// While a terminal is taken: the program's exit and std::terminate give it back too
// (restoreTerminal), since they have no other way to reach it.
void watchTerminal(TerminalState& t);

}  // namespace terminal
