// The console's three ends, and every operation whose work depends on the end: where keys,
// time, tones and the date come from, and whether the screen reaches a terminal.
//
//   Script    the tests: keys from a list, a virtual clock, a fixed date.
//   Terminal  the program at a terminal or on a door connection (terminal/terminal.h).
//   Headless  the commands: no terminal at all. The screen is drawn in memory only, a
//             pause is over at once, and a wait for a key is an error (NoKeyboard).
//
// The branches on the end are all here, so no operation elsewhere asks which end it is on.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "console/console.h"
#include "console/ends.h"
#include "console/script_link.h"
#include "terminal/script_terminal.h"
#include "terminal/terminal.h"
#include "terminal/terminal_state.h"

namespace console {

namespace {

bool onTerminal(const Console& c) { return c.end == End::Terminal; }

terminal::TerminalEnd terminalEnd(Console& c) { return terminal::TerminalEnd{*c.terminal, c.screen, c.keys}; }

// Called in a handler of ProgramEnd: the terminal end gave the terminal back before it
// threw, and the console goes on headless, so that nothing waits on a terminal gone.
[[noreturn]] void leaveTerminal(Console& c) {
  c.end = End::Headless;
  throw;
}

// The next script key goes into the queue; false when the script has run out.
bool typeNextScriptKey(Console& c) {
  Script& script = c.script;
  if (script.next >= script.keys.size()) return false;
  c.keys.push_back(script.keys[script.next].key);
  ++script.next;
  return true;
}

// A wait for a key on the script end: the next key comes, after its time where it has one
// (the virtual clock runs on meanwhile, and a model link sends the frames it takes).
void scriptAwaitKey(Console& c, bool showCursor) {
  Script& script = c.script;
  const bool linked = scriptLinked(c);
  if (linked) scriptFlush(c, showCursor);
  if (script.next < script.keys.size() && !script.keys[script.next].duringPause) {
    const int64_t typedAt = script.clockMs + script.keys[script.next].afterMs;
    if (linked) runScriptClock(c, typedAt, showCursor);
    script.clockMs = typedAt;
  }
  if (typeNextScriptKey(c)) return;
  // No key will come: the terminal shows the screen as the program left it.
  if (linked) settleScriptLink(c, showCursor);
  throw ScriptExhausted{"a wait for a key"};
}

// The script's terminal bytes due by the clock, through the script end's own key decoder
// (made as the first arrive), as the POSIX end reads a terminal's.
void readScriptBytes(Console& c) {
  Script& script = c.script;
  for (; script.nextBytes < script.terminalBytes.size(); ++script.nextBytes) {
    const ScriptBytes& arriving = script.terminalBytes[script.nextBytes];
    if (arriving.atMs > script.clockMs) return;
    if (script.decoder == nullptr) script.decoder = std::make_unique<terminal::ScriptDecoder>();
    terminal::decodeScriptBytes(*script.decoder, arriving.bytes, script.clockMs, c.keys);
  }
}

// A pause on the script end: the virtual clock runs on to its end, or to what cuts it
// short first: a key marked as typed during it, or terminal bytes that make a key or end
// it by the rule for Shift alone (shiftEndsPause), as on the terminal end. With a model
// link the pause counts from when its screen has reached the terminal, as on a terminal.
void scriptPause(Console& c, int64_t lengthMs) {
  if (scriptLinked(c)) settleScriptLink(c, false);
  Script& script = c.script;
  const int64_t start = script.clockMs;
  readScriptBytes(c);  // what came before the pause
  const size_t waiting = c.keys.size();
  const int reports = script.decoder != nullptr ? terminal::shiftReportsSeen(*script.decoder) : 0;
  const bool keyMarked = script.next < script.keys.size() && script.keys[script.next].duringPause;
  ScriptKey* key = keyMarked ? &script.keys[script.next] : nullptr;
  const bool keyInThisPause = key != nullptr && key->afterMs < lengthMs;
  const int64_t end = start + (keyInThisPause ? key->afterMs : lengthMs);
  while (c.keys.size() == waiting &&
         (script.decoder == nullptr || !terminal::shiftEndsScriptPause(*script.decoder, reports))) {
    const std::vector<ScriptBytes>& bytes = script.terminalBytes;
    if (script.nextBytes >= bytes.size() || bytes[script.nextBytes].atMs >= end) {
      script.clockMs = end;
      if (keyInThisPause) {
        typeNextScriptKey(c);
      } else if (key != nullptr) {
        key->afterMs -= lengthMs;  // typed during a later pause
      }
      return;
    }
    script.clockMs = bytes[script.nextBytes].atMs;
    readScriptBytes(c);
  }
  if (key != nullptr) key->afterMs -= script.clockMs - start;  // cut short before the key
}

}  // namespace

Console::Console() = default;
Console::Console(Console&&) noexcept = default;
Console& Console::operator=(Console&&) noexcept = default;
Console::~Console() = default;

std::string startTerminal(Console& c, const terminal::TerminalSetup& setup) {
  if (c.terminal == nullptr) c.terminal = std::make_unique<terminal::TerminalState>();
  try {
    const std::string refusal = openTerminal(terminalEnd(c), setup);
    if (refusal.empty()) c.end = End::Terminal;
    return refusal;
  } catch (const terminal::ProgramEnd&) {
    leaveTerminal(c);
  }
}

void stopTerminal(Console& c) {
  if (!onTerminal(c)) return;
  closeTerminal(terminalEnd(c));
  c.end = End::Headless;
}

Console scriptConsole(const std::string& date) {
  Console c;
  c.end = End::Script;
  c.fixedDate = date;
  return c;
}

Console headlessConsole() {
  Console c;
  c.end = End::Headless;
  return c;
}

void afterWrite(Console& c) {
  if (!onTerminal(c)) return;
  try {
    flushIfDue(terminalEnd(c));
  } catch (const terminal::ProgramEnd&) {
    leaveTerminal(c);
  }
}

std::string pollKey(Console& c) {
  if (c.keys.empty() && onTerminal(c)) {
    try {
      readTerminalKeys(terminalEnd(c), 0, false);
    } catch (const terminal::ProgramEnd&) {
      leaveTerminal(c);
    }
  }
  if (c.keys.empty()) return "";
  std::string key = c.keys.front();
  c.keys.pop_front();
  return key;
}

void awaitKey(Console& c, bool showCursor) {
  if (!c.keys.empty()) return;
  switch (c.end) {
    case End::Script:
      scriptAwaitKey(c, showCursor);
      return;
    case End::Headless:
      throw NoKeyboard{"a wait for a key"};
    case End::Terminal:
      try {
        flushTerminal(terminalEnd(c), showCursor);
        while (c.keys.empty()) readTerminalKeys(terminalEnd(c), -1, showCursor);
      } catch (const terminal::ProgramEnd&) {
        leaveTerminal(c);
      }
      return;
  }
}

std::string waitForKey(Console& c) {
  for (;;) {
    std::string key = pollKey(c);
    if (!key.empty()) return key;
    awaitKey(c);
  }
}

// A pause ends when a key goes down while it runs, a Shift key alone included where the
// terminal tells of it. Keys typed before it started, still waiting in the queue, do not
// end it: one key typed during a listing cuts one pause short, not every pause after it.
void pause(Console& c, double seconds) {
  const auto lengthMs = static_cast<int64_t>(std::llround(std::max(0.0, seconds) * 1000.0));
  switch (c.end) {
    case End::Script:
      scriptPause(c, lengthMs);
      return;
    case End::Headless:
      return;  // nobody watches: nothing to wait for
    case End::Terminal:
      try {
        terminalPause(terminalEnd(c), lengthMs);
      } catch (const terminal::ProgramEnd&) {
        leaveTerminal(c);
      }
      return;
  }
}

void serviceWait(Console& c, int64_t ms) {
  if (ms <= 0) return;
  switch (c.end) {
    case End::Script:
      // What is waited for is real (another process's lock): real time passes too.
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      if (scriptLinked(c)) runScriptClock(c, c.script.clockMs + ms, false);
      c.script.clockMs += scriptLinked(c) ? 0 : ms;
      return;
    case End::Headless:
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      return;
    case End::Terminal:
      try {
        terminalWait(terminalEnd(c), ms);
      } catch (const terminal::ProgramEnd&) {
        leaveTerminal(c);
      }
      return;
  }
}

bool waitStep(Console& c, StepWait& wait) {
  if (wait.leftMs <= 0) return false;
  const int64_t step = std::min(wait.leftMs, std::max<int64_t>(1, wait.stepMs));
  serviceWait(c, step);
  wait.leftMs -= step;
  return true;
}

void workWaitStep(Console& c, WorkWait& wait) {
  wait.stepMs = std::clamp<int64_t>(wait.stepMs * 2, 1, 16);
  switch (c.end) {
    case End::Script:
      std::this_thread::sleep_for(std::chrono::milliseconds(wait.stepMs));
      return;
    case End::Headless:
      refresh(c);  // an ending signal noted ends the wait here
      std::this_thread::sleep_for(std::chrono::milliseconds(wait.stepMs));
      return;
    case End::Terminal:
      try {
        terminalWait(terminalEnd(c), wait.stepMs);
      } catch (const terminal::ProgramEnd&) {
        leaveTerminal(c);
      }
      return;
  }
}

void awaitDone(Console& c, const std::atomic<bool>& done) {
  // Most work (a file opened, a small file read) is done in microseconds: looked at again
  // for a moment before the first step, which would cost a whole millisecond.
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
  while (!done.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  WorkWait wait;
  while (!done.load()) workWaitStep(c, wait);
}

void tone(Console& c, int hertz, int ticks) {
  c.toneLog.push_back(Tone{hertz, ticks});
  if (c.end == End::Script) c.script.clockMs += static_cast<int64_t>(std::llround(ticks * 1000.0 / 18.2));
  if (!onTerminal(c)) return;
  try {
    terminalTone(terminalEnd(c), hertz, ticks);
  } catch (const terminal::ProgramEnd&) {
    leaveTerminal(c);
  }
}

void bell(Console& c) {
  c.toneLog.push_back(Tone{0, 0});
  // Only noted, sent with the next frame: nothing is written that could fail.
  if (onTerminal(c)) terminalTone(terminalEnd(c), 0, 0);
}

std::string todayDate(const Console& c) {
  if (c.end == End::Script) return c.fixedDate;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

std::string commandTail(const Console& c) {
  const size_t first = c.commandTail.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : c.commandTail.substr(first);
}

void refresh(Console& c) {
  // A command that asked for the ending signals to be noted (noteEndingSignals) ends here.
  if (c.end == End::Headless) {
    if (const int status = terminal::endingSignalStatus(); status != 0) throw terminal::ProgramEnd{status};
    return;
  }
  if (c.end == End::Script && scriptLinked(c)) scriptFlush(c, false);
  if (!onTerminal(c)) return;
  try {
    flushTerminal(terminalEnd(c), false);
  } catch (const terminal::ProgramEnd&) {
    leaveTerminal(c);
  }
}

// --- test end ----------------------------------------------------------------------------

void typeText(Console& c, const std::string& text) {
  for (const char ch : text) c.script.keys.push_back(ScriptKey{std::string(1, ch), false, 0});
}

void typeKey(Console& c, const std::string& key, int64_t afterMs) { c.script.keys.push_back(ScriptKey{key, false, afterMs}); }

void typeDuringPause(Console& c, const std::string& key, int64_t afterMs) {
  c.script.keys.push_back(ScriptKey{key, true, afterMs});
}

void typeTerminalBytes(Console& c, int64_t atMs, const std::string& bytes) {
  c.script.terminalBytes.push_back(ScriptBytes{atMs, bytes});
}

}  // namespace console
