// What a safe replacement of a file (common/files/file_replacement.h) may leave in a folder
// besides the file itself: any file whose name starts with the replaced file's name and
// goes on (linkscrl.dat.Ab12Cd, report.lst.tmp). Header only, for the unit tests and the
// end-to-end tests alike.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace testing_support {

// The names in `dir` that start with one of `replaced` and a dot, in any case, but for
// those in `planted` (files a test put there itself), sorted. By default the files of a
// compile run.
inline std::vector<std::string> replacementLeftovers(const std::string& dir, const std::vector<std::string>& planted = {},
                                                     const std::vector<std::string>& replaced = {"linkscrl.dat",
                                                                                                 "report.lst"}) {
  std::vector<std::string> found;
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return found;
  while (const dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    bool temp = false;
    for (const std::string& file : replaced) temp = temp || lower.rfind(file + ".", 0) == 0;
    if (temp && std::find(planted.begin(), planted.end(), name) == planted.end()) found.push_back(name);
  }
  ::closedir(listing);
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace testing_support
