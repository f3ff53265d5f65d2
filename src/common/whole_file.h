// A game file read whole, for those who only look (the check command): nothing is created
// and nothing is written.
#pragma once

#include <optional>
#include <string>

namespace common {

// The bytes of the file at `path`; nothing when it does not exist. Any other refusal (a
// directory, no permission, a read error) is thrown as a FileFailure.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace common
