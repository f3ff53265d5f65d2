// The commands' way to player.dat: every record read at once for a listing or an import's
// check (reading only, creating nothing), and the one function through which they write a
// record: the Player Editor's own merged write, under the record's lock.
#pragma once

#include <string>
#include <vector>

#include "common/records/record_file.h"
#include "common/records/record_listing.h"
#include "players/player_file.h"
#include "players/player_import.h"
#include "players/player_record.h"

namespace players {

// player.dat as a command reads it: every record, and whether the file is there at all and
// whole.
struct PlayerList {
  std::vector<PlayerRecord> records;  // records 1 to the count, as the editor reads them
  common::RecordListing file;         // missing, length and shape; its bytes already decoded
};

// Records 1 to the record count (at most 32767), as the editor reads them; none where the
// file is missing, which is left missing. A refusal is thrown as a FileFailure.
PlayerList readPlayerList(const std::string& fileName);
std::vector<PlayerRecord> readAllPlayers(const std::string& fileName);

// Writes one change as the Player Editor writes an edit (writePlayerChanges): under the
// record's lock it is read again, the changed fields are put onto it as the file holds it
// now, the caps and today's date (unless the change sets the date) apply. An added record
// (number 0), the new player's values with the changed fields, goes to the file's true end
// (appendPlayerRecord). A lock that another program holds is waited for as long as `wait`.
PlayerWrite writePlayerChange(const std::string& fileName, const PlayerChange& change, const std::string& today,
                              const common::LockWait& wait = common::LockWait{});

}  // namespace players
