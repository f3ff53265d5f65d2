// A clues import's (or set's) changes written to clue.dat as one transaction
// (common/record_transaction.h): under the locks of the clues they change, each change's
// lines are put onto the clue as the file holds it then, every other line keeping its
// bytes, and all are written together or, killed, none.
#pragma once

#include <vector>

#include "common/records/record_transaction.h"
#include "scrolls/clue_table.h"

namespace scrolls {

common::RecordTransaction openClueTransaction();

// The clues the changes need locked (added clues need the file's end instead).
std::vector<int> changedClueNumbers(const std::vector<ClueChange>& changes);
bool addsClues(const std::vector<ClueChange>& changes);

// Each change staged onto its clue as read under the locks (readHeldRecords done): Busy
// where its clue (or the end) is not held, Deleted where the clue is no longer in the
// file, Full where no clue can be added. `lines` are the changes' texts (their plan's).
std::vector<common::StagedChange> stageClueChanges(common::RecordTransaction& transaction,
                                                   const std::vector<ClueChange>& changes, const std::string& lines);

}  // namespace scrolls
