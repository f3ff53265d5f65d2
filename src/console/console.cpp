#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace console {

namespace {

bool onTerminal(const Console& c) { return c.end == End::Terminal && c.terminal.active; }

void afterWrite(Console& c) {
  if (onTerminal(c)) flushIfDue(c);
}

// The next script key goes into the queue; false when the script has run out.
bool typeNextScriptKey(Console& c) {
  Script& script = c.script;
  if (script.next >= script.keys.size()) return false;
  c.keys.push_back(script.keys[script.next].key);
  ++script.next;
  return true;
}

}  // namespace

Console scriptConsole(const std::string& date) {
  Console c;
  c.end = End::Script;
  c.fixedDate = date;
  return c;
}

// --- writing at the cursor ---------------------------------------------------------------

void clearScreen(Console& c) {
  clearCells(c.screen);
  afterWrite(c);
}

void moveCursor(Console& c, int row, int column) {
  c.screen.row = std::clamp(row, 1, screenRows);
  c.screen.column = std::clamp(column, 1, screenColumns);
  c.screen.pendingWrap = false;
}

void setColour(Console& c, int fg) { c.screen.fg = fg & 31; }

void setColour(Console& c, int fg, int bg) {
  c.screen.fg = fg & 31;
  c.screen.bg = bg & 7;
}

void writeText(Console& c, const std::string& text) {
  for (const char ch : text) {
    const auto code = static_cast<uint8_t>(ch);
    if (code == 7) {
      bell(c);
    } else {
      putCharacter(c.screen, code);
    }
  }
  afterWrite(c);
}

void writeLine(Console& c, const std::string& text) {
  writeText(c, text);
  lineEnd(c.screen);
  afterWrite(c);
}

void writeGlyphs(Console& c, const std::string& text) {
  for (const char ch : text) putCharacter(c.screen, static_cast<uint8_t>(ch));
  afterWrite(c);
}

void writeGlyphsLine(Console& c, const std::string& text) {
  writeGlyphs(c, text);
  lineEnd(c.screen);
  afterWrite(c);
}

std::string printForm(long long n) {
  const unsigned long long magnitude = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  std::string form(1, n < 0 ? '-' : ' ');
  form += std::to_string(magnitude);
  form += ' ';
  return form;
}

void writeNumber(Console& c, long long n) { writeText(c, printForm(n)); }
void writeNumberLine(Console& c, long long n) { writeLine(c, printForm(n)); }

int cursorRow(const Console& c) { return c.screen.row; }
int cursorColumn(const Console& c) { return c.screen.column; }

// --- cells -------------------------------------------------------------------------------

void putText(Console& c, const std::string& text, int row, int column, uint8_t colour) {
  putCells(c.screen, text, row, column, colour);
  afterWrite(c);
}

uint8_t cellChar(const Console& c, int row, int column) { return cellAt(c.screen, row, column).ch; }
uint8_t cellColour(const Console& c, int row, int column) { return cellAt(c.screen, row, column).colour; }

// --- keys and time -----------------------------------------------------------------------

std::string pollKey(Console& c) {
  if (c.keys.empty() && onTerminal(c)) readTerminalKeys(c, 0, false);
  if (c.keys.empty()) return "";
  std::string key = c.keys.front();
  c.keys.pop_front();
  return key;
}

void awaitKey(Console& c, bool showCursor) {
  if (!c.keys.empty()) return;
  if (c.end == End::Script) {
    if (!typeNextScriptKey(c)) throw ScriptExhausted{"a wait for a key"};
    return;
  }
  if (!onTerminal(c)) return;
  flushTerminal(c, showCursor);
  while (c.keys.empty()) readTerminalKeys(c, -1, showCursor);
}

std::string waitForKey(Console& c) {
  for (;;) {
    std::string key = pollKey(c);
    if (!key.empty()) return key;
    awaitKey(c);
  }
}

// A pause ends when a key goes down while it runs. Keys typed before it started, still
// waiting in the queue, do not end it: one key typed during a listing cuts one pause short,
// not every pause after it.
void pause(Console& c, double seconds) {
  const auto lengthMs = static_cast<int64_t>(std::llround(std::max(0.0, seconds) * 1000.0));
  if (c.end == End::Script) {
    Script& script = c.script;
    if (script.next < script.keys.size() && script.keys[script.next].duringPause) {
      ScriptKey& key = script.keys[script.next];
      if (key.afterMs < lengthMs) {
        script.clockMs += key.afterMs;
        typeNextScriptKey(c);
        return;
      }
      key.afterMs -= lengthMs;  // typed during a later pause
    }
    script.clockMs += lengthMs;
    return;
  }
  if (!onTerminal(c)) return;
  readTerminalKeys(c, 0, false);  // what was typed before the pause joins the queue first
  const size_t waiting = c.keys.size();
  const int64_t deadline = monotonicMs() + lengthMs;
  for (;;) {
    const int64_t left = deadline - monotonicMs();
    if (left <= 0 || c.keys.size() > waiting) return;
    readTerminalKeys(c, static_cast<int>(left), false);
  }
}

void tone(Console& c, int hertz, int ticks) {
  c.toneLog.push_back(Tone{hertz, ticks});
  if (c.end == End::Script) {
    c.script.clockMs += static_cast<int64_t>(std::llround(ticks * 1000.0 / 18.2));
    return;
  }
  if (onTerminal(c)) terminalTone(c, hertz, ticks);
}

void bell(Console& c) {
  c.toneLog.push_back(Tone{0, 0});
  if (onTerminal(c)) terminalTone(c, 0, 0);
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
  if (onTerminal(c)) flushTerminal(c, false);
}

// --- test end ----------------------------------------------------------------------------

void typeText(Console& c, const std::string& text) {
  for (const char ch : text) c.script.keys.push_back(ScriptKey{std::string(1, ch), false, 0});
}

void typeKey(Console& c, const std::string& key) { c.script.keys.push_back(ScriptKey{key, false, 0}); }

void typeDuringPause(Console& c, const std::string& key, int64_t afterMs) {
  c.script.keys.push_back(ScriptKey{key, true, afterMs});
}

}  // namespace console
