// The text of --help: fixed prose around the usage lines, the commands and the options,
// which come from the command-line tables.
#include <string>

#include "shell/command_line.h"
#include "shell/command_table.h"

namespace shell {

namespace {

constexpr size_t commandColumn = 19;  // where a command's text starts
constexpr size_t optionColumn = 29;   // where an option's text starts

// "  label   first line\n" and each further line of `text` under the first.
std::string columns(const std::string& label, const char* text, size_t column) {
  // The two leading blanks count towards the column: "  check" is 7 characters, so with column 19
  // it gets 12 blanks.
  std::string out = "  " + label;
  // A label that already reaches the column still gets one blank, so it never runs into its text;
  // the first line then starts further right than the lines under it.
  out.append(out.size() < column ? column - out.size() : 1, ' ');
  // The text is read up to its closing zero without a null test, so callers must pass a real
  // string. Blanks follow each newline, which means a text ending in one would leave a row of
  // blanks.
  for (const char* p = text; *p != '\0'; ++p) {
    out += *p;
    if (*p == '\n') out.append(column, ' ');
  }
  return out + "\n";
}

// A row with a letter alone gives "-C DIR", one with a long name "--format=" and its value, and
// one with both joins them with a comma.
std::string optionLabel(const OptionRow& option) {
  std::string label;
  if (option.shortName != 0) label = std::string("-") + option.shortName;
  if (option.longName != nullptr) label += (label.empty() ? "" : ", ") + std::string(option.longName);
  // A row that takes an argument must have a value text, since building a string from nullptr is
  // undefined.
  if (option.argument != Argument::None) label += (option.longName != nullptr ? "=" : " ") + std::string(option.value);
  return label;
}

}  // namespace

std::string usageText() {
  std::string text = "Usage: vorlane-util [-C DIR] [OPTION]... [OVERRIDE]\n";
  for (const CommandRow& command : commandTable()) {
    // Seven blanks, the width of "Usage: ", put each form under the first line's program name.
    for (const std::string& form : synopsisLines(command)) text += "       vorlane-util [-C DIR] " + form + "\n";
  }
  text +=
      "\n"
      "Maintains the Vorlane door game's data files in the game's folder (the current\n"
      "directory, or DIR). Without a command it starts the full-screen utility, which\n"
      "needs a terminal of at least 80 x 25:\n"
      "  Player Editor    player.dat   list, show, add, edit and delete players\n"
      "  Scroll Editor    clue.dat     edit, add and list the clue texts\n"
      "  Scroll Compiler  000.ans to 100.ans into linkscrl.dat and report.lst\n"
      "The word OVERRIDE (in any case) starts it with the override flag set.\n"
      "\n"
      "Commands for scripts and cron jobs (no terminal needed):\n";
  for (const CommandRow& command : commandTable()) {
    // Only a picture command shows its operand here; the forms of a Subcommand row stand in its
    // usage lines above.
    const std::string label = std::string(command.word) + (command.words == Words::OnePicture ? " FILE" : "");
    text += columns(label, command.help, commandColumn);
  }
  text += "\nOptions:\n";
  for (const OptionRow& option : optionTable()) {
    // The null test has to come before columns(), which reads the text at once.
    if (option.help != nullptr && inThisBuild(option)) text += columns(optionLabel(option), option.help, optionColumn);
  }
  text +=
      "The terminal settings may also come from VORLANE_CHARSET, VORLANE_COLOURS and\n"
      "VORLANE_BLINK; the options win. Keys: arrows (or P/H, M/K) move the bar, Enter\n"
      "chooses.\n"
      "\n"
      "Exit status: 0 done (check: nothing to report, or notes only), 1 a file the\n"
      "system refused or a record that could not be written, 2 a usage error or\n"
      "(import, set) a row at fault, 3 check found warnings or errors.\n";
  return text;
}

}  // namespace shell
