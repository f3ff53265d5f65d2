// libFuzzer target for what check and show read of a whole game folder: the input is a
// folder (entries of a kind, a name and bytes: room pictures in any case of their names,
// the four data files, each as a file, a folder or a pipe), written into a scratch folder.
// Over any folder check runs to its end without a throw, every finding names a file, has
// one level for its code and a place on the screen or in the file, and says so in printable
// ASCII, the rooms first and in order; show draws each entry's name or refuses it as a
// file the system refused, and is never held up by a pipe.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/files/file_failure.h"
#include "common/finding.h"
#include "console/console.h"
#include "shell/check_command.h"
#include "shell/command_line.h"
#include "shell/show_command.h"

namespace {

namespace fs = std::filesystem;
using common::FindingLevel;

// Each code's level, as met so far: one code has one level, over every input.
std::map<std::string, FindingLevel> levels;

bool codeWord(const std::string& code) {
  if (code.empty()) return false;
  for (const char ch : code) {
    if (!((ch >= 'a' && ch <= 'z') || ch == '-')) return false;
  }
  return true;
}

const char* const dataFiles[] = {"player.dat", "clue.dat", "linkscrl.dat", "report.lst",
                                 "PLAYER.DAT", "CLUE.DAT", "LINKSCRL.DAT", "Report.Lst"};

// The scratch folder, made once and entered; emptied before each input, removed at the
// end. Its name is kept in plain storage, which outlives the exit handlers.
char scratchName[4096];

const char* scratchFolder() {
  if (scratchName[0] == '\0') {
    const std::string pattern = (fs::temp_directory_path() / "vorlane-fuzz-game-XXXXXX").string();
    if (pattern.size() >= sizeof scratchName) std::abort();
    pattern.copy(scratchName, pattern.size());
    if (::mkdtemp(scratchName) == nullptr || ::chdir(scratchName) != 0) std::abort();
    // What show prints is of no interest here; libFuzzer reports on standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(scratchName, ignored);
    });
  }
  return scratchName;
}

// One entry: a kind byte (file, folder, pipe), a name byte (a room 000-100 in lower or upper
// case, or a data file), two length bytes, then that many bytes of the file.
std::vector<std::string> writeFolder(const uint8_t* data, size_t size) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at + 4 <= size && names.size() < 24) {
    const uint8_t kind = data[at] % 8;
    const uint8_t which = data[at + 1];
    const size_t length = std::min<size_t>(static_cast<size_t>(data[at + 2]) | static_cast<size_t>(data[at + 3]) << 8,
                                           size - at - 4);
    const uint8_t* bytes = data + at + 4;
    at += 4 + length;
    std::string name;
    if (which < 202) {
      const int room = which % 101;
      name = std::string(room < 10 ? "00" : room < 100 ? "0" : "") + std::to_string(room) +
             (which < 101 ? ".ans" : ".ANS");
    } else {
      name = dataFiles[which % 8];
    }
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(name, ignored))) continue;
    names.push_back(name);
    if (kind == 6) {
      fs::create_directory(name, ignored);
    } else if (kind == 7) {
      ::mkfifo(name.c_str(), 0600);
    } else if (std::FILE* file = std::fopen(name.c_str(), "wb")) {
      std::fwrite(bytes, 1, length, file);
      std::fclose(file);
    }
  }
  return names;
}

void checkFindings(const std::vector<common::Finding>& findings) {
  int lastRoom = -1;
  bool roomsOver = false;
  for (const common::Finding& f : findings) {
    if (!codeWord(f.code) || f.file.empty()) std::abort();
    if (levels.emplace(f.code, f.level).first->second != f.level) std::abort();
    if (f.row < 0 || f.column < 0 || (f.row == 0) != (f.column == 0)) std::abort();
    for (const char ch : common::findingLine(f)) {
      if ((ch < 0x20 && ch != '\n') || ch > 0x7E) std::abort();
    }
    const bool room = f.file.size() == 7 && (f.file.substr(3) == ".ans" || f.file.substr(3) == ".ANS") &&
                      f.code != "scrolls-without-clue";
    if (room) {
      if (f.row > 25 || f.column > 80) std::abort();
      const int number = std::atoi(f.file.substr(0, 3).c_str());
      if (roomsOver || number < lastRoom) std::abort();
      lastRoom = number;
    } else {
      roomsOver = true;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const auto& entry : fs::directory_iterator(scratchFolder())) fs::remove_all(entry.path());
  const std::vector<std::string> names = writeFolder(data, size);

  auto c = std::make_unique<console::Console>(console::headlessConsole());
  try {
    checkFindings(shell::checkGame(*c));
  } catch (...) {
    std::abort();  // check reports what it cannot read; it never stops at it
  }

  for (const std::string& name : names) {
    shell::CommandLine line;
    line.command = shell::Command::Show;
    line.file = name;
    line.scan = true;
    line.format = name.size() % 2 == 0 ? "ans" : "text";
    try {
      if (shell::runShowCommand(line) != 0) std::abort();
    } catch (const common::FileFailure& refused) {
      if (refused.error == 0 || refused.message.empty()) std::abort();
    }
  }
  return 0;
}
