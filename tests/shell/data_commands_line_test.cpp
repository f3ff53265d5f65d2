// The command line of the players, clues and compile commands: their words kept for the
// command, --dry-run, --keep-links and --line K where they belong, and refused elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.h"

namespace {

// The unnamed namespace keeps this helper local, so another test source can define its own parse
// without a clash at link time.
std::string parse(std::vector<const char*> words, shell::CommandLine& line) {
  words.insert(words.begin(), "vorlane-util");
  return shell::parseCommandLine(static_cast<int>(words.size()), words.data(), line);
}

// The command word itself is not kept: "players import - --dry-run" leaves the words "import" and
// "-", as a lone dash counts as a word and the option is taken out wherever it stands.
TEST(DataCommandsLine, WordsAndOptionsOfPlayersAndClues) {
  const struct {
    std::vector<const char*> words;
    shell::Command command;
    std::vector<std::string> commandWords;
    std::string format;
    bool dryRun;
    std::vector<int> clueLines;
    // The default lets rows leave this member out, so it has to stay last in the struct.
    bool keepLinks = false;
  } cases[] = {
      {{"compile", "--dry-run", "--format", "json"}, shell::Command::Compile, {}, "json", true, {}},
      {{"--keep-links", "compile"}, shell::Command::Compile, {}, "", false, {}, true},
      {{"players"}, shell::Command::Players, {}, "", false, {}},
      {{"players", "--format=csv"}, shell::Command::Players, {}, "csv", false, {}},
      {{"players", "import", "-", "--dry-run"}, shell::Command::Players, {"import", "-"}, "", true, {}},
      {{"players", "set", "3", "gold=5000", "alias=A, B"}, shell::Command::Players, {"set", "3", "gold=5000", "alias=A, B"}, "", false, {}},
      {{"clues", "list", "--format=json"}, shell::Command::Clues, {"list"}, "json", false, {}},
      {{"clues", "set", "2", "--line", "3", "text", "--line=1", "--", "-dash"},
       shell::Command::Clues, {"set", "2", "text", "-dash"}, "", false, {3, 1}},
  };
  for (const auto& c : cases) {
    shell::CommandLine line;
    ASSERT_EQ(parse(c.words, line), "") << c.words.size();
    EXPECT_EQ(line.command, c.command);
    EXPECT_EQ(line.words, c.commandWords);
    EXPECT_EQ(line.format, c.format);
    EXPECT_EQ(line.dryRun, c.dryRun);
    EXPECT_EQ(line.clueLines, c.clueLines);
    EXPECT_EQ(line.keepLinks, c.keepLinks);
  }
}

// Covers options given to the wrong command as well as bad values for the right one. Line numbers
// run from 1 to 4, so 5 is refused, and the formats allowed depend on the command: csv goes with
// players but not with clues.
TEST(DataCommandsLine, OptionsOutsideTheirCommandsAreRefused) {
  const struct {
    std::vector<const char*> words;
    const char* error;
  } cases[] = {
      {{"check", "--dry-run"}, "option '--dry-run' does not go with check"},
      {{"players", "--keep-links"}, "option '--keep-links' does not go with players"},
      {{"players", "--line", "2"}, "option '--line' does not go with players"},
      {{"clues", "set", "1", "--line", "5", "x"}, "invalid line '5' for '--line' (1 to 4)"},
      {{"clues", "set", "1", "--line"}, "option '--line' requires an argument"},
      {{"clues", "--format=csv"}, "invalid argument 'csv' for '--format'\nValid arguments are: 'text' 'json'"},
      {{"players", "--format=ans"}, "invalid argument 'ans' for '--format'\nValid arguments are: 'text' 'csv' 'json'"},
  };
  for (const auto& c : cases) {
    shell::CommandLine line;
    // The note prints the last word because the rows share their first words, while their last
    // words all differ. It needs at least one word in each row.
    EXPECT_EQ(parse(c.words, line), c.error) << c.words.back();
  }
}

}  // namespace
