// An import's (or a set's, a delete's, a purge's) changes written to player.dat as one
// transaction (common/record_transaction.h): under the locks of the records they change,
// each change is put onto its record as the file holds it then, changing only the bytes
// of the fields it changes, and all are written together or, killed, none.
#pragma once

#include <string>
#include <vector>

#include "common/records/record_file.h"
#include "common/records/record_transaction.h"
#include "players/player_import.h"

namespace players {

// player.dat opened for the transaction.
common::RecordTransaction openPlayerTransaction(const std::string& fileName);

// The records the changes need locked (added records need the file's end instead).
std::vector<int> changedRecordNumbers(const std::vector<PlayerChange>& changes);
bool addsRecords(const std::vector<PlayerChange>& changes);

// Each change staged onto its record as read under the locks (readHeldRecords done):
// Busy where its record (or, for an added one, the end) is in `busy` / not held, Deleted
// where the record is no longer in the file or was deleted since it was read, Full where
// no record can be added. `values` are the changes' kept values (their plan's). Values
// lowered by a cap are added to `caps`.
std::vector<common::StagedChange> stagePlayerChanges(common::RecordTransaction& transaction, const std::vector<PlayerChange>& changes,
                                                     const std::string& values, const std::string& today,
                                                     std::vector<CapNote>& caps);

}  // namespace players
