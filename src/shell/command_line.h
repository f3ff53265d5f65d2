// The command line: the menu program with its words, or one of the commands for scripts,
// with the options of each. Parsing only; nothing here acts.
#pragma once

#include <string>
#include <vector>

#include "terminal/terminal.h"

namespace shell {

enum class Command {
  Menu,     // the full-screen utility (no command word)
  Compile,  // rebuild linkscrl.dat and report.lst without a terminal
  Check,    // report what needs a look; writes nothing
  Show,     // draw one picture
  Players,  // list, import or set player.dat's records
  Clues,    // list, import or set clue.dat's records
  Map,      // the rooms with their scrolls and clues as static web pages
  Scores,   // the best players as a bulletin
  Help,     // -h, --help
  Version,  // -V, --version
};

struct CommandLine {
  Command command = Command::Menu;
  std::string directory;      // -C DIR: the game's folder; empty for the current directory
  std::string menuWords;      // the menu's one word, OVERRIDE in any case, as typed; empty without it
  bool quiet = false;         // compile -q: nothing but errors
  std::string format;         // check, compile --dry-run: "text" or "json"; show: "text", "ansi" or "ans"; empty unset
  bool scan = false;          // show --scan: list what the scan finds below the screen
  std::string file;           // show FILE
  std::vector<std::string> words;  // players, clues: the words after the command (list, import FILE, set N ...)
  bool dryRun = false;        // compile, players and clues import, set, delete and purge: say what would change, write nothing
  bool keepLinks = false;     // compile: write nothing when a clue would move to another scroll
  bool allowDuplicates = false;  // players, clues import: add rows whose name (lines) a record has
  std::string notCalledSince; // players purge: the day (mm-dd-yyyy) before which a last call makes a record go
  std::vector<int> clueLines; // clues set: the K of each --line K, in order; each takes the next TEXT
  std::string output;         // -o: map's folder, scores' file; as typed, until runProgram makes
                              // it absolute from where the program was started
  int top = 0;                // scores --top N: players on the list; 0 unset (the command's default)
  std::string by;             // scores --by FIELD: the field ranked by; empty for experience
  // Terminal settings (the menu, and show on a terminal); empty where not given, so the
  // environment or the terminal type decides.
  std::string charset;        // "utf-8" or "cp437"
  std::string colours;        // "16", "bold" or "24bit"
  std::string blink;          // "terminal", "soft" or "off"
  bool door = false;          // standard input and output are a BBS door connection
  bool telnet = false;        // door mode on a telnet connection this side negotiates
  int idleMinutes = 10;       // door mode: an idle connection ends after this long (0: never)
};

// Parses argv. Returns an empty text, or the usage error to print (without the program's
// name), in which case the program ends with status 2.
std::string parseCommandLine(int argc, const char* const* argv, CommandLine& line);

// The terminal end's settings that the command line gives (the menu, and show on a
// terminal).
terminal::TerminalSetup terminalSetup(const CommandLine& line);

// The text of --help (help_text.cpp).
std::string usageText();

}  // namespace shell
