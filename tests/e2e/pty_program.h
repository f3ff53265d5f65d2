// The real binary on a pseudo-terminal of 80 x 25 that the test holds the other end of, or
// on a socket pair as a BBS hands a door its connection: what the program sends is read as
// bytes (and into a terminal model), what the test writes arrives as typed.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/patience.h"
#include "support/terminal_model.h"

namespace e2e {

struct PtyProgram {
  int master = -1;  // our end of the terminal (or of the socket pair)
  pid_t pid = -1;   // the program
  // On a pseudo-terminal, the terminal at our end: every byte read goes into it, and it
  // answers the program's cursor position requests as a terminal does (by default one whose
  // REP repeats anything, as xterm's does). Set its `answersCursorRequests` or `repeats`
  // before the first read for another kind of terminal.
  std::shared_ptr<testing_support::TerminalModel> terminal;
};

// Starts the program with `arguments` in `dir` on a fresh 80 x 25 pseudo-terminal, with
// TERM=xterm-256color and neither COLORTERM nor ESCDELAY, then the environment changes:
// "NAME=value" sets a variable, "NAME" alone unsets it.
PtyProgram startProgram(const std::vector<std::string>& environment, const std::vector<std::string>& arguments = {},
                        const std::string& dir = "/tmp");

// What may differ about a door's socket pair.
struct SocketOptions {
  std::vector<std::string> environment;  // changes, as startProgram's
  int sendBufferBytes = 0;               // the program's send buffer (0: the system's),
                                         // small for a caller who stops reading
};

// Starts the program with `arguments` in `dir`, its standard input and output one end of
// a socket pair, its standard error into `dir`/stderr.txt, in a session of its own with no
// terminal at all; the environment as startProgram's, but without TERM.
PtyProgram startOnSocket(const std::vector<std::string>& arguments, const std::string& dir,
                         const SocketOptions& options = {});

// What the program sends until it has been quiet for `quietMs` (or after `firstWaitMs`
// without anything).
std::string readQuiet(const PtyProgram& p, int quietMs, int firstWaitMs = testing_support::patientMs);

// What the program sends until it has ended (the terminal or the connection closed at its
// end), or until `timeoutMs` has passed.
std::string readToEnd(const PtyProgram& p, int timeoutMs = testing_support::patientMs);

// The bytes without the cursor position requests that follow each frame on a terminal (the
// frame pacing's), which draw nothing.
std::string withoutCursorRequests(std::string bytes);

// What the program sends until the bytes so far hold `text`; all of them ("" after
// `timeoutMs` without it).
std::string readUntil(const PtyProgram& p, const std::string& text, int timeoutMs = testing_support::patientMs);

// Reads what the program sends into the model until `done` holds for it; false after
// `timeoutMs`. The bytes read are added to `bytes` when given.
bool readUntilShown(const PtyProgram& p, testing_support::TerminalModel& model,
                    const std::function<bool(const testing_support::TerminalModel&)>& done, int timeoutMs = testing_support::patientMs,
                    std::string* bytes = nullptr);
// The same until some row of the model holds `text`.
bool readUntilShown(const PtyProgram& p, testing_support::TerminalModel& model, const std::string& text,
                    int timeoutMs = testing_support::patientMs, std::string* bytes = nullptr);

// The same with the terminal at our end as the model.
bool readUntilShown(const PtyProgram& p, const std::function<bool(const testing_support::TerminalModel&)>& done,
                    int timeoutMs = testing_support::patientMs, std::string* bytes = nullptr);

// Whether the model shows the main menu's first frame whole: the menu, and the backdrop's
// last row (the last drawn) as whole as its second.
bool showsWholeMainMenu(const testing_support::TerminalModel& m);

// Writes the bytes as typed; false when they could not all be written.
bool type(const PtyProgram& p, const std::string& keys);

// The exit status (128 + the signal for a killed program), -1 when it has not ended within
// `timeoutMs` (it is then killed).
int waitForEnd(PtyProgram& p, int timeoutMs = testing_support::patientMs);

// Kills the program if it still runs and closes our end.
void stop(PtyProgram& p);

}  // namespace e2e
