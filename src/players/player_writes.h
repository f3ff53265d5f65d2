// The commands' way to player.dat for a listing: every record read at once (reading only,
// creating nothing).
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

}  // namespace players
