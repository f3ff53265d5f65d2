// Options follow the common conventions of command-line tools: short options alone or with
// their value attached (-C DIR, -CDIR), long options with "=" or their value as the next
// word (--format=json, --format json), options and words in any order, "--" ending the
// options. An option or a command word the program does not know is refused rather than
// taken as a word, so a mistype never starts the menu or runs something else. Which
// options there are, what they take and which commands they go with is the tables' (see
// command_table.h).
#include "shell/command_line.h"

#include <array>
#include <cstring>
#include <vector>

#include "common/text/text.h"
#include "players/player_file.h"
#include "shell/command_table.h"

namespace shell {

namespace {

constexpr size_t optionCount = static_cast<size_t>(OptionId::Version) + 1;

// What the options said, before the command is known: options of a command are checked
// against it once it is, wherever they stood.
struct GivenOptions {
  std::array<bool, optionCount> given{};
  std::array<std::vector<std::string>, optionCount> values{};  // the last only, or each in order (LineNumber)
};

// The value when it is one of `choices` ("|" between); an error text otherwise.
std::string chosen(const std::string& option, const std::string& value, const char* choices) {
  const std::vector<std::string> valid = listValues(choices);
  for (const std::string& choice : valid) {
    if (value == choice) return "";
  }
  std::string error = "invalid argument '" + value + "' for '" + option + "'\nValid arguments are:";
  for (const std::string& choice : valid) error += " '" + choice + "'";
  return error;
}

std::string lineNumberError(const std::string& option, const std::string& value) {
  if (value.size() == 1 && value[0] >= '1' && value[0] <= '4') return "";
  return "invalid line '" + value + "' for '" + option + "' (1 to 4)";
}

std::string minutesError(const std::string& value) {
  bool digits = !value.empty() && value.size() <= 5;
  for (const char ch : value) digits = digits && ch >= '0' && ch <= '9';
  return digits ? "" : "invalid number of minutes '" + value + "'";
}

std::string countError(const std::string& option, const std::string& value) {
  bool digits = !value.empty() && value.size() <= 5;
  for (const char ch : value) digits = digits && ch >= '0' && ch <= '9';
  if (digits && std::stoi(value) >= 1 && std::stoi(value) <= 32767) return "";
  return "invalid number '" + value + "' for '" + option + "' (1 to 32767)";
}

// An option's value checked as far as it can be without the command.
std::string valueError(const OptionRow& option, const std::string& value) {
  switch (option.argument) {
    case Argument::Folder: return value.empty() ? "option " + optionName(option) + " needs a folder" : "";
    case Argument::Choice: return chosen(optionName(option), value, option.value);
    case Argument::Format: return value.empty() ? "option '" + optionName(option) + "' needs a value" : "";
    case Argument::Minutes: return minutesError(value);
    case Argument::LineNumber: return lineNumberError(optionName(option), value);
    case Argument::Path: return value.empty() ? "option " + optionName(option) + " needs a file or folder" : "";
    case Argument::Count: return countError(optionName(option), value);
    case Argument::Date:
      return players::isLastCalledDate(value) ? "" : "invalid date '" + value + "' for '" + optionName(option) + "' (MM-DD-YYYY)";
    case Argument::None: break;
  }
  return "";
}

// Where each option's value lands.
void setOption(CommandLine& line, OptionId id, const std::string& value) {
  switch (id) {
    case OptionId::Directory: line.directory = value; break;
    case OptionId::Quiet: line.quiet = true; break;
    case OptionId::Scan: line.scan = true; break;
    case OptionId::Format: line.format = value; break;
    case OptionId::DryRun: line.dryRun = true; break;
    case OptionId::AllowDuplicates: line.allowDuplicates = true; break;
    case OptionId::KeepLinks: line.keepLinks = true; break;
    case OptionId::Line: line.clueLines.push_back(value[0] - '0'); break;
    case OptionId::Output: line.output = value; break;
    case OptionId::Top: line.top = std::stoi(value); break;
    case OptionId::By: line.by = value; break;
    case OptionId::NotCalledSince: line.notCalledSince = value; break;
    case OptionId::Charset: line.charset = value; break;
    case OptionId::Colours: line.colours = value; break;
    case OptionId::Blink: line.blink = value; break;
    case OptionId::Door: line.door = true; break;
    case OptionId::Telnet: line.telnet = true; break;
    case OptionId::IdleMinutes: line.idleMinutes = std::stoi(value); break;
    case OptionId::Help:
    case OptionId::Version: break;
  }
}

// One option word at argv[i] (with its value from argv[i + 1] where it takes it so;
// then i moves on); an error text, or empty.
std::string takeOption(int argc, const char* const* argv, int& i, GivenOptions& given) {
  const char* arg = argv[i];
  const OptionRow* option = nullptr;
  std::string value;
  if (arg[1] == '-') {
    const char* equals = std::strchr(arg, '=');
    option = longOption(equals != nullptr ? std::string_view(arg, static_cast<size_t>(equals - arg)) : arg);
    if (option == nullptr || (option->argument == Argument::None && equals != nullptr)) {
      return std::string("unrecognized option '") + arg + "'";
    }
    if (option->argument != Argument::None) {
      if (equals != nullptr) {
        value = equals + 1;
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        return std::string("option '") + arg + "' requires an argument";
      }
    }
  } else {
    option = shortOption(arg[1]);
    if (option == nullptr || (option->argument == Argument::None && arg[2] != '\0')) {
      return std::string("invalid option -- '") + (arg + 1) + "'";
    }
    if (option->argument != Argument::None) {
      if (arg[2] != '\0') {
        value = arg + 2;
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        return std::string("option requires an argument -- '") + option->shortName + "'";
      }
    }
  }
  if (!inThisBuild(*option)) {
    return "option '" + optionName(*option) + "' is not available on Windows (door mode is POSIX's only)";
  }
  if (std::string error = valueError(*option, value); !error.empty()) return error;
  const auto slot = static_cast<size_t>(option->id);
  given.given[slot] = true;
  if (option->argument != Argument::LineNumber) given.values[slot].clear();
  given.values[slot].push_back(value);
  return "";
}

// The options against the command, in the table's order, and their values into `line`.
std::string applyOptions(const GivenOptions& given, CommandLine& line) {
  for (const OptionRow& option : optionTable()) {
    const auto slot = static_cast<size_t>(option.id);
    if (!given.given[slot]) continue;
    if (!optionGoesWith(option, line.command)) {
      if (line.command == Command::Menu) return "option '" + optionName(option) + "' belongs to a command";
      return "option '" + optionName(option) + "' does not go with " + commandRow(line.command)->word;
    }
    if (option.argument == Argument::Format) {
      const std::string error = chosen(optionName(option), given.values[slot].back(), commandRow(line.command)->formats);
      if (!error.empty()) return error;
    }
    for (const std::string& value : given.values[slot]) setOption(line, option.id, value);
  }
  // A compile prints its report as text; only the list of what would change has a JSON form.
  if (line.command == Command::Compile && !line.format.empty() && !line.dryRun) {
    return "option '--format' goes with compile --dry-run";
  }
  return "";
}

bool isOverride(const std::string& word) { return common::upperCase(word) == overrideWord; }

// Without a command the first word must be OVERRIDE: anything else is a command mistyped
// or one that does not exist.
std::string unknownCommand(const std::vector<std::string>& words, const CommandLine& line) {
  if (line.command != Command::Menu || words.empty() || isOverride(words[0])) return "";
  std::string error = "unknown command '" + words[0] + "'\n";
  if (const std::string nearest = nearestCommand(words[0]); !nearest.empty()) {
    return error + "did you mean '" + nearest + "'?";
  }
  const std::span<const CommandRow> commands = commandTable();
  error += "The commands are";
  for (size_t i = 0; i < commands.size(); ++i) {
    error += std::string(i == 0 ? " " : i + 1 == commands.size() ? " and " : ", ") + commands[i].word;
  }
  return error + "; without one the menu starts.";
}

// The words beside the options: the menu's, or what the command takes.
std::string applyWords(const std::vector<std::string>& words, CommandLine& line) {
  if (line.command == Command::Menu) {
    if (words.size() > 1) return words[0] + " takes no further word ('" + words[1] + "')";
    if (!words.empty()) line.menuWords = words[0];
    return "";
  }
  const CommandRow& command = *commandRow(line.command);
  switch (command.words) {
    case Words::OnePicture:
      if (words.size() != 1) {
        return std::string(command.word) + (words.empty() ? " needs a picture file" : " takes one picture file");
      }
      line.file = words[0];
      return "";
    case Words::Subcommand:
      line.words = words;
      return "";
    case Words::None: break;
  }
  if (!words.empty()) return std::string(command.word) + " takes no file or word ('" + words[0] + "')";
  return "";
}

}  // namespace

terminal::TerminalSetup terminalSetup(const CommandLine& line) {
  terminal::TerminalSetup setup;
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
  GivenOptions given;
  bool optionsEnded = false;
  bool commandSeen = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (optionsEnded || arg[0] != '-' || arg[1] == '\0') {
      const CommandRow* command = commandWord(arg);
      if (!commandSeen && words.empty() && command != nullptr) {
        line.command = command->command;
        commandSeen = true;
      } else {
        words.emplace_back(arg);
      }
    } else if (std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (std::string error = takeOption(argc, argv, i, given); !error.empty()) {
      return error;
    }
  }
  if (given.given[static_cast<size_t>(OptionId::Help)]) {
    line.command = Command::Help;
    return "";
  }
  if (given.given[static_cast<size_t>(OptionId::Version)]) {
    line.command = Command::Version;
    return "";
  }
  if (std::string error = unknownCommand(words, line); !error.empty()) return error;
  if (std::string error = applyOptions(given, line); !error.empty()) return error;
  return applyWords(words, line);
}

}  // namespace shell
