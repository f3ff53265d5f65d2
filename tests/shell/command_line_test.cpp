// The command line: what each form parses to, and the usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.h"

namespace {

std::string parse(std::vector<const char*> words, shell::CommandLine& line) {
  words.insert(words.begin(), "vorlane-util");
  return shell::parseCommandLine(static_cast<int>(words.size()), words.data(), line);
}

TEST(CommandLine, FormsAndWhatTheyParseTo) {
  struct Case {
    std::vector<const char*> words;
    shell::Command command;
    std::string directory, menuWords, format, file;
    bool quiet, scan;
  };
  using shell::Command;
  const Case cases[] = {
      {{}, Command::Menu, "", "", "", "", false, false},
      {{"OVERRIDE"}, Command::Menu, "", "OVERRIDE", "", "", false, false},
      {{"override", "now"}, Command::Menu, "", "override now", "", "", false, false},
      {{"-C", "/games/vorlane"}, Command::Menu, "/games/vorlane", "", "", "", false, false},
      {{"-C/games/v", "compile", "-q"}, Command::Compile, "/games/v", "", "", "", true, false},
      {{"-q", "compile"}, Command::Compile, "", "", "", "", true, false},
      {{"check", "--format=json"}, Command::Check, "", "", "json", "", false, false},
      {{"show", "007.ans"}, Command::Show, "", "", "", "007.ans", false, false},
      {{"show", "--scan", "--format=ans", "007.ans", "-C", "g"}, Command::Show, "g", "", "ans", "007.ans", false, true},
      {{"show", "--", "-odd.ans"}, Command::Show, "", "", "", "-odd.ans", false, false},
      {{"compile", "--help"}, Command::Help, "", "", "", "", false, false},
      {{"-h"}, Command::Help, "", "", "", "", false, false},
      {{"-V"}, Command::Version, "", "", "", "", false, false},
      {{"--version", "--bogus-after"}, Command::Help, "", "", "", "", false, false},
  };
  for (const Case& k : cases) {
    shell::CommandLine line;
    std::string joined;
    for (const char* w : k.words) joined += std::string(w) + " ";
    const std::string error = parse(k.words, line);
    if (k.command == Command::Help && std::string(k.words.back()) == "--bogus-after") {
      EXPECT_FALSE(error.empty()) << joined;  // an unknown option is refused even beside --version
      continue;
    }
    ASSERT_EQ(error, "") << joined;
    EXPECT_EQ(line.command, k.command) << joined;
    EXPECT_EQ(line.directory, k.directory) << joined;
    EXPECT_EQ(line.menuWords, k.menuWords) << joined;
    EXPECT_EQ(line.format, k.format) << joined;
    EXPECT_EQ(line.file, k.file) << joined;
    EXPECT_EQ(line.quiet, k.quiet) << joined;
    EXPECT_EQ(line.scan, k.scan) << joined;
  }
}

TEST(CommandLine, TerminalSettings) {
  shell::CommandLine line;
  ASSERT_EQ(parse({"--charset=cp437", "--colours=bold", "--blink=soft", "--door", "--idle-minutes=3"}, line), "");
  EXPECT_EQ(line.charset, "cp437");
  EXPECT_EQ(line.colours, "bold");
  EXPECT_EQ(line.blink, "soft");
  EXPECT_TRUE(line.door);
  EXPECT_EQ(line.idleMinutes, 3);
  EXPECT_FALSE(shell::terminalSetup(line).telnet);
  ASSERT_EQ(parse({"--telnet"}, line), "");
  EXPECT_TRUE(shell::terminalSetup(line).door) << "telnet is door mode as well";
  EXPECT_TRUE(shell::terminalSetup(line).telnet);
  ASSERT_EQ(parse({}, line), "");
  EXPECT_EQ(line.idleMinutes, 10);
  EXPECT_TRUE(line.charset.empty());
}

TEST(CommandLine, UsageErrorsNameWhatIsWrong) {
  const struct {
    std::vector<const char*> words;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-C"}, "option requires an argument -- 'C'"},
      {{"--charset=latin1"}, "invalid argument 'latin1' for '--charset'\nValid arguments are: 'utf-8' 'cp437'"},
      {{"--colours"}, "option '--colours' requires an argument"},
      {{"--idle-minutes=ten"}, "invalid number of minutes 'ten'"},
      {{"-q"}, "option '-q' belongs to a command"},
      {{"check", "-q"}, "option '-q' does not go with check"},
      {{"compile", "--format=json"}, "option '--format' does not go with compile"},
      {{"check", "--format=ans"}, "invalid argument 'ans' for '--format'\nValid arguments are: 'text' 'json'"},
      {{"show"}, "show needs a picture file"},
      {{"show", "a.ans", "b.ans"}, "show takes one picture file"},
      {{"compile", "now"}, "compile takes no file or word ('now')"},
  };
  for (const auto& k : cases) {
    shell::CommandLine line;
    EXPECT_EQ(parse(k.words, line), k.error) << k.words[0];
  }
}

}  // namespace
