// The game's data files live in the current directory under fixed lower-case names. A DOS
// game run under an emulator often stores them in upper case (PLAYER.DAT, 007.ANS), so an
// existing file whose name matches in any case is the one used; a missing file is created
// under the lower-case name.
#pragma once

#include <string>
#include <vector>

namespace common {

// The name under which the file is to be opened in the current directory: the existing
// file that matches `name` in any case (an exact match first), else `name` itself.
std::string gameFilePath(const std::string& name);

// The game directory's names, listed at the first lookup that needs them and kept for the
// next: a run over the rooms looks up every missing room in one listing.
struct GameFolder {
  bool listed = false;
  std::vector<std::string> names;
  std::vector<std::string> upperNames;  // the same in upper case, for the comparison
};
std::string gameFilePath(const std::string& name, GameFolder& folder);

// True for a plain file name in the game directory: not empty, no path separator, not "."
// or "..", no control character. Names read from data files are checked with this before
// anything is opened through them.
bool isPlainFileName(const std::string& name);

// True where `path` (UTF-8; need not exist yet) is the game directory or would lie inside
// it, symbolic links followed as far as the path exists: what the program writes beside
// the game (the map's pages) must not land among the game's files.
bool liesInGameFolder(const std::string& path);

}  // namespace common
