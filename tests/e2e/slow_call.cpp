/*
 * Starts a program under strace with one system call held back, and judges from the trace file
 * what happened meanwhile. The prefix makes strace write that file, and the waiting functions poll
 * it as it grows. The final check types a key, sends Ctrl-C and then compares the positions of the
 * events in the finished trace.
 */
#include "e2e/slow_call.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "e2e/tmux_session.h"
#include "support/patience.h"

namespace e2e {

std::string slowCallUnavailable() {
  if (std::system("strace -V >/dev/null 2>&1") != 0) return "strace is not installed";
  // An installed strace can still be denied tracing, so a trial run decides.
  if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) return "strace may not trace here";
  return "";
}

std::string slowCallPrefix(const std::string& trace, const std::string& slow, const std::string& traced,
                           const std::vector<std::string>& paths) {
  std::string prefix = "strace -f -o " + trace;
  for (const std::string& path : paths) prefix += " -P " + path;
  // Long beside the moment a screen needs, short enough to be waited out.
  return prefix + " -e trace=" + traced + " -e inject=" + slow + ":delay_enter=6s:when=1 ";
}

bool waitForTrace(const std::string& trace, const std::string& text, size_t from) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::patientMs);
  for (;;) {
    // While the file is no longer than `from`, find returns npos and the wait goes on.
    if (readFileBytes(trace).find(text, from) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool slowCallOver(const std::string& trace) { return readFileBytes(trace).find("DELAYED") != std::string::npos; }

::testing::AssertionResult servicedThenEndedByCtrlC(const TmuxSession& session, const std::string& trace,
                                                    const std::string& slow) {
  // A key typed meanwhile is read (alone, or in one read with an answer): the trace's reads
  // from then on are the terminal's.
  const size_t typed = readFileBytes(trace).size();
  // The size was taken before this key, so an earlier q in the trace cannot count as its read.
  sendKeys(session, "q");
  if (!waitForTrace(trace, "q", typed)) return ::testing::AssertionFailure() << "the key was never read";
  if (slowCallOver(trace)) return ::testing::AssertionFailure() << "the screen or the key came only after the call";
  sendKeys(session, "C-c");
  if (const int status = waitForExit(session); status != 130) {
    return ::testing::AssertionFailure() << "status " << status << "\n" << capturePane(session);
  }
  const std::string text = readFileBytes(trace);
  // The leading space ends strace's process id column and keeps a name such as sync from matching
  // inside fsync.
  const size_t entered = text.find(" " + slow + "(");
  const size_t signal = text.find("--- SIGINT ");
  const size_t over = text.find("DELAYED");
  // With -f each process leaves an exit line, so the last one is taken.
  const size_t ended = text.rfind("+++ exited with");
  // `entered` needs no npos test: npos is the largest value, so entered < signal fails.
  if (signal == std::string::npos || over == std::string::npos || ended == std::string::npos ||
      !(entered < signal && signal < over && over < ended)) {
    return ::testing::AssertionFailure() << "not in the order call, Ctrl-C, the call's end, the program's end:\n" << text;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
