/*
 * Holds the constant tables of options and commands and answers the parser's questions from them:
 * which row a typed name belongs to, whether this build and the given command take an option, and
 * which command a mistyped word came closest to. A null or zero in a row has meaning, such as no
 * long name, no short letter or no formats, and the lookups test for it before use. Lists inside a
 * row are single strings, with bars between values and line breaks between synopsis lines, and are
 * split only when asked for. The lookups return pointers into the tables, or null when nothing
 * matches.
 */
#include "shell/command_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/text/text.h"

namespace shell {

namespace {

// A CommandSet has one bit for each command, so sets are joined with | and tested with &. These
// names keep the rows of the option table short.
constexpr CommandSet compileOnly = commandBit(Command::Compile);
constexpr CommandSet showOnly = commandBit(Command::Show);
// Being in this set is not enough for --format: optionGoesWith also wants the command's row to
// name its formats. A command that gains a format therefore needs both its bit here and its list
// in the command table.
constexpr CommandSet withFormats = commandBit(Command::Compile) | commandBit(Command::Check) | commandBit(Command::Show) |
                                   commandBit(Command::Players) | commandBit(Command::Clues) | commandBit(Command::Scores);
constexpr CommandSet dataCommands = commandBit(Command::Players) | commandBit(Command::Clues);
// The bit covers the whole command, so it also lets --dry-run through with a subcommand such as
// `clues list`; refusing it there is left to the command.
constexpr CommandSet dryRunCommands = compileOnly | dataCommands;
constexpr CommandSet cluesOnly = commandBit(Command::Clues);
constexpr CommandSet playersOnly = commandBit(Command::Players);
constexpr CommandSet scoresOnly = commandBit(Command::Scores);
constexpr CommandSet withOutput = commandBit(Command::Map) | commandBit(Command::Scores);

// The fields scores ranks by: the record's number fields (players::scoreFieldNames, held to
// it by the command table's test).
constexpr const char* scoreFields = "gold|lastRoom|level|handWeapon|rangeWeapon|armor|keys|experience|health|projectiles|speed";

// In this order in --help's list, and the options of one command are checked against the
// command in this order.
constexpr OptionRow options[] = {
    {OptionId::Directory, nullptr, 'C', Argument::Folder, "DIR", everyCommand, false, "run in DIR"},
    {OptionId::Quiet, nullptr, 'q', Argument::None, nullptr, compileOnly, false, nullptr},
    {OptionId::Scan, "--scan", 0, Argument::None, nullptr, showOnly, false, nullptr},
    {OptionId::Format, "--format", 0, Argument::Format, "FORMAT", withFormats, false, nullptr},
    {OptionId::DryRun, "--dry-run", 0, Argument::None, nullptr, dryRunCommands, false,
     "say what compile, or players and clues import,\nset, delete or purge would change, and write\nnothing"},
    {OptionId::KeepLinks, "--keep-links", 0, Argument::None, nullptr, compileOnly, false, nullptr},
    {OptionId::AllowDuplicates, "--allow-duplicates", 0, Argument::None, nullptr, dataCommands, false,
     "players, clues import: add a row without a\nnumber even where a live record has its name\n(a clue its four lines)"},
    {OptionId::Line, "--line", 0, Argument::LineNumber, "K", cluesOnly, false, nullptr},
    {OptionId::NotCalledSince, "--not-called-since", 0, Argument::Date, "DATE", playersOnly, false, nullptr},
    {OptionId::Output, "--output", 'o', Argument::Path, "PATH", withOutput, false,
     "map: the folder of the pages; scores: the file of\nthe bulletin, written in one piece"},
    {OptionId::Top, "--top", 0, Argument::Count, "N", scoresOnly, false, nullptr},
    {OptionId::By, "--by", 0, Argument::Choice, scoreFields, scoresOnly, false, nullptr},
    {OptionId::Charset, "--charset", 0, Argument::Choice, "utf-8|cp437", everyCommand, false,
     "characters as UTF-8 or as code page 437 bytes"},
    {OptionId::Colours, "--colours", 0, Argument::Choice, "16|bold|24bit", everyCommand, false,
     "bright colours as SGR 90-97, as bold, or 24-bit"},
    {OptionId::Blink, "--blink", 0, Argument::Choice, "terminal|soft|off", everyCommand, false,
     "blinking by the terminal, drawn by the program,\nor none"},
    {OptionId::Door, "--door", 0, Argument::None, nullptr, everyCommand, true,
     "standard input and output are a BBS door\nconnection (code page 437, 80 x 25)"},
    {OptionId::Telnet, "--telnet", 0, Argument::None, nullptr, everyCommand, true,
     "door mode on a telnet connection nobody has\nnegotiated (inetd, a socket unit): the client's\n"
     "terminal type and window size are asked for"},
    {OptionId::IdleMinutes, "--idle-minutes", 0, Argument::Minutes, "N", everyCommand, true,
     "door mode: end after N idle minutes, or when the\ncaller stops reading for as long (default 10,\n0 never)"},
    {OptionId::Help, "--help", 'h', Argument::None, nullptr, everyCommand, false,
     "show this text and exit"},
    {OptionId::Version, "--version", 'V', Argument::None, nullptr, everyCommand, false,
     "show the version and exit"},
};

constexpr CommandRow commands[] = {
    {"compile", Command::Compile, Words::None, "text|json",
     "compile [-q] [--keep-links]\n"
     "compile --dry-run [--keep-links] [--format=json]",
     "rebuild linkscrl.dat and report.lst from the rooms as the\n"
     "Scroll Compiler does; -q prints nothing but errors. Clue n\n"
     "goes to the n-th scroll in room order: a clue that would\n"
     "move to another scroll is named on standard error, and\n"
     "--keep-links then writes nothing (exit 1). --dry-run lists\n"
     "the clues that would move, gain or lose a scroll, and\n"
     "writes nothing; --format=json prints JSON Lines"},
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
    {"players", Command::Players, Words::Subcommand, "text|csv|json",
     "players [list] [--format=text|csv|json]\n"
     "players import [--dry-run] FILE|-\n"
     "players set [--dry-run] N FIELD=VALUE...\n"
     "players delete [--dry-run] N...\n"
     "players purge [--dry-run] --not-called-since DATE",
     "list player.dat, one record a line: number, deleted and\n"
     "every field by its name (playerName, alias, lastCalled,\n"
     "gold, lastRoom, level, coordinates, handWeapon,\n"
     "rangeWeapon, armor, keys, experience, health, projectiles,\n"
     "speed); --format=text (a table), csv (with a header) or\n"
     "json (JSON Lines); texts in UTF-8. import changes records\n"
     "from such a list (- reads standard input): a row with a\n"
     "number changes the fields it gives in that record, one\n"
     "without is added at the end, unless a live record has\n"
     "its name (--allow-duplicates adds it); every row is\n"
     "checked first, and any fault writes nothing (exit 2). set\n"
     "changes fields of record N as an import of one row. delete\n"
     "marks records N... deleted as the Player Editor's Delete\n"
     "does; purge deletes every record last called before DATE\n"
     "(MM-DD-YYYY). Each of import, set, delete and purge is one\n"
     "transaction: all its records are written, or (killed) none",
     "list|import|set|delete|purge"},
    {"clues", Command::Clues, Words::Subcommand, "text|json",
     "clues [list] [--format=text|json]\n"
     "clues import [--dry-run] FILE|-\n"
     "clues set [--dry-run] N --line K TEXT...",
     "list clue.dat as the Scroll Editor's List, or with\n"
     "--format=json as JSON Lines of number and lines (four\n"
     "texts); import changes or adds clues from such lines, as\n"
     "players import; set replaces line K (1-4) of clue N by\n"
     "TEXT (at most 40 characters), --line K TEXT once a line",
     "list|import|set"},
    {"map", Command::Map, Words::None, nullptr, "map -o DIR",
     "write the game as static web pages into DIR (made if\n"
     "missing, never the game folder): index.html with every\n"
     "room small, its scrolls, merchants and the compile's tally,\n"
     "and a page a room (007.html) with each scroll marked, its\n"
     "clue beside it, and where a compile would link it\n"
     "differently than linkscrl.dat does now"},
    {"scores", Command::Scores, Words::None, "ans|asc|html|json",
     "scores [--top N] [--by FIELD] [--format=FORMAT]\n"
     "scores [--top N] [--by FIELD] [--format=F] -o FILE",
     "the best N players (10) by a number field of players list\n"
     "(experience; ties by experience, level, gold), deleted\n"
     "ones left out, as a bulletin: --format=ans (code page 437\n"
     "ANSI with SAUCE), asc (plain ASCII), html (a page of the\n"
     "same cells) or json (JSON Lines with rank); -o FILE writes\n"
     "it in one piece, the format then following FILE's ending\n"
     "(.ans .asc .txt .html .htm .json .jsonl) unless given"},
};

}  // namespace

// The spans view arrays that live as long as the program, so callers may keep them or pointers to
// their rows.
std::span<const OptionRow> optionTable() { return options; }
std::span<const CommandRow> commandTable() { return commands; }

// Expects the dashes in `name` but no "=value"; the parser cuts that off first. Only the full name
// matches, so --form does not find --format.
const OptionRow* longOption(std::string_view name) {
  for (const OptionRow& option : options) {
    // The null test must come first, because comparing a string_view with a null pointer is
    // undefined; -C and -q have no long name.
    if (option.longName != nullptr && name == option.longName) return &option;
  }
  return nullptr;
}

const OptionRow* shortOption(char letter) {
  for (const OptionRow& option : options) {
    // Rows without a short letter hold 0, and the first test keeps a zero letter from matching
    // them.
    if (option.shortName != 0 && option.shortName == letter) return &option;
  }
  return nullptr;
}

// The match is exact and minds the case: "Check" finds nothing here and goes on as an ordinary
// word, for which nearestCommand can then suggest "check". OVERRIDE has no row, as it is a word of
// the menu and not a command.
const CommandRow* commandWord(std::string_view word) {
  for (const CommandRow& command : commands) {
    if (word == command.word) return &command;
  }
  return nullptr;
}

// Menu, Help and Version have no row and give null. The parser uses the result without a test,
// which holds because it deals with those three before it gets that far; a new command without a
// row would break that.
const CommandRow* commandRow(Command command) {
  for (const CommandRow& row : commands) {
    if (row.command == command) return &row;
  }
  return nullptr;
}

// Gives the long name where there is one, even if the user typed the short letter: -o is reported
// as --output, while -q stays -q.
std::string optionName(const OptionRow& option) {
  return option.longName != nullptr ? option.longName : std::string("-") + option.shortName;
}

// An option barred here keeps its row in the table, so the parser still recognises it and can say
// that it is not available on this platform instead of calling it unknown.
bool inThisBuild(const OptionRow& option) {
#ifdef _WIN32
  return !option.posixOnly;
#else
  (void)option;
  return true;
#endif
}

// For --format the command's bit must be set and its row must list formats. The parser relies on
// this when it checks the value against that list afterwards.
bool optionGoesWith(const OptionRow& option, Command command) {
  if ((option.commands & commandBit(command)) == 0) return false;
  if (option.argument != Argument::Format) return true;
  const CommandRow* row = commandRow(command);
  return row != nullptr && row->formats != nullptr;
}

// Splits the synopsis at its line breaks, so the two forms of compile give two lines. An empty
// synopsis gives none, and a break at the very end adds no empty line.
std::vector<std::string> synopsisLines(const CommandRow& command) {
  std::vector<std::string> lines;
  std::string_view rest = command.synopsis;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    // On the last line `end` is npos, and substr then takes all that remains.
    lines.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return lines;
}

// Splits at the bars: "text|json" gives "text" and "json". A null or empty list gives no values,
// an empty value between two bars is kept, and a bar at the very end adds nothing.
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

namespace {

// The edits (a letter changed, added, dropped, or two swapped) from one word to the other.
size_t editDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the number of edits from the first i letters of a to the first j of b. Row and
  // column 0 stand for an empty word, which takes one edit for each letter of the other, hence the
  // extra row and column.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      // The three choices are dropping a letter of a, adding a letter of b, and pairing the two
      // last letters, which is free when they are equal.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbouring letters swapped count as one edit instead of two. For HSOW against SHOW,
      // at i = j = 2 the S and H stand crosswise, so d[2][2] becomes d[0][0] + 1 = 1, and the
      // equal letters after them leave the total at 1. The test for i and j above 1 keeps the
      // indexes from running below zero.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string nearestCommand(std::string_view word) {
  // Words too long to be a typo of any command are not worth the comparison.
  if (word.empty() || word.size() > 40) return "";
  // Both sides are compared in upper case, so capitals do not count as mistakes.
  const std::string typed = common::upperCase(std::string(word));
  std::vector<std::string> candidates;
  for (const CommandRow& command : commands) candidates.emplace_back(command.word);
  candidates.emplace_back(overrideWord);
  // A third of the word may be wrong, one letter at least and two at most.
  size_t best = std::clamp<size_t>(typed.size() / 3, 1, 2) + 1;
  // The bound above is exclusive, hence its + 1. A word of 4 letters gives 4 / 3 = 1 and a bound
  // of 2, so one edit passes; one of 9 letters gives 3, held to 2, and a bound of 3, so two edits
  // pass.
  std::string nearest;
  for (const std::string& candidate : candidates) {
    const std::string upper = common::upperCase(candidate);
    // Three or more letters that begin a candidate count as a perfect match, however much is left
    // off: "comp" finds compile, though it is three edits away. Shorter beginnings must pass by
    // their edits, since one or two letters say too little.
    const size_t distance = typed.size() >= 3 && upper.rfind(typed, 0) == 0 ? 0 : editDistance(typed, upper);
    // Only a strictly smaller distance replaces the last find, so on a tie the earlier candidate
    // stays, in table order with OVERRIDE last.
    if (distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  // Empty when no candidate came within the bound; the parser then lists the commands instead of
  // suggesting one.
  return nearest;
}

}  // namespace shell
