#include "shell/command_table.h"

#include <cstring>

namespace shell {

namespace {

constexpr CommandSet compileOnly = commandBit(Command::Compile);
constexpr CommandSet showOnly = commandBit(Command::Show);
constexpr CommandSet withFormats = commandBit(Command::Check) | commandBit(Command::Show);

// In this order in --help's list, and the options of one command are checked against the
// command in this order.
constexpr OptionSpec options[] = {
    {OptionId::Directory, nullptr, 'C', Argument::Folder, "DIR", everyCommand, "run in DIR"},
    {OptionId::Quiet, nullptr, 'q', Argument::None, nullptr, compileOnly, nullptr},
    {OptionId::Scan, "--scan", 0, Argument::None, nullptr, showOnly, nullptr},
    {OptionId::Format, "--format", 0, Argument::Format, "FORMAT", withFormats, nullptr},
    {OptionId::Charset, "--charset", 0, Argument::Choice, "utf-8|cp437", everyCommand,
     "characters as UTF-8 or as code page 437 bytes"},
    {OptionId::Colours, "--colours", 0, Argument::Choice, "16|bold|24bit", everyCommand,
     "bright colours as SGR 90-97, as bold, or 24-bit"},
    {OptionId::Blink, "--blink", 0, Argument::Choice, "terminal|soft|off", everyCommand,
     "blinking by the terminal, drawn by the program,\nor none"},
    {OptionId::Door, "--door", 0, Argument::None, nullptr, everyCommand,
     "standard input and output are a BBS door\nconnection (code page 437, 80 x 25)"},
    {OptionId::IdleMinutes, "--idle-minutes", 0, Argument::Minutes, "N", everyCommand,
     "door mode: end after N idle minutes (default 10,\n0 never)"},
    {OptionId::Help, "--help", 'h', Argument::None, nullptr, everyCommand, "show this text and exit"},
    {OptionId::Version, "--version", 'V', Argument::None, nullptr, everyCommand, "show the version and exit"},
};

constexpr CommandSpec commands[] = {
    {"compile", Command::Compile, Words::None, nullptr, "compile [-q]",
     "rebuild linkscrl.dat and report.lst from the rooms as the\n"
     "Scroll Compiler does; -q prints nothing but errors"},
    {"check", Command::Check, Words::None, "text|json", "check [--format=text|json]",
     "list what needs a look in the game's files, one finding a\n"
     "line (FILE:ROW:COLUMN: LEVEL: message [code]; ROW:COLUMN is\n"
     "a room's screen cell, a line of a text file, or 0:0 for a\n"
     "whole file); writes nothing; --format=json prints JSON Lines"},
    {"show", Command::Show, Words::OnePicture, "text|ansi|ans", "show [--format=FORMAT] [--scan] FILE",
     "draw a picture (a room's name, or any path) as the game\n"
     "shows it: on a terminal until a key is pressed, else the\n"
     "screen as text; --format=text, ansi (with colours, for a\n"
     "pager) or ans (code page 437 ANSI art); --scan lists the\n"
     "scrolls and merchants the scan finds, with row and column"},
};

}  // namespace

std::span<const OptionSpec> optionTable() { return options; }
std::span<const CommandSpec> commandTable() { return commands; }

const OptionSpec* longOption(std::string_view name) {
  for (const OptionSpec& option : options) {
    if (option.longName != nullptr && name == option.longName) return &option;
  }
  return nullptr;
}

const OptionSpec* shortOption(char letter) {
  for (const OptionSpec& option : options) {
    if (option.shortName != 0 && option.shortName == letter) return &option;
  }
  return nullptr;
}

const CommandSpec* commandWord(std::string_view word) {
  for (const CommandSpec& command : commands) {
    if (word == command.word) return &command;
  }
  return nullptr;
}

const CommandSpec* commandSpec(Command command) {
  for (const CommandSpec& spec : commands) {
    if (spec.command == command) return &spec;
  }
  return nullptr;
}

std::string optionName(const OptionSpec& option) {
  return option.longName != nullptr ? option.longName : std::string("-") + option.shortName;
}

bool optionGoesWith(const OptionSpec& option, Command command) {
  if ((option.commands & commandBit(command)) == 0) return false;
  if (option.argument != Argument::Format) return true;
  const CommandSpec* spec = commandSpec(command);
  return spec != nullptr && spec->formats != nullptr;
}

std::vector<std::string> listValues(const char* list) {
  std::vector<std::string> values;
  for (const char* p = list; p != nullptr && *p != '\0';) {
    const char* bar = std::strchr(p, '|');
    const size_t length = bar != nullptr ? static_cast<size_t>(bar - p) : std::strlen(p);
    values.emplace_back(p, length);
    p = bar != nullptr ? bar + 1 : p + length;
  }
  return values;
}

}  // namespace shell
