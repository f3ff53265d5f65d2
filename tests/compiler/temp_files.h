// What a compile run may leave in a folder besides its two files: any file whose name
// starts with the name of one of them and goes on (linkscrl.dat.Ab12Cd, report.lst.tmp).
// Header only, for the unit tests and the end-to-end tests alike.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace temp_files {

// The names in `dir` that start with "linkscrl.dat." or "report.lst." in any case, but for
// those in `planted` (files a test put there itself), sorted.
inline std::vector<std::string> leftovers(const std::string& dir, const std::vector<std::string>& planted = {}) {
  std::vector<std::string> found;
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return found;
  while (const dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    const bool temp = lower.rfind("linkscrl.dat.", 0) == 0 || lower.rfind("report.lst.", 0) == 0;
    if (temp && std::find(planted.begin(), planted.end(), name) == planted.end()) found.push_back(name);
  }
  ::closedir(listing);
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace temp_files
