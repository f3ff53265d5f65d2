#include "common/game_files.h"

#include <vector>

#include "common/file_io.h"
#include "common/text.h"

namespace common {

// Where the system compares names without case (Windows), its own comparison is the one
// used: the name opens PLAYER.DAT as it is, and creates player.dat when there is none.
std::string gameFilePath(const std::string& name) {
  if (isRegularFile(name) || namesIgnoreCase()) return name;
  std::vector<std::string> names;
  if (folderNames(".", names) != 0) return name;
  const std::string wanted = upperCase(name);
  for (const std::string& candidate : names) {
    if (upperCase(candidate) == wanted && isRegularFile(candidate)) return candidate;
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

}  // namespace common
