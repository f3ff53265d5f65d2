// The bash completion's words are the program's own: each command with the options that go
// with it alone, the options of every command, and the values of those that take one of a
// few, exactly as the command-line tables hold them. A command or option added to the
// tables and not to completion/vorlane-util.bash fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "players/player_fields.h"
#include "shell/command_table.h"

namespace {

// Blank-separated words in order, one blank between: the order of the words does not
// matter to completion.
std::string sorted(const std::string& text) {
  std::istringstream in(text);
  std::set<std::string> words;
  for (std::string word; in >> word;) words.insert(word);
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

std::string blankSeparated(const char* list) {
  std::string text;
  for (const std::string& value : shell::listValues(list)) text += value + " ";
  return text;
}

struct CompletionWords {
  std::map<std::string, std::string> commandOptions;  // [compile]="-q"
  std::string options;                                // _vorlane_util_options="..."
  std::map<std::string, std::string> values;          // [--charset]="utf-8 cp437"
  std::map<std::string, std::string> commandWords;    // [show]="@rooms"
  std::string playerFields;                           // _vorlane_util_player_fields="..."
};

// The text between the first pair of double quotes on a line.
std::string betweenQuotes(const std::string& line) {
  const size_t open = line.find('"');
  const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
  return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

CompletionWords readCompletionWords(const std::string& path) {
  std::ifstream file(path);
  CompletionWords words;
  std::map<std::string, std::string>* block = nullptr;
  for (std::string line; std::getline(file, line);) {
    if (line.find("_vorlane_util_command_options=(") != std::string::npos) block = &words.commandOptions;
    if (line.find("_vorlane_util_values=(") != std::string::npos) block = &words.values;
    if (line.find("_vorlane_util_command_words=(") != std::string::npos) block = &words.commandWords;
    if (line == ")") block = nullptr;
    const size_t open = line.find('['), close = line.find("]=\"");
    if (block != nullptr && open != std::string::npos && close != std::string::npos) {
      (*block)[line.substr(open + 1, close - open - 1)] = sorted(betweenQuotes(line));
    }
    if (line.rfind("_vorlane_util_options=\"", 0) == 0) words.options = sorted(betweenQuotes(line));
    if (line.rfind("_vorlane_util_player_fields=\"", 0) == 0) words.playerFields = sorted(betweenQuotes(line));
  }
  return words;
}

// An option as completion offers it: its long name (with "=" where a value follows), else
// its letter.
std::string completionWord(const shell::OptionRow& option) {
  if (option.longName == nullptr) return std::string("-") + option.shortName;
  return std::string(option.longName) + (option.argument == shell::Argument::None ? "" : "=");
}


TEST(CompletionWords, AreTheCommandLineTables) {
  const CompletionWords words = readCompletionWords(VORLANE_SOURCE_DIR "/completion/vorlane-util.bash");
  ASSERT_FALSE(words.options.empty()) << "no _vorlane_util_options in the completion script";
  std::map<std::string, std::string> commandOptions, values, commandWords;
  std::string everywhere;
  for (const shell::OptionRow& option : shell::optionTable()) {
    if (option.commands == shell::everyCommand) everywhere += (everywhere.empty() ? "" : " ") + completionWord(option);
    if (option.argument == shell::Argument::Choice) values[option.longName] = sorted(blankSeparated(option.value));
  }
  for (const shell::CommandRow& command : shell::commandTable()) {
    std::string own;
    for (const shell::OptionRow& option : shell::optionTable()) {
      if (option.commands != shell::everyCommand && shell::optionGoesWith(option, command.command)) {
        own += (own.empty() ? "" : " ") + completionWord(option);
      }
    }
    commandOptions[command.word] = sorted(own);
    if (command.words == shell::Words::OnePicture) commandWords[command.word] = "@rooms";
    if (command.words == shell::Words::Subcommand) commandWords[command.word] = sorted(blankSeparated(command.subcommands));
    if (command.formats != nullptr) {
      values[std::string(command.word) + " --format"] = sorted(blankSeparated(command.formats));
    }
  }
  EXPECT_EQ(words.options, sorted(everywhere));
  EXPECT_EQ(words.commandOptions, commandOptions);
  EXPECT_EQ(words.values, values);
  EXPECT_EQ(words.commandWords, commandWords);
  std::string fields;
  for (const char* name : players::playerFieldNames) fields += std::string(name) + " ";
  EXPECT_EQ(words.playerFields, sorted(fields));
}

}  // namespace
