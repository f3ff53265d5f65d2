// Drives the real binary in a real terminal emulator: a tmux session of 80 x 25 on a
// private server socket, keys sent with send-keys, the screen read with capture-pane.
#pragma once

#include <string>
#include <vector>

#include "support/patience.h"

namespace e2e {

struct TmuxSession {
  std::string socket;      // private tmux server name (-L)
  std::string name;        // session name
  std::string statusFile;  // where the program's exit status is written when it ends
};

// True when tmux can be run here; tests skip otherwise.
bool tmuxAvailable();

// Starts `command` (a shell command line) in `workDir` in a detached session of the given
// size. Extra environment settings are "NAME=value" strings. When the command ends its
// exit status goes to statusFile and the pane stays, showing the last screen.
TmuxSession startSession(const std::string& command, const std::string& workDir, int width = 80, int height = 25,
                         const std::vector<std::string>& environment = {});

// Keys in tmux's key names ("Down", "Enter", "C-c", "Escape") or, with literal, as text.
void sendKeys(const TmuxSession& session, const std::string& keys, bool literal = false);

// The pane's rows as text; with escapes, the SGR attributes too (capture-pane -e).
std::string capturePane(const TmuxSession& session, bool escapes = false);
std::vector<std::string> paneLines(const TmuxSession& session);

// Waits until the pane shows `text`; false after `timeoutMs`.
bool waitForText(const TmuxSession& session, const std::string& text, int timeoutMs = testing_support::patientMs);
// Waits until row `row` of the pane holds `text` from column `column` (both from 1).
bool waitForCells(const TmuxSession& session, int row, int column, const std::string& text, int timeoutMs = testing_support::patientMs);
// Waits until the program has ended; its exit status, or -1 after the timeout.
int waitForExit(const TmuxSession& session, int timeoutMs = testing_support::patientMs);
// The bytes that the program in the pane (the child of the pane's shell) has read so far,
// from its /proc io counts; -1 when it cannot be found.
long long programBytesRead(const TmuxSession& session);
// Waits until it has read `count` bytes more than `before`; false after `timeoutMs`.
bool waitForBytesRead(const TmuxSession& session, long long before, long long count,
                      int timeoutMs = testing_support::patientMs);
// The pane's cursor position (1-based row, column) and whether the cursor is visible.
struct PaneCursor {
  int row = 0;
  int column = 0;
  bool visible = false;
};
PaneCursor paneCursor(const TmuxSession& session);

void killSession(TmuxSession& session);

// A scratch directory holding a copy of the sample game (examples/game), for a test to
// run the program in; removeScratchGame deletes it.
std::string copySampleGame(const std::string& label);
void removeScratchGame(const std::string& dir);
// A whole file's bytes ("" when missing).
std::string readFileBytes(const std::string& path);

// From the main menu: the Scroll Compiler chosen, its question answered Y, every room shown,
// and back at the main menu (within `finishMs`). "" when all came; else what did not, with
// the pane as it stood.
std::string runCompilerFromTheMenu(const TmuxSession& session, int finishMs = testing_support::patientMs);

// The link line of clue 1 in a link file: its first line of ten characters ending in 001;
// "" when there is none.
std::string firstClueLink(const std::string& linkFile);

// Runs a shell command and returns what it printed on standard output.
std::string runCommand(const std::string& command);

// The colour of each cell of a pane row, from capture-pane -e, as "fg/bg" SGR numbers
// per cell (for example "93/40", or "38;5;130/48;5;130" for colours of the 256); blink
// adds "+5".
std::vector<std::string> rowAttributes(const TmuxSession& session, int row);

}  // namespace e2e
