// libFuzzer target for the command line: any words (the input split at NUL bytes) parse
// without fault to a usage error or to a command line whose values are each one the
// option takes; a command line that parses, written out again as words, parses to the same
// one (the players and clues commands' words and lines included); and the nearest command
// of any word is a command, OVERRIDE or nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/command_table.h"

namespace {

bool oneOf(const std::string& value, const char* list) {
  for (const std::string& choice : shell::listValues(list)) {
    if (value == choice) return true;
  }
  return false;
}

bool sameLine(const shell::CommandLine& a, const shell::CommandLine& b) {
  return a.command == b.command && a.directory == b.directory && a.menuWords == b.menuWords && a.quiet == b.quiet &&
         a.format == b.format && a.scan == b.scan && a.file == b.file && a.charset == b.charset &&
         a.colours == b.colours && a.blink == b.blink && a.door == b.door && a.telnet == b.telnet && a.idleMinutes == b.idleMinutes &&
         a.words == b.words && a.dryRun == b.dryRun && a.clueLines == b.clueLines;
}

// The words that say what `line` holds, options first, the file after "--".
std::vector<std::string> wordsOf(const shell::CommandLine& line) {
  std::vector<std::string> words = {"vorlane-util"};
  if (!line.directory.empty()) words.insert(words.end(), {"-C", line.directory});
  if (!line.charset.empty()) words.push_back("--charset=" + line.charset);
  if (!line.colours.empty()) words.insert(words.end(), {"--colours", line.colours});
  if (!line.blink.empty()) words.push_back("--blink=" + line.blink);
  if (line.door) words.push_back("--door");
  if (line.telnet) words.push_back("--telnet");
  words.push_back("--idle-minutes=" + std::to_string(line.idleMinutes));
  if (const shell::CommandRow* command = shell::commandRow(line.command)) words.push_back(command->word);
  if (line.quiet) words.push_back("-q");
  if (line.scan) words.push_back("--scan");
  if (!line.format.empty()) words.insert(words.end(), {"--format", line.format});
  if (line.dryRun) words.push_back("--dry-run");
  for (const int k : line.clueLines) words.insert(words.end(), {"--line", std::to_string(k)});
  if (!line.menuWords.empty()) words.push_back(line.menuWords);
  if (line.command == shell::Command::Show) words.insert(words.end(), {"--", line.file});
  if (!line.words.empty()) {
    words.push_back("--");
    words.insert(words.end(), line.words.begin(), line.words.end());
  }
  return words;
}

shell::CommandLine parsed(const std::vector<std::string>& words, std::string& error) {
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  shell::CommandLine line;
  error = shell::parseCommandLine(static_cast<int>(argv.size()), argv.data(), line);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words = {"vorlane-util"};
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= bytes.size();) {
    const size_t end = std::min(bytes.find('\0', start), bytes.size());
    words.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }

  std::string error;
  const shell::CommandLine line = parsed(words, error);
  const std::string nearest = shell::nearestCommand(words.back());
  if (!nearest.empty() && nearest != shell::overrideWord && shell::commandWord(nearest) == nullptr) std::abort();
  if (!error.empty()) return 0;
  if (line.command == shell::Command::Help || line.command == shell::Command::Version) return 0;

  if (!line.charset.empty() && !oneOf(line.charset, "utf-8|cp437")) std::abort();
  if (!line.colours.empty() && !oneOf(line.colours, "16|bold|24bit")) std::abort();
  if (!line.blink.empty() && !oneOf(line.blink, "terminal|soft|off")) std::abort();
  if (line.idleMinutes < 0 || line.idleMinutes > 99999) std::abort();
  for (const int k : line.clueLines) {
    if (k < 1 || k > 4 || line.command != shell::Command::Clues) std::abort();
  }
  const shell::CommandRow* command = shell::commandRow(line.command);
  if (!line.format.empty() && (command == nullptr || !oneOf(line.format, command->formats))) std::abort();
  if (line.command == shell::Command::Menu && !line.menuWords.empty() && line.menuWords.size() != 8) std::abort();

  std::string again;
  if (!sameLine(parsed(wordsOf(line), again), line) || !again.empty()) std::abort();
  return 0;
}
