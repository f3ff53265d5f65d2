#include "common/files/game_files.h"

#include <filesystem>

#include "common/files/file_io.h"
#include "common/text/text.h"

namespace common {

// Where the system compares names without case (Windows), its own comparison is the one
// used: the name opens PLAYER.DAT as it is, and creates player.dat when there is none.
std::string gameFilePath(const std::string& name) {
  GameFolder folder;
  return gameFilePath(name, folder);
}

std::string gameFilePath(const std::string& name, GameFolder& folder) {
  if (isRegularFile(name) || namesIgnoreCase()) return name;
  if (!folder.listed) {
    folder.listed = true;
    if (folderNames(".", folder.names) != 0) folder.names.clear();
    folder.upperNames.clear();
    for (const std::string& candidate : folder.names) folder.upperNames.push_back(upperCase(candidate));
  }
  const std::string wanted = upperCase(name);
  for (size_t i = 0; i < folder.names.size(); ++i) {
    if (folder.upperNames[i] == wanted && isRegularFile(folder.names[i])) return folder.names[i];
  }
  return name;
}

bool isPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char ch : name) {
    const auto code = static_cast<unsigned char>(ch);
    if (ch == '/' || ch == '\\' || code < 32 || code == 127) return false;
  }
  return true;
}

bool liesInGameFolder(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code failed;
  const fs::path game = fs::canonical(fs::current_path(failed), failed);
  if (failed) return false;
  const fs::path target = fs::weakly_canonical(fs::absolute(fs::path(std::u8string(path.begin(), path.end())), failed), failed);
  if (failed) return false;
  // Component by component: /bbs/game-web does not lie in /bbs/game.
  auto at = target.begin();
  for (auto part = game.begin(); part != game.end(); ++part, ++at) {
    if (at == target.end() || *at != *part) return false;
  }
  return true;
}

}  // namespace common
