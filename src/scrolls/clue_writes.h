// The clues command's way to clue.dat: every clue read at once (reading only, creating
// nothing), and the one function through which it writes a clue.
#pragma once

#include <vector>

#include "scrolls/clue_record.h"
#include "scrolls/clue_table.h"

namespace scrolls {

// Clues 1 to the record count (at most 32767); none where the file is missing, which is
// left missing. A refusal is thrown as a FileFailure.
std::vector<ClueRecord> readAllClues();

enum class ClueWriteOutcome {
  Written,  // the clue is on the disk
  Gone,     // the clue is no longer in the file (it was cut short): nothing written
  Full,     // an append to a file that holds 32767 clues: nothing written
};

struct ClueWriteResult {
  ClueWriteOutcome outcome = ClueWriteOutcome::Written;
  int number = 0;  // the clue written; for an append, the number it really got
};

// Writes one change: clue `change.number` read again and the changed lines put onto it;
// an added clue (number 0) written at the file's end as it is at the time of the write.
ClueWriteResult writeClueChange(const ClueChange& change);

}  // namespace scrolls
