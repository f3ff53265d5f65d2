/*
 * Drives a program in a tmux server of its own, through shell commands. A session is started with
 * a command; keys are then sent to its pane, and polling waits capture the pane again and again
 * until the expected text stands there or a deadline passes. The session's socket name ties these
 * calls to one server, and its status file carries the program's exit status out. Killing the
 * session ends both. Beside this stand helpers for scratch copies of the sample game and for its
 * link records.
 */
#include "e2e/tmux_session.h"

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace {

// Makes one shell word of the text. A single quote inside closes the quoting, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'. Text already holding quoted parts can be
// quoted once more, as startSession does.
std::string quote(const std::string& text) {
  std::string quoted = "'";
  for (const char ch : text) {
    if (ch == '\'') quoted += "'\\''"; else quoted += ch;
  }
  return quoted + "'";
}

std::string tmux(const TmuxSession& session) { return "tmux -L " + session.socket + " "; }

// With the process id it keeps socket and status file names apart, both within one run and between
// test processes running side by side.
int counter = 0;

}  // namespace

// mkdtemp writes the real name over the X's, so the pattern is the directory's path afterwards. An
// empty result means that no directory could be made; a failing copy throws.
std::string copySampleGame(const std::string& label) {
  std::string pattern = "/tmp/vorlane-" + label + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return "";
  std::filesystem::copy(std::filesystem::path(VORLANE_SOURCE_DIR) / "examples" / "game", pattern,
                        std::filesystem::copy_options::recursive);
  return pattern;
}

// An empty name, as from a test that never made a copy, is left alone, and errors are dropped so
// that a teardown does not throw.
void removeScratchGame(const std::string& dir) {
  std::error_code ignored;
  if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Gives standard output only. The exit status is dropped, and a pipe that cannot be opened looks
// the same as a command that printed nothing.
std::string runCommand(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

bool tmuxAvailable() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxSession startSession(const std::string& command, const std::string& workDir, int width, int height,
                         const std::vector<std::string>& environment) {
  TmuxSession session;
  session.socket = "vorlane-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  session.name = "main";
  session.statusFile = workDir + "/.exit-status-" + session.socket;
  // A file left under the same name would be taken by waitForExit for this program's status.
  std::remove(session.statusFile.c_str());
  std::string env;
  for (const std::string& setting : environment) env += "export " + setting + "; ";
  // The status is written as soon as the command ends; the sleep then keeps the pane open, so its
  // last screen can still be captured. Settings and command go in as shell text, so the caller
  // quotes whatever needs it.
  const std::string inner = "cd " + quote(workDir) + " && " + env + command + "; echo $? > " +
                            quote(session.statusFile) + "; sleep 600";
  const std::string start = tmux(session) + "-f /dev/null new-session -d -s " + session.name + " -x " +
                            std::to_string(width) + " -y " + std::to_string(height) + " " + quote(inner);
  std::system(start.c_str());
  std::system((tmux(session) + "set-option -g status off >/dev/null 2>&1").c_str());
  return session;
}

// Literal text is quoted and typed character by character. Otherwise the shell splits the string
// into tmux key names: "Down Down Enter" is three keys.
void sendKeys(const TmuxSession& session, const std::string& keys, bool literal) {
  const std::string command =
      tmux(session) + "send-keys -t " + session.name + (literal ? " -l " : " ") + (literal ? quote(keys) : keys);
  std::system(command.c_str());
}

// -N keeps trailing spaces, so blank cells at a line's end still count.
std::string capturePane(const TmuxSession& session, bool escapes) {
  return runCommand(tmux(session) + "capture-pane -p -N " + (escapes ? "-e " : "") + "-t " + session.name);
}

std::vector<std::string> paneLines(const TmuxSession& session) {
  std::vector<std::string> lines;
  std::istringstream in(capturePane(session));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool waitForText(const TmuxSession& session, const std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (capturePane(session).find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool waitForCells(const TmuxSession& session, int row, int column, const std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::vector<std::string> lines = paneLines(session);
    // Both lengths are checked before comparing, since compare throws when it starts past the end.
    // For column 5 and a text of 3 bytes the line needs 4 + 3 = 7.
    if (lines.size() >= static_cast<size_t>(row) && lines[row - 1].size() >= column - 1 + text.size() &&
        lines[row - 1].compare(column - 1, text.size(), text) == 0) {
      return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

int waitForExit(const TmuxSession& session, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::ifstream in(session.statusFile);
    int status = -1;
    // The shell creates the file before echo fills it; an empty one fails to parse and is read
    // again on the next turn.
    if (in >> status) return status;
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The pane's process is the shell, so the program is looked up as its first child in Linux's
// /proc. rchar counts what all its reads returned, files included, so only the difference between
// two calls tells anything. -1 when either cannot be read.
long long programBytesRead(const TmuxSession& session) {
  const std::string shell = runCommand(tmux(session) + "display-message -p -t " + session.name + " '#{pane_pid}'");
  std::ifstream children("/proc/" + std::to_string(std::atol(shell.c_str())) + "/task/" +
                         std::to_string(std::atol(shell.c_str())) + "/children");
  long child = 0;
  if (!(children >> child)) return -1;
  std::ifstream io("/proc/" + std::to_string(child) + "/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value) {
    if (name == "rchar:") return value;
  }
  return -1;
}

// `before` is a count from programBytesRead taken before the input is sent: from 120, 3 more bytes
// are reached at 123. A `before` of -1 never succeeds and waits out the timeout.
bool waitForBytesRead(const TmuxSession& session, long long before, long long count, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (before >= 0 && programBytesRead(session) >= before + count) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

PaneCursor paneCursor(const TmuxSession& session) {
  PaneCursor cursor;
  const std::string out = runCommand(tmux(session) + "display-message -p -t " + session.name +
                                     " '#{cursor_y} #{cursor_x} #{cursor_flag}'");
  std::istringstream in(out);
  int y = 0, x = 0, flag = 0;
  if (in >> y >> x >> flag) {
    // tmux counts from 0, the tests from 1: cursor_y 24 is row 25.
    cursor.row = y + 1;
    cursor.column = x + 1;
    cursor.visible = flag != 0;
  }
  return cursor;
}

void killSession(TmuxSession& session) {
  if (session.socket.empty()) return;
  std::system((tmux(session) + "kill-server >/dev/null 2>&1").c_str());
  std::remove(session.statusFile.c_str());
  // Makes a second call do nothing.
  session.socket.clear();
}

// Gives one string per cell, foreground/background with +5 for blink: "39/49" for the defaults,
// "38;5;227/48;5;130+5" for a blinking cell in 256 colours.
std::vector<std::string> rowAttributes(const TmuxSession& session, int row) {
  // capture-pane -e emits SGR sequences only where attributes change; replay them.
  std::istringstream in(capturePane(session, true));
  std::string line;
  // The attributes carry over from one line to the next, so every row up to this one is
  // replayed and the cells of the last are kept.
  std::vector<std::string> cells;
  // One int holds three kinds of colour without overlap: SGR codes up to 97, 24-bit colours from
  // 1000 to 16778215, and 256-colour indexes from 67108864.
  constexpr int of256 = 1 << 26;  // above the 24-bit markers
  int fg = 39, bg = 49;
  bool blink = false;
  for (int current = 1; current <= row && std::getline(in, line); ++current) {
  cells.clear();
  for (size_t i = 0; i < line.size();) {
    const auto ch = static_cast<unsigned char>(line[i]);
    if (ch == 0x1b && i + 1 < line.size() && line[i + 1] == '[') {
      size_t end = i + 2;
      while (end < line.size() && line[end] != 'm') ++end;
      std::string params = line.substr(i + 2, end - i - 2);
      std::vector<int> values;
      std::istringstream ps(params);
      std::string part;
      while (std::getline(ps, part, ';')) values.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
      // A sequence without parameters is a reset, the same as 0.
      if (values.empty()) values.push_back(0);
      for (size_t v = 0; v < values.size(); ++v) {
        const int value = values[v];
        if (value == 0) { fg = 39; bg = 49; blink = false; }
        else if (value == 5) blink = true;
        else if (value == 25) blink = false;
        else if ((value >= 30 && value <= 37) || (value >= 90 && value <= 97) || value == 39) fg = value;
        else if ((value >= 40 && value <= 47) || value == 49) bg = value;
        else if ((value == 38 || value == 48) && v + 2 < values.size() && values[v + 1] == 5) {
          // 256 colours: shown as their SGR form
          (value == 38 ? fg : bg) = of256 + values[v + 2];
          // Steps over the selector and the index; the 5 in 38;5;227 would otherwise switch blink
          // on.
          v += 2;
        }
        else if ((value == 38 || value == 48) && v + 1 < values.size() && values[v + 1] == 2 && v + 4 < values.size()) {
          // 24-bit colours: kept as an index-free marker
          (value == 38 ? fg : bg) = 1000 + values[v + 2] * 65536 + values[v + 3] * 256 + values[v + 4];
          // Steps over the 2 and the three components, as a component of 0 would otherwise reset
          // everything. 48;2;0;0;170 is kept as 1170.
          v += 4;
        }
      }
      i = end + 1;
      continue;
    }
    // one cell per UTF-8 character
    size_t length = 1;
    // The lead byte gives the length: 0xE2 starts three bytes, and skipping them together keeps
    // the later two from becoming cells.
    if (ch >= 0xF0) length = 4; else if (ch >= 0xE0) length = 3; else if (ch >= 0xC0) length = 2;
    const auto form = [](int colour, const char* selector) {
      return colour >= of256 && colour < of256 + 256 ? selector + std::to_string(colour - of256) : std::to_string(colour);
    };
    cells.push_back(form(fg, "38;5;") + "/" + form(bg, "48;5;") + (blink ? "+5" : ""));
    i += length;
  }
  }
  return cells;
}

// Returns an empty string on success, else the missing text with the pane as it stood. Each screen
// is awaited before its keys are sent, and the tally before the menu, so the last wait begins only
// once the run is under way.
std::string runCompilerFromTheMenu(const TmuxSession& session, int finishMs) {
  const auto missing = [&session](const std::string& what) { return "not shown: " + what + "\n" + capturePane(session); };
  if (!waitForText(session, "Scroll Compiler")) return missing("Scroll Compiler");
  sendKeys(session, "Down Down Enter");
  if (!waitForText(session, "Do you wish to Continue  (y/N)? ")) return missing("the question");
  sendKeys(session, "Y", true);
  sendKeys(session, "Enter");
  // Some room passes on the way: its name at the top and the merchant tally below.
  if (!waitForText(session, " Merchants")) return missing("the merchant tally");
  // Back at the main menu once the last room has stood for its two seconds.
  if (!waitForText(session, "Registered User Utilities", finishMs)) return missing("the main menu after the run");
  return "";
}

std::string firstClueLink(const std::string& linkFile) {
  std::ifstream in(linkFile, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The last three characters are the clue number. In "0041236001" they name clue 1, and callers
    // read row 12 from offset 3 and column 36 from offset 5.
    if (line.size() == 10 && line.substr(7) == "001") return line;
  }
  return "";
}

}  // namespace e2e
