// For the two terminal ends (terminal_posix.cpp, terminal_win32.cpp): how the screen
// reaches the terminal, which both share (terminal_frames.cpp), and the one call each end
// gives it in return.
#pragma once

#include <string>

#include "terminal/terminal.h"

namespace console {

// Sends the bytes to the terminal; a terminal that has gone ends the program (each end
// knows with which status).
void sendToTerminal(TerminalEnd e, const std::string& bytes);

// The too-small notice in place of the screen, sent once until the screen is drawn again.
void showNotice(TerminalEnd e);

// Gives the terminal back where it is still taken (each end's own); the program may go on.
// It sends lastFrame's bytes first, so the terminal keeps the screen as it stands.
void restoreTerminal(TerminalState& t, const Screen& screen);

// For restoreTerminal: the bytes that bring the terminal up to the screen with every
// blinking character shown, whatever soft blink's phase was (after the end nothing blinks
// it back, and the scroll Edit shows must not stay hidden); "" while the terminal is not
// taken or the too-small notice stands instead of the screen.
std::string lastFrame(TerminalState& t, const Screen& screen);

// While a terminal is taken: the program's exit and std::terminate give it back
// too (restoreTerminal), since they have no other way to reach it.
void watchTerminal(TerminalState& t, const Screen& screen);
void unwatchTerminal();

}  // namespace console
