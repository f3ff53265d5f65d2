// The command line: what each form parses to, and the usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.h"

namespace {

// Puts the program name in front as argv[0], so the tables below list just the words a user types.
// The vector is taken by value, so the insert never touches the caller's row. The result is the
// usage error, empty when the words were accepted, and the parsed settings come back in line.
std::string parse(std::vector<const char*> words, shell::CommandLine& line) {
  words.insert(words.begin(), "vorlane-util");
  return shell::parseCommandLine(static_cast<int>(words.size()), words.data(), line);
}

// Each row is parsed on its own and all seven results are compared, so a row also pins what must
// stay unset: for "-q compile" quiet is true while directory, format and file stay empty.
TEST(CommandLine, FormsAndWhatTheyParseTo) {
  struct Case {
    std::vector<const char*> words;
    shell::Command command;
    // Four strings in the order the rows give them. Menu words are expected exactly as typed: "-C
    // g oVeRrIdE" yields directory "g" and menuWords "oVeRrIdE", with no change of case.
    std::string directory, menuWords, format, file;
    bool quiet, scan;
  };
  using shell::Command;
  const Case cases[] = {
      {{}, Command::Menu, "", "", "", "", false, false},
      {{"OVERRIDE"}, Command::Menu, "", "OVERRIDE", "", "", false, false},
      {{"override"}, Command::Menu, "", "override", "", "", false, false},
      {{"-C", "g", "oVeRrIdE"}, Command::Menu, "g", "oVeRrIdE", "", "", false, false},
      {{"-C", "/games/vorlane"}, Command::Menu, "/games/vorlane", "", "", "", false, false},
      {{"-C/games/v", "compile", "-q"}, Command::Compile, "/games/v", "", "", "", true, false},
      {{"-q", "compile"}, Command::Compile, "", "", "", "", true, false},
      {{"check", "--format=json"}, Command::Check, "", "", "json", "", false, false},
      {{"check", "--format", "json"}, Command::Check, "", "", "json", "", false, false},
      {{"--format", "ans", "show", "-C", "g", "x.ans"}, Command::Show, "g", "", "ans", "x.ans", false, false},
      {{"-C", "dir", "compile"}, Command::Compile, "dir", "", "", "", false, false},
      {{"show", "007.ans"}, Command::Show, "", "", "", "007.ans", false, false},
      {{"show", "--scan", "--format=ans", "007.ans", "-C", "g"}, Command::Show, "g", "", "ans", "007.ans", false, true},
      {{"show", "--", "-odd.ans"}, Command::Show, "", "", "", "-odd.ans", false, false},
      {{"compile", "--help"}, Command::Help, "", "", "", "", false, false},
      {{"compil", "--help"}, Command::Help, "", "", "", "", false, false},
      {{"-h"}, Command::Help, "", "", "", "", false, false},
      {{"-V"}, Command::Version, "", "", "", "", false, false},
      {{"--version", "--bogus-after"}, Command::Help, "", "", "", "", false, false},
  };
  for (const Case& k : cases) {
    // A fresh line for each row keeps a value set by one row from satisfying the next.
    shell::CommandLine line;
    std::string joined;
    for (const char* w : k.words) joined += std::string(w) + " ";
    const std::string error = parse(k.words, line);
    // The command test has to come first: the first row has no words, and back() on an empty
    // vector is undefined. Each Help row has at least one word. In the row with --bogus-after,
    // Help merely marks the case and is never compared with line.command.
    if (k.command == Command::Help && std::string(k.words.back()) == "--bogus-after") {
      EXPECT_FALSE(error.empty()) << joined;  // an unknown option is refused even beside --version
      continue;
    }
    // An ASSERT leaves the whole test, so after an unexpected error neither this row's fields nor
    // the later rows are checked.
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

// One line is reused for every parse here, so the checks also depend on parseCommandLine clearing
// what the previous call stored.
TEST(CommandLine, TerminalSettings) {
  shell::CommandLine line;
#ifndef _WIN32
  ASSERT_EQ(parse({"--charset=cp437", "--colours=bold", "--blink=soft", "--door", "--idle-minutes=3"}, line), "");
  EXPECT_EQ(line.charset, "cp437");
  EXPECT_EQ(line.colours, "bold");
  EXPECT_EQ(line.blink, "soft");
  EXPECT_TRUE(line.door);
  EXPECT_EQ(line.idleMinutes, 3);
  // Zero is accepted as a number of minutes and stays distinct from the default: it reads back as
  // 0, while an empty command line gives 10.
  ASSERT_EQ(parse({"--idle-minutes", "0"}, line), "");
  EXPECT_EQ(line.idleMinutes, 0);
  EXPECT_FALSE(shell::terminalSetup(line).telnet);
  ASSERT_EQ(parse({"--telnet"}, line), "");
  // The words held --telnet alone, so the door setting has to come from terminalSetup deriving it,
  // not from an option left over from the first parse.
  EXPECT_TRUE(shell::terminalSetup(line).door) << "telnet is door mode as well";
  EXPECT_TRUE(shell::terminalSetup(line).telnet);
#else
  // The Windows build has no door mode: its options are refused, not ignored.
  for (const char* door : {"--door", "--telnet", "--idle-minutes=3"}) {
    EXPECT_NE(parse({door}, line).find("is not available on Windows"), std::string::npos) << door;
  }
#endif
  ASSERT_EQ(parse({"--charset", "utf-8", "--colours", "24bit", "--blink", "off"}, line), "");
  EXPECT_EQ(line.charset, "utf-8");
  EXPECT_EQ(line.colours, "24bit");
  EXPECT_EQ(line.blink, "off");
  // Parsing no words after a full set shows the reset: charset was "utf-8" a moment ago and must
  // be empty again, and idleMinutes must be back at 10.
  ASSERT_EQ(parse({}, line), "");
  EXPECT_EQ(line.idleMinutes, 10);
  EXPECT_TRUE(line.charset.empty());
}

// The whole message is compared, including the line break before the valid arguments or the
// suggestion. Rewording an error, or adding a value to one of these lists, means changing its row
// here.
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
#ifndef _WIN32
      {{"--idle-minutes=ten"}, "invalid number of minutes 'ten'"},
#endif
      {{"-q"}, "option '-q' belongs to a command"},
      {{"check", "-q"}, "option '-q' does not go with check"},
      {{"compile", "--format=json"}, "option '--format' goes with compile --dry-run"},
      {{"compile", "--keep-links", "--format=csv", "--dry-run"}, "invalid argument 'csv' for '--format'\nValid arguments are: 'text' 'json'"},
      {{"check", "--format=ans"}, "invalid argument 'ans' for '--format'\nValid arguments are: 'text' 'json'"},
      {{"show"}, "show needs a picture file"},
      {{"show", "a.ans", "b.ans"}, "show takes one picture file"},
      {{"compile", "now"}, "compile takes no file or word ('now')"},
      {{"--format"}, "option '--format' requires an argument"},
      {{"--blink", "fast"}, "invalid argument 'fast' for '--blink'\nValid arguments are: 'terminal' 'soft' 'off'"},
      // A word where a command goes that is none: refused, with the one it was near.
      {{"compil"}, "unknown command 'compil'\ndid you mean 'compile'?"},
      {{"-C", "g", "chekc"}, "unknown command 'chekc'\ndid you mean 'check'?"},
      {{"sho", "007.ans"}, "unknown command 'sho'\ndid you mean 'show'?"},
      {{"comp"}, "unknown command 'comp'\ndid you mean 'compile'?"},
      {{"overide"}, "unknown command 'overide'\ndid you mean 'OVERRIDE'?"},
      {{"-q", "Compile"}, "unknown command 'Compile'\ndid you mean 'compile'?"},
      {{"frobnicate"},
       "unknown command 'frobnicate'\nThe commands are compile, check, show, players, clues, map and scores; without one the menu starts."},
      {{"now"}, "unknown command 'now'\nThe commands are compile, check, show, players, clues, map and scores; without one the menu starts."},
      {{"OVERRIDE", "now"}, "OVERRIDE takes no further word ('now')"},
      {{"OVERRIDE", "compile"}, "OVERRIDE takes no further word ('compile')"},
  };
  for (const auto& k : cases) {
    shell::CommandLine line;
    // parse returns a std::string, so this compares the text and not the pointers. The failure
    // note reads words[0], so every row needs at least one word.
    EXPECT_EQ(parse(k.words, line), k.error) << k.words[0];
  }
}

}  // namespace
