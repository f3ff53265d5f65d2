// The commands' way to player.dat: every record read at once for a listing or an import's
// check (reading only, creating nothing), and the one function through which they write a
// record, so that every write of theirs follows the same path and rules.
#pragma once

#include <string>
#include <vector>

#include "players/player_import.h"
#include "players/player_record.h"

namespace players {

// Records 1 to the record count (at most 32767), as the editor reads them; none where the
// file is missing, which is left missing. A refusal is thrown as a FileFailure.
std::vector<PlayerRecord> readAllPlayers(const std::string& fileName);

enum class WriteOutcome {
  Written,           // the record is on the disk
  DeletedMeanwhile,  // the record became deleted since it was read: nothing written
  Gone,              // the record is no longer in the file (it was cut short): nothing written
  Full,              // an append to a file that holds 32767 records: nothing written
};

struct WriteResult {
  WriteOutcome outcome = WriteOutcome::Written;
  int number = 0;  // the record written; for an append, the number it really got
};

// Writes one change: record `change.number` read again, the changed fields put onto it as
// it is now, the editor's write rules (caps, today's date unless the change sets the date)
// applied, and written; for an added record (number 0), the new player's values with the
// changed fields, written at the file's end as it is at the time of the write.
WriteResult writePlayerChange(const std::string& fileName, const PlayerChange& change, const std::string& today);

}  // namespace players
