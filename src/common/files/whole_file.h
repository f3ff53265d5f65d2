// A game file read whole, or only its size learnt, for those who only look (the check
// command): nothing is created and nothing is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/finding.h"

namespace common {

// The bytes of the file at `path`; nothing when it does not exist. Any other refusal (a
// directory, no permission, a read error) is thrown as a FileFailure.
std::optional<std::string> readWholeFile(const std::string& path);

// What a check reads of a game file: its bytes, or nothing when it is missing. A file that
// is there but cannot be read (a directory, a pipe or a device, no permission, a read
// error) gives nothing too, and an error finding (file-unreadable) is added to `findings`
// in place of a throw, so that the check goes on with the other files; `unreadable` then
// tells it from a missing file.
std::optional<std::string> readCheckedFile(const std::string& path, std::vector<Finding>& findings,
                                           bool* unreadable = nullptr);

// The same for the file's size alone, as the file system knows it: not a byte is read, so
// a huge or sparse file costs nothing.
std::optional<long long> checkedFileSize(const std::string& path, std::vector<Finding>& findings,
                                         bool* unreadable = nullptr);

}  // namespace common
