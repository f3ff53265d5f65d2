// players delete and purge: the changes that mark records deleted by the Player Editor's
// rule (name and alias take the deleted mark), judged before anything is written. Only
// those two fields change; the date of last call stays the record's, so a purged player
// still shows when they last called. Pure: the records come in, nothing is read or written.
#pragma once

#include <string>
#include <vector>

#include "common/records/record_claims.h"
#include "players/player_import.h"
#include "players/player_record.h"

namespace players {

struct DeletePlan {
  std::vector<PlayerChange> changes;      // the records to mark, in order
  std::string values;                     // their kept values (name, alias, date of last call)
  std::vector<int> deletedAlready;        // asked for, and deleted already: left as they are
  std::vector<common::LineFault> errors;  // any: nothing may be written
  int undated = 0;                        // purge: live records without a real date of last call, kept
};

// The change that marks record `number` deleted, its values kept in `values`.
PlayerChange deletionOf(const PlayerRecord& record, int number, std::string& values);

// `players delete N...`: each number a record of the file; a number twice counts once.
DeletePlan planPlayerDeletes(const std::vector<long long>& numbers, const std::vector<PlayerRecord>& records);
// `players purge --not-called-since DAY`: every live record whose date of last call is a
// real day before `day` (mm-dd-yyyy, a real day).
DeletePlan planPlayerPurge(const std::string& day, const std::vector<PlayerRecord>& records);

// "record 5: MARA STONEWELL, last called 11-30-2026": a record as delete and purge name it.
std::string deletionLine(const PlayerChange& change, const std::string& values);

}  // namespace players
