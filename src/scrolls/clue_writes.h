// The clues command's way to clue.dat for a listing: every clue read at once (reading
// only, creating nothing).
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

}  // namespace scrolls
