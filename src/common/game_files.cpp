#include "common/game_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include "common/text.h"

namespace common {

namespace {

bool isRegularFile(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string gameFilePath(const std::string& name) {
  if (isRegularFile(name)) return name;
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return name;
  const std::string wanted = upperCase(name);
  std::string found = name;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (upperCase(candidate) == wanted && isRegularFile(candidate)) {
      found = candidate;
      break;
    }
  }
  ::closedir(dir);
  return found;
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
