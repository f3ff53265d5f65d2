// Options follow the common conventions of command-line tools: short options alone or with
// their value attached (-C DIR, -CDIR), long options with "=" (--format=json), options and
// words in any order, "--" ending the options. An option the program does not know is
// refused rather than taken as a word, so a mistyped option never starts the menu.
#include "shell/command_line.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace shell {

const char* const usageText =
    "Usage: vorlane-util [-C DIR] [OPTION]... [OVERRIDE]\n"
    "       vorlane-util [-C DIR] compile [-q]\n"
    "       vorlane-util [-C DIR] check [--format=text|json]\n"
    "       vorlane-util [-C DIR] show [--format=FORMAT] [--scan] FILE\n"
    "\n"
    "Maintains the Vorlane door game's data files in the game's folder (the current\n"
    "directory, or DIR). Without a command it starts the full-screen utility, which\n"
    "needs a terminal of at least 80 x 25:\n"
    "  Player Editor    player.dat   list, show, add, edit and delete players\n"
    "  Scroll Editor    clue.dat     edit, add and list the clue texts\n"
    "  Scroll Compiler  000.ans to 100.ans into linkscrl.dat and report.lst\n"
    "The word OVERRIDE (in any case) starts it with the override flag set.\n"
    "\n"
    "Commands for scripts and cron jobs (no terminal needed):\n"
    "  compile          rebuild linkscrl.dat and report.lst from the rooms as the\n"
    "                   Scroll Compiler does; -q prints nothing but errors\n"
    "  check            list what needs a look in the game's files, one finding a\n"
    "                   line (FILE:ROW:COLUMN: LEVEL: message [code]; ROW:COLUMN is\n"
    "                   a room's screen cell, a line of a text file, or 0:0 for a\n"
    "                   whole file); writes nothing; --format=json prints JSON Lines\n"
    "  show FILE        draw a picture (a room's name, or any path) as the game\n"
    "                   shows it: on a terminal until a key is pressed, else the\n"
    "                   screen as text; --format=text, ansi (with colours, for a\n"
    "                   pager) or ans (code page 437 ANSI art); --scan lists the\n"
    "                   scrolls and merchants the scan finds, with row and column\n"
    "\n"
    "Options:\n"
    "  -C DIR                     run in DIR\n"
    "  --charset=utf-8|cp437      characters as UTF-8 or as code page 437 bytes\n"
    "  --colours=16|bold|24bit    bright colours as SGR 90-97, as bold, or 24-bit\n"
    "  --blink=terminal|soft|off  blinking by the terminal, drawn by the program,\n"
    "                             or none\n"
    "  --door                     standard input and output are a BBS door\n"
    "                             connection (code page 437, 80 x 25)\n"
    "  --telnet                   door mode on a telnet connection nobody has\n"
    "                             negotiated (inetd, a socket unit): the client's\n"
    "                             terminal type and window size are asked for\n"
    "  --idle-minutes=N           door mode: end after N idle minutes, or when the\n"
    "                             caller stops reading for as long (default 10,\n"
    "                             0 never)\n"
    "  -h, --help                 show this text and exit\n"
    "  -V, --version              show the version and exit\n"
    "The terminal settings may also come from VORLANE_CHARSET, VORLANE_COLOURS and\n"
    "VORLANE_BLINK; the options win. Keys: arrows (or P/H, M/K) move the bar, Enter\n"
    "chooses.\n"
    "\n"
    "Exit status: 0 done (check: nothing to report, or notes only), 1 a file the\n"
    "system refused, 2 a usage error, 3 check found warnings or errors.\n";

namespace {

// "--name=value": the value when `arg` is that option, else nullptr.
const char* longValue(const char* arg, const char* name) {
  const size_t length = std::strlen(name);
  if (std::strncmp(arg, name, length) != 0 || arg[length] != '=') return nullptr;
  return arg + length + 1;
}

bool isLongOption(const char* arg, const char* name) {
  return std::strcmp(arg, name) == 0 || longValue(arg, name) != nullptr;
}

// The value of an option that takes one of `choices`; an error text otherwise.
std::string choose(const char* option, const char* value, std::initializer_list<const char*> choices,
                   std::string& into) {
  for (const char* choice : choices) {
    if (std::strcmp(value, choice) == 0) {
      into = value;
      return "";
    }
  }
  std::string error = std::string("invalid argument '") + value + "' for '" + option + "'\nValid arguments are:";
  for (const char* choice : choices) error += std::string(" '") + choice + "'";
  return error;
}

std::string parseMinutes(const char* value, int& minutes) {
  if (*value == '\0' || std::strlen(value) > 5) return std::string("invalid number of minutes '") + value + "'";
  int n = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return std::string("invalid number of minutes '") + value + "'";
    n = n * 10 + (*p - '0');
  }
  minutes = n;
  return "";
}

Command commandNamed(const char* word) {
  if (std::strcmp(word, "compile") == 0) return Command::Compile;
  if (std::strcmp(word, "check") == 0) return Command::Check;
  if (std::strcmp(word, "show") == 0) return Command::Show;
  return Command::Menu;
}

const char* commandName(Command command) {
  switch (command) {
    case Command::Compile: return "compile";
    case Command::Check: return "check";
    case Command::Show: return "show";
    default: return "";
  }
}

// An option that belongs to one command only, given elsewhere.
std::string notFor(const char* option, Command command) {
  if (command == Command::Menu) return std::string("option '") + option + "' belongs to a command";
  return std::string("option '") + option + "' does not go with " + commandName(command);
}

}  // namespace

console::TerminalSetup terminalSetup(const CommandLine& line) {
  console::TerminalSetup setup;
  setup.door = line.door || line.telnet;
  setup.telnet = line.telnet;
  setup.charset = line.charset;
  setup.colours = line.colours;
  setup.blink = line.blink;
  setup.idleMinutes = line.idleMinutes;
  return setup;
}

std::string parseCommandLine(int argc, const char* const* argv, CommandLine& line) {
  line = CommandLine{};
  bool wantHelp = false;
  bool wantVersion = false;
  bool optionsEnded = false;
  bool commandSeen = false;
  // Options of a command are checked once the command is known, wherever they stood.
  bool quietGiven = false, scanGiven = false;
  std::string formatGiven;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (optionsEnded || arg[0] != '-' || arg[1] == '\0') {
      if (!commandSeen && words.empty() && commandNamed(arg) != Command::Menu) {
        line.command = commandNamed(arg);
        commandSeen = true;
      } else {
        words.emplace_back(arg);
      }
      continue;
    }
    if (std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
      wantHelp = true;
    } else if (std::strcmp(arg, "-V") == 0 || std::strcmp(arg, "--version") == 0) {
      wantVersion = true;
    } else if (std::strncmp(arg, "-C", 2) == 0) {
      if (arg[2] != '\0') {
        line.directory = arg + 2;
      } else if (i + 1 < argc) {
        line.directory = argv[++i];
      } else {
        return "option requires an argument -- 'C'";
      }
      if (line.directory.empty()) return "option -C needs a folder";
    } else if (std::strcmp(arg, "-q") == 0) {
      quietGiven = true;
    } else if (std::strcmp(arg, "--scan") == 0) {
      scanGiven = true;
    } else if (const char* format = longValue(arg, "--format")) {
      formatGiven = format;
      if (formatGiven.empty()) return "option '--format' needs a value";
    } else if (const char* charset = longValue(arg, "--charset")) {
      if (std::string error = choose("--charset", charset, {"utf-8", "cp437"}, line.charset); !error.empty()) return error;
    } else if (const char* colours = longValue(arg, "--colours")) {
      if (std::string error = choose("--colours", colours, {"16", "bold", "24bit"}, line.colours); !error.empty()) return error;
    } else if (const char* blink = longValue(arg, "--blink")) {
      if (std::string error = choose("--blink", blink, {"terminal", "soft", "off"}, line.blink); !error.empty()) return error;
    } else if (std::strcmp(arg, "--door") == 0) {
      line.door = true;
    } else if (std::strcmp(arg, "--telnet") == 0) {
      line.telnet = true;
    } else if (const char* minutes = longValue(arg, "--idle-minutes")) {
      if (std::string error = parseMinutes(minutes, line.idleMinutes); !error.empty()) return error;
    } else if (isLongOption(arg, "--format") || isLongOption(arg, "--charset") || isLongOption(arg, "--colours") ||
               isLongOption(arg, "--blink") || isLongOption(arg, "--idle-minutes")) {
      return std::string("option '") + arg + "' requires an argument";
    } else if (arg[1] == '-') {
      return std::string("unrecognized option '") + arg + "'";
    } else {
      return std::string("invalid option -- '") + (arg + 1) + "'";
    }
  }
  if (wantHelp) {
    line.command = Command::Help;
    return "";
  }
  if (wantVersion) {
    line.command = Command::Version;
    return "";
  }

  if (quietGiven && line.command != Command::Compile) return notFor("-q", line.command);
  if (scanGiven && line.command != Command::Show) return notFor("--scan", line.command);
  line.quiet = quietGiven;
  line.scan = scanGiven;
  if (!formatGiven.empty()) {
    if (line.command == Command::Check) {
      if (std::string error = choose("--format", formatGiven.c_str(), {"text", "json"}, line.format); !error.empty()) return error;
    } else if (line.command == Command::Show) {
      if (std::string error = choose("--format", formatGiven.c_str(), {"text", "ansi", "ans"}, line.format); !error.empty()) return error;
    } else {
      return notFor("--format", line.command);
    }
  }
  switch (line.command) {
    case Command::Menu:
      for (const std::string& word : words) line.menuWords += (line.menuWords.empty() ? "" : " ") + word;
      break;
    case Command::Show:
      if (words.size() != 1) return words.empty() ? "show needs a picture file" : "show takes one picture file";
      line.file = words[0];
      break;
    default:
      if (!words.empty()) return std::string(commandName(line.command)) + " takes no file or word ('" + words[0] + "')";
      break;
  }
  return "";
}

}  // namespace shell
