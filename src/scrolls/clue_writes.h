// The clues command's way to clue.dat: every clue read at once (reading only, creating
// nothing), and the one function through which it writes a clue: the Scroll Editor's own
// writes, under the record's lock.
#pragma once

#include <vector>

#include "common/records/record_file.h"
#include "common/records/record_listing.h"
#include "scrolls/clue_file.h"
#include "scrolls/clue_record.h"
#include "scrolls/clue_table.h"

namespace scrolls {

// clue.dat as the clues command reads it: every clue, and whether the file is there at all
// and whole.
struct ClueList {
  std::vector<ClueRecord> clues;  // clues 1 to the count
  common::RecordListing file;     // missing, length and shape; its bytes already decoded
};

// Clues 1 to the record count (at most 32767); none where the file is missing, which is
// left missing. A refusal is thrown as a FileFailure.
ClueList readClueList();
std::vector<ClueRecord> readAllClues();

// Writes one change: the changed lines put onto the clue as the file holds it under the
// record's lock (writeClueChanges); an added clue (number 0) appended at the file's true
// end. A clue no longer in the file is not written (Deleted).
ClueWrite writeClueChange(const ClueChange& change, const common::LockWait& wait = common::LockWait{});

}  // namespace scrolls
