// The Windows console end: the terminal end's operations (terminal/terminal.h) over the
// console API, under the same policy as on POSIX (terminal.cpp). The renderer and the
// profiles are the terminal's: the console takes the same escape sequences once
// virtual-terminal output is on, and the characters as UTF-8 (its output code page set to
// it). Keys come as input records (ReadConsoleInputW), turned into PC keys by the rules of
// codec/windows_console.h, never through the byte decoder: a key going down, Shift
// alone included, ends a pause, and the window's size comes with the records. Waits wait
// on the input handle, so an idle program uses no CPU. Tones sound with Beep at their
// pitch and length, as on the PC.
//
// Ctrl-C, Ctrl-Break and the closing of the window come to a control handler on a thread
// of the system's: it notes the event (after any write under way, common/files/signal_hold.h)
// and wakes the wait; the program acts on it at its next wait or flush, as on a signal on
// POSIX: the console given back, the files whole, status 130 for Ctrl-C and Ctrl-Break,
// 129 for a closed window (as for a hang-up). Door mode stays POSIX's.
#include "terminal/terminal.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <windows.h>

#include "common/files/signal_hold.h"
#include "terminal/terminal_platform.h"
#include "terminal/terminal_state.h"

namespace terminal {

namespace {

constexpr int exitInterrupted = 128 + 2;  // as for SIGINT on POSIX
constexpr int exitConsoleGone = 128 + 1;  // as for a hang-up

// What the program found, to give back at its end.
struct SavedConsole {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  UINT outputCodePage = 0;
};
SavedConsole saved;

// The control event noted by the handler, -1 for none (CTRL_C_EVENT is 0), and the event
// that wakes a wait for it.
std::atomic<int> notedControl{-1};
HANDLE wakeEvent = nullptr;

bool isClosing(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

BOOL WINAPI onControlEvent(DWORD event) {
  common::awaitSignalRelease();
  notedControl.store(static_cast<int>(event));
  if (wakeEvent != nullptr) ::SetEvent(wakeEvent);
  // For a closing window the system ends the process as soon as the handler returns: it
  // waits here while the program ends itself.
  if (isClosing(event)) ::Sleep(INFINITE);
  return TRUE;
}

bool writeAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    const auto asked = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    if (!::WriteFile(saved.output, bytes.data() + done, asked, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return true;
}

// The window's size now (its visible part, not the buffer behind it); 0 x 0 when the
// console does not tell, taken as large enough.
void windowSize(int& rows, int& columns) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  rows = columns = 0;
  if (!::GetConsoleScreenBufferInfo(saved.output, &info)) return;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
}

// The size as the end knows it, from the input state; a changed window is drawn afresh.
void noteWindow(TerminalState& t) {
  codec::ConsoleInputState& input = t.windows.consoleInput;
  t.windowRows = input.rows;
  t.windowColumns = input.columns;
  t.tooSmall = input.tooSmall;
  if (input.redraw) {
    invalidateShadow(t.render);
    t.noticeShown = false;
    input.redraw = false;
  }
}

// One console input record in the fields the rules read. A size event brings the buffer's
// size; the window's own is asked, since a buffer may be taller than its window.
codec::ConsoleInputRecord recordOf(const INPUT_RECORD& in) {
  codec::ConsoleInputRecord r;
  if (in.EventType == KEY_EVENT) {
    const KEY_EVENT_RECORD& key = in.Event.KeyEvent;
    r.kind = codec::InputRecordKind::Key;
    r.keyDown = key.bKeyDown != FALSE;
    r.repeatCount = key.wRepeatCount;
    r.virtualKey = key.wVirtualKeyCode;
    r.unicodeChar = static_cast<char16_t>(key.uChar.UnicodeChar);
    r.controlState = key.dwControlKeyState;
  } else if (in.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    r.kind = codec::InputRecordKind::WindowSize;
    windowSize(r.rows, r.columns);
    if (r.rows <= 0 || r.columns <= 0) {
      r.rows = in.Event.WindowBufferSizeEvent.dwSize.Y;
      r.columns = in.Event.WindowBufferSizeEvent.dwSize.X;
    }
  }
  return r;
}

// Reads the records waiting and takes them: keys queued, Ctrl-C typed as a key acting as
// the event does, a new size noted.
void takeWaitingRecords(TerminalEnd e) {
  TerminalState& t = e.state;
  DWORD waiting = 0;
  if (!::GetNumberOfConsoleInputEvents(saved.input, &waiting)) endProgram(t, exitConsoleGone);
  if (waiting == 0) return;
  INPUT_RECORD buffer[64];
  DWORD got = 0;
  if (!::ReadConsoleInputW(saved.input, buffer, 64, &got)) endProgram(t, exitConsoleGone);
  std::vector<codec::ConsoleInputRecord> records;
  records.reserve(got);
  for (DWORD i = 0; i < got; ++i) records.push_back(recordOf(buffer[i]));
  const size_t queuedBefore = e.keys.size();
  for (const codec::ConsoleInputRecord& record : records) {
    const codec::InputEffect effect = takeInputRecord(t.windows.consoleInput, record, e.keys);
    if (effect.keyWentDown) ++t.windows.keysGoneDown;
  }
  for (size_t i = queuedBefore; i < e.keys.size(); ++i) {
    if (e.keys[i] == screen::ordinaryKey(3)) endProgram(t, exitInterrupted);
  }
  noteWindow(t);
}

}  // namespace

// --- what the shared policy asks of this end ----------------------------------------------

bool writeToTerminal(TerminalState&, const std::string& bytes) { return writeAll(bytes); }

int statusWhenGone(const TerminalState&) { return exitConsoleGone; }

// Gives the console back: the last frame (lastFrame), then attributes plain, the cursor
// shown at column 1 of row 25, autowrap on, then one line end; the modes and the code page
// as they were.
void restoreTerminal(TerminalState& t) {
  if (!t.active) return;
  const std::string last = lastFrame(t);
  t.active = false;
  writeAll(last + "\x1b[25;1H\x1b[0m\x1b[?25h\x1b[?7h\r\n");
  ::SetConsoleMode(saved.input, saved.inputMode);
  ::SetConsoleMode(saved.output, saved.outputMode);
  if (saved.outputCodePage != 0) ::SetConsoleOutputCP(saved.outputCodePage);
}

bool eventsNoted() { return notedControl.load() >= 0; }

void actOnEvents(TerminalEnd e) {
  const int event = notedControl.exchange(-1);
  if (event < 0) return;
  endProgram(e.state, isClosing(static_cast<DWORD>(event)) ? exitConsoleGone : exitInterrupted);
}

void releaseEvents() { ::SetConsoleCtrlHandler(onControlEvent, FALSE); }

InputWait waitForInput(TerminalEnd, int limitMs) {
  const HANDLE waits[2] = {saved.input, wakeEvent};
  const DWORD woke = ::WaitForMultipleObjects(2, waits, FALSE, limitMs < 0 ? INFINITE : static_cast<DWORD>(limitMs));
  if (woke == WAIT_FAILED) return InputWait::Failed;
  return woke == WAIT_OBJECT_0 ? InputWait::Ready : InputWait::Nothing;
}

void takeInput(TerminalEnd e, InputWait wait, int64_t) {
  if (wait == InputWait::Failed) endProgram(e.state, exitConsoleGone);
  if (wait == InputWait::Ready) takeWaitingRecords(e);
}

// The local console takes every frame as it comes (the pacing's gauge stays None), and no
// cursor position request is ever sent: nothing to look at or await.
void lookAtLink(TerminalEnd) {}
void expectAnswer(TerminalState&) {}

int inputDueMs(const TerminalState&, int64_t) { return -1; }  // a record is a whole key

// Ctrl-C comes as a control event, never as a key of long output.
bool keysDuringOutput(const TerminalState&) { return false; }

int keyDownCount(const TerminalState& t) { return t.windows.keysGoneDown; }

bool keyWentDown(TerminalState& t, int countBefore) { return t.windows.keysGoneDown != countBefore; }

int64_t pauseStepMs(const TerminalState&, int64_t left) { return left; }

std::string bellBytes(TerminalState&) { return "\a"; }

void soundTone(TerminalEnd, int hertz, int64_t lengthMs) {
  if (lengthMs == 0) return;
  // Beep sounds the pitches the PC's speaker has; outside them the tone is a rest.
  if (hertz >= 37 && hertz <= 32767) {
    ::Beep(static_cast<DWORD>(hertz), static_cast<DWORD>(lengthMs));
  } else {
    ::Sleep(static_cast<DWORD>(lengthMs));
  }
}

// --- what the console calls ---------------------------------------------------------------

int64_t monotonicMs() { return static_cast<int64_t>(::GetTickCount64()); }

std::string openTerminal(TerminalEnd e, const TerminalSetup& setup) {
  TerminalState& t = e.state;
  if (setup.door) return "door mode is not available on Windows: run the menu in a console window";
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD inputMode = 0, outputMode = 0;
  if (!::GetConsoleMode(input, &inputMode) || !::GetConsoleMode(output, &outputMode)) {
    return "standard input and output must be a console (run it in Windows Terminal or a console window of "
           "at least 80 x 25)";
  }
  // Without TERM (as Windows has it) the console's escape sequences are those of an xterm
  // with 256 colours. Whatever TERM says, they go to the console host (a window's, or the
  // pseudo console behind Windows Terminal, mintty or ssh), which has had 24-bit colour
  // since Windows 10's Creators Update: the exact VGA palette, which no colour scheme of
  // the console changes.
  const codec::ProfileChoice choice = chooseTerminalProfile(setup, "xterm-256color", "truecolor");
  if (!choice.refusal.empty()) return choice.refusal;

  saved = SavedConsole{input, output, inputMode, outputMode, ::GetConsoleOutputCP()};
  const DWORD vtOutput = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if (!::SetConsoleMode(output, outputMode | vtOutput | DISABLE_NEWLINE_AUTO_RETURN) &&
      !::SetConsoleMode(output, outputMode | vtOutput)) {
    return "this console does not take escape sequences (Windows 10 or later, or Windows Terminal, is needed)";
  }
  // Keys as records, Ctrl-C as a control event, and the window's size changes.
  if (!::SetConsoleMode(input, ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT)) {
    ::SetConsoleMode(output, outputMode);
    return "the console refused its input mode";
  }
  ::SetConsoleOutputCP(CP_UTF8);
  if (wakeEvent == nullptr) wakeEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  notedControl.store(-1);
  ::SetConsoleCtrlHandler(onControlEvent, TRUE);

  t.profile = choice.profile;
  t.profile.shift = codec::ShiftSource::None; // Shift comes with the key records
  t.render.profile = t.profile;
  t.lastActivityMs = monotonicMs();
  takeFrames(t);
  codec::ConsoleInputState& consoleInput = t.windows.consoleInput;
  consoleInput = codec::ConsoleInputState{};
  windowSize(consoleInput.rows, consoleInput.columns);
  consoleInput.tooSmall = codec::windowTooSmall(consoleInput.rows, consoleInput.columns);
  noteWindow(t);
  watchTerminal(t);
  sendToTerminal(t, "\x1b[?7l");
  return "";
}

// The same handler as the terminal end's: it notes the event, and for a closing console it
// waits while the program ends itself.
void noteEndingSignals() {
  notedControl.store(-1);
  ::SetConsoleCtrlHandler(onControlEvent, TRUE);
}

int endingSignalStatus() {
  const int event = notedControl.load();
  if (event < 0) return 0;
  return isClosing(static_cast<DWORD>(event)) ? exitConsoleGone : exitInterrupted;
}

}  // namespace terminal
