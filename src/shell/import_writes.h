// The write side that the players and clues commands share: the locks an import's records
// need, taken at once where they are free and waited for (a few seconds, said on standard
// error) where a game node holds them; and what to say when a terminating signal came
// while the transaction ran.
#pragma once

#include <string>
#include <vector>

#include "common/records/record_transaction.h"

namespace shell {

// Locks `numbers` and, with `adds`, the file's end. A record a node holds is told
// ("record 6 is in use; waiting", `noun` naming it) and waited for; the caller finds the
// records still held by others as not held in the transaction.
void lockImportRecords(common::RecordTransaction& transaction, const std::vector<int>& numbers, bool adds,
                       const std::string& noun);

// A terminating signal came before anything was written: said, and true (the caller
// closes the transaction and ends, the signal then taking effect).
bool interruptedBeforeWriting(const std::string& what);
// After the commit: where a signal came meanwhile, that the write was finished first.
void sayIfInterrupted(const std::string& what);

}  // namespace shell
