/*
 * Yields the folder text unchanged when given, else the working directory's path as UTF-8 bytes,
 * or "." if that lookup fails.
 */
#include "shell/game_folder.h"

#include <filesystem>
#include <system_error>

namespace shell {

std::string gameFolderName(const std::string& folder) {
  if (!folder.empty()) return folder;
  std::error_code failed;
  const std::u8string name = std::filesystem::current_path(failed).u8string();
  return failed ? std::string(".") : std::string(name.begin(), name.end());
}

}  // namespace shell
