// A system call made slow, as a network folder or a busy disk makes it: the program started
// under strace, which holds the first such call back for a few seconds as it enters it and
// writes each traced call to a file, so a test can tell what the program did while the
// slow call lasted.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/tmux_session.h"

namespace e2e {

// Why strace cannot hold calls back here ("" when it can): the test skips then.
std::string slowCallUnavailable();

// The command prefix that starts a program under strace: `slow` (a call name) held back
// 6 s at its first use, the calls in `traced` (a comma list that holds `slow`) written to
// `trace`, only where they reach one of `paths` (shell words, so "$(tty)" names the
// terminal the program starts on).
std::string slowCallPrefix(const std::string& trace, const std::string& slow, const std::string& traced,
                           const std::vector<std::string>& paths);

// Waits until the trace holds `text` from byte `from` on (bounded by the tests' patience);
// false when it never did.
bool waitForTrace(const std::string& trace, const std::string& text, size_t from = 0);

// True once the held call has returned: strace marks its end DELAYED.
bool slowCallOver(const std::string& trace);

// While the held call `slow` lasts (the trace read from strace's -f output): a key typed
// into the session is read, and Ctrl-C ends the program with 130, only once the call has
// returned. Success when all of that held.
::testing::AssertionResult servicedThenEndedByCtrlC(const TmuxSession& session, const std::string& trace,
                                                    const std::string& slow);

}  // namespace e2e
