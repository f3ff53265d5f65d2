// For the two terminal ends (terminal.cpp on POSIX, terminal_win32.cpp on Windows): how the
// screen reaches the terminal, which both share (terminal_frames.cpp), and the one call each
// end gives it in return.
#pragma once

#include <cstdint>
#include <string>

namespace console {

struct Console;
struct Screen;
struct TerminalState;

// The next frame, when the link takes one (console/frame_pacing.h): the screen's changes
// against what the terminal holds, the bells rung since the last frame, and a cursor
// position request behind them where the pacing measures the link by its answers (unless
// `request` is false). "" when nothing changed, or when the link has not taken the last
// frame yet: the frame is then held, and goes at the next flush the link allows. The
// start-up probe's answer, once there, decides REP before the first frame is made.
std::string takeFrame(TerminalState& t, const Screen& screen, bool showCursor, int64_t nowMs, bool request = true);

// Each end's look at the link before a frame: a socket's queue asked, or the answers that
// have come read with the keys.
void lookAtLink(Console& c);

// Sends the bytes to the terminal; a terminal that has gone ends the program (each end
// knows with which status).
void sendToTerminal(Console& c, const std::string& bytes);

// The too-small notice in place of the screen, sent once until the screen is drawn again.
void showNotice(Console& c);

// Gives the terminal back where it is still taken (each end's own); the program may go on.
void restoreTerminal(Console& c);

// While a console's terminal is taken: the program's exit and std::terminate give it back
// too (restoreTerminal), since they have no other way to reach it.
void watchTerminal(Console& c);
void unwatchTerminal();

}  // namespace console
