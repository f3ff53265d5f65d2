// What the players and clues commands share on their way in and out: the text an import
// reads, its faults as FILE:LINE: message, the line that tells what an import wrote, and
// their usage errors.
#pragma once

#include <string>
#include <vector>

#include "common/record_claims.h"

namespace shell {

// The name messages give the import's text: the file's, or "<stdin>" for "-".
std::string importName(const std::string& path);

// 0 and the text read; or the message printed and the exit status (1).
int readImportText(const std::string& path, std::string& text);

// Each fault as NAME:LINE: message, then how many and that nothing was written. Returns 2.
int reportImportFaults(const std::vector<common::LineFault>& faults, const std::string& name);
// The faults of a `set`, as "vorlane-util: COMMAND set: message". Returns 2.
int reportSetFaults(const std::vector<common::LineFault>& faults, const std::string& command);

// "2 records changed, 1 added (7), 4 rows unchanged", with `noun` ("record", "clue").
std::string importSummary(const std::string& noun, int changed, const std::vector<int>& added, int unchanged);

// A usage error of COMMAND, with the Try line. Returns 2.
int commandUsage(const std::string& command, const std::string& message);

}  // namespace shell
