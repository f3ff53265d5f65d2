// The command-line tables: every option once, no name taken twice, and --help made from
// them fitting an 80-column terminal with each row in its place.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "players/player_scores.h"
#include "shell/command_line.h"
#include "shell/command_table.h"

namespace {

using shell::OptionId;

// Long names, letters with their dash, and command words all go into one set, so a clash between
// an option and a command is caught as well. The second member of insert's result is false when
// the name was already there.
TEST(CommandTable, EveryOptionHasOneRowAndNoNameIsTakenTwice) {
  std::set<int> ids;
  std::set<std::string> names;
  for (const shell::OptionRow& option : shell::optionTable()) {
    EXPECT_TRUE(ids.insert(static_cast<int>(option.id)).second) << shell::optionName(option);
    if (option.longName != nullptr) {
      EXPECT_TRUE(names.insert(option.longName).second) << option.longName;
    }
    // A letter of 0 stands for an option without a short form, just as a null longName stands for
    // one without a long form.
    if (option.shortName != 0) {
      EXPECT_TRUE(names.insert(std::string("-") + option.shortName).second) << option.shortName;
    }
    // Holds in both directions: an option that takes no argument has a null value, and one that
    // takes an argument must have a value text.
    EXPECT_EQ(option.argument == shell::Argument::None, option.value == nullptr) << shell::optionName(option);
  }
  // Relies on the ids counting up from 0 with Version last. If Version were 5, six different ids
  // would be needed, so an id before it without a row makes the count fall short.
  EXPECT_EQ(ids.size(), static_cast<size_t>(OptionId::Version) + 1);
  for (const shell::CommandRow& command : shell::commandTable()) {
    EXPECT_TRUE(names.insert(command.word).second) << command.word;
    // Compares addresses: the lookup has to return the row inside the table itself, not a copy of
    // it.
    EXPECT_EQ(shell::commandWord(command.word), &command);
  }
}

TEST(CommandTable, HelpListsEveryRowWithinEightyColumns) {
  const std::string help = shell::usageText();
  std::istringstream lines(help);
  // getline drops the line break, so 80 is the length of the text alone, counted in bytes.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  for (const shell::CommandRow& command : shell::commandTable()) {
    for (const std::string& form : shell::synopsisLines(command)) {
      EXPECT_NE(help.find("vorlane-util [-C DIR] " + form + "\n"), std::string::npos) << form;
    }
    EXPECT_NE(help.find("\n  " + std::string(command.word) + " "), std::string::npos) << command.word;
  }
  for (const shell::OptionRow& option : shell::optionTable()) {
    // A null help keeps a row out of these checks, so such an option need not appear in the help
    // text.
    if (option.help == nullptr) continue;
    if (!shell::inThisBuild(option)) {
      // Only what this build accepts (the Windows build has no door mode).
      EXPECT_EQ(help.find(shell::optionName(option)), std::string::npos) << shell::optionName(option);
      continue;
    }
    const std::string text = option.help;
    // Only the first line of the help is searched for, since later lines are indented in the
    // output and would not match the table's text as it stands.
    const std::string first = text.substr(0, text.find('\n'));
    const size_t at = help.find(shell::optionName(option));
    ASSERT_NE(at, std::string::npos) << shell::optionName(option);
    EXPECT_NE(help.find(first, at), std::string::npos) << shell::optionName(option);
  }
  // The columns stand where the lines under them continue.
  EXPECT_NE(help.find("\n  --blink=terminal|soft|off  blinking by the terminal, drawn by the program,\n"
                      "                             or none\n"),
            std::string::npos);
  EXPECT_NE(help.find("\n  show FILE        draw a picture"), std::string::npos);
}

}  // namespace

TEST(CommandTable, ScoresRanksByTheRecordsNumberFields) {
  const shell::OptionRow* by = shell::longOption("--by");
  // Stops the test before the null pointer would be read in the next check.
  ASSERT_NE(by, nullptr);
  EXPECT_EQ(std::string(by->value), players::scoreFieldNames());
}
