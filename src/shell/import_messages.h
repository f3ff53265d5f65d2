// What the players and clues commands share on their way in and out: the text an import
// reads, its faults as FILE:LINE: message, the line that tells what an import wrote, and
// their usage errors.
#pragma once

#include <string>
#include <vector>

#include "common/records/record_claims.h"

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

// What an import's writes came to, row by row, for its closing line and exit status.
struct ImportTally {
  int changed = 0;                // records rewritten
  int failed = 0;                 // rows not written (busy, deleted meanwhile, full)
  std::vector<int> added;         // the numbers the added records really got
  bool toldWithoutLocks = false;  // the no-locks notice printed already
};

// One row's write counted: `failure` is "" when it was written, else the message printed;
// `number` is the row's record (0 for an append) and `got` the one written. A file system
// without locks is said once.
void tallyWrite(ImportTally& tally, const std::string& fileName, bool withoutLocks, const std::string& failure,
                int number, int got);
// The summary printed; the exit status: 0 when every row was written, else 1.
int closeTally(const ImportTally& tally, const std::string& noun, int unchanged);

// A usage error of COMMAND, with the Try line. Returns 2.
int commandUsage(const std::string& command, const std::string& message);

}  // namespace shell
