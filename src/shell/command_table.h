// The words and options of the command line as data. The parser, its usage errors and the
// lists of --help are all made from these two tables, so a new command or option is one
// row here and one line where its value lands (setOption in command_line.cpp).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/command_line.h"

namespace shell {

// The options, each once.
enum class OptionId {
  Directory, Quiet, Scan, Format, DryRun, KeepLinks, AllowDuplicates, Line, NotCalledSince, Output, Top, By, Charset,
  Colours, Blink, Door, Telnet, IdleMinutes, Help, Version
};

// What an option takes after it.
enum class Argument {
  None,     // nothing: a switch
  Folder,   // a folder's name, not empty
  Choice,   // one of the row's values
  Format,   // one of the command's formats, checked once the command is known
  Minutes,  // a whole number of minutes, at most 5 digits
  LineNumber,  // a clue's line, 1 to 4; the option may be given again, each value kept in order
  Date,        // a day as mm-dd-yyyy, a real one
  Path,     // a file's or a folder's name, not empty
  Count,    // a whole number from 1 to 32767
};

// Which commands an option goes with: a bit per Command.
using CommandSet = unsigned;
constexpr CommandSet commandBit(Command command) { return 1u << static_cast<unsigned>(command); }
constexpr CommandSet everyCommand = ~0u;

struct OptionRow {
  OptionId id;
  const char* longName;  // "--format"; nullptr for a short option alone
  char shortName;        // 'C'; 0 for a long option alone
  Argument argument;
  const char* value;     // --help's name of the value ("DIR", "N"); for a Choice its values, "|" between
  CommandSet commands;   // the commands it goes with
  bool posixOnly;        // not in the Windows build (door mode): refused there, and not in its --help
  const char* help;      // --help's lines for it, "\n" between; nullptr when its command's text tells of it
};

// What a command takes besides its options.
enum class Words {
  None,        // nothing
  OnePicture,  // one picture file
  Subcommand,  // list, import FILE, set N ...: the command's own to judge
};

struct CommandRow {
  const char* word;      // the command's word, as typed
  Command command;
  Words words;
  const char* formats;   // the values of --format, "|" between; nullptr where it takes none
  const char* synopsis;  // its usage line after "vorlane-util [-C DIR] "; one a form, "\n" between
  const char* help;      // --help's lines for it, "\n" between
  const char* subcommands = nullptr;  // Subcommand: the first words it takes, "|" between
};

std::span<const OptionRow> optionTable();
std::span<const CommandRow> commandTable();

// The row of a long option's name ("--format"), of a short option's letter; the command
// of a word, of a Command. nullptr where there is none.
const OptionRow* longOption(std::string_view name);
const OptionRow* shortOption(char letter);
const CommandRow* commandWord(std::string_view word);
const CommandRow* commandRow(Command command);

// The name an option goes by in messages: its long name, else "-" and its letter.
std::string optionName(const OptionRow& option);

// Whether this build has `option` (the Windows build has no door mode).
bool inThisBuild(const OptionRow& option);

// Whether `option` may be given with `command`.
bool optionGoesWith(const OptionRow& option, Command command);

// A command's usage lines, one a form of it.
std::vector<std::string> synopsisLines(const CommandRow& command);

// The values of a "|"-separated list ("text|json").
std::vector<std::string> listValues(const char* list);

// The word the menu takes instead of a command, in any case.
constexpr const char* overrideWord = "OVERRIDE";

// The command (or OVERRIDE) nearest to a mistyped word: one or two letters off, or the
// word the start of one; empty when none is that near.
std::string nearestCommand(std::string_view word);

}  // namespace shell
