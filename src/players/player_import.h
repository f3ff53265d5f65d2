// What an import (or `players set`) would do to player.dat, judged before anything is
// written: every row checked against the records as read, the changes each row makes,
// the record as it will be written (the editor's write rules applied), and the changes
// told field by field for --dry-run. Pure: the records come in, nothing is read or written.
//
// The plan of an import of 32,000 rows is held compactly: each row is planned as it is
// read (no list of parsed rows), against the file's bytes as read (no decoded copy of
// every record), and each change holds one record's values in fixed bytes, without a
// string of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/duplicate_index.h"
#include "common/records/record_claims.h"
#include "common/records/record_listing.h"
#include "players/player_fields.h"
#include "players/player_record.h"
#include "players/player_rows.h"

namespace players {

// What one row changes. Its values are not held in the change but in its plan's `values`
// (a few bytes a row: only the fields it changes), so a plan of 32,000 rows is small.
struct PlayerChange {
  int line = 0;             // the row's line
  int number = 0;           // the record it changes; 0 for a record added at the end
  FieldSet changed;         // the fields whose value the row changes
  bool givesDate = false;   // the row gives the date of last call (changed or not): it is
                            // stored as given, where a write otherwise stores today's
  bool wasDeleted = false;  // the record was deleted as read
  bool deletes = false;     // players delete and purge: name and alias take the deleted mark
                            // as the record is written (the values keep the name it had)
  uint32_t valuesAt = 0;    // where its values start in the plan's `values`
};

// The values of `fields` of `record` kept at the end of `values`, in field order, each in
// its fixed form (a text at its width, a number in 4 bytes); their place.
uint32_t keepPlayerValues(std::string& values, const PlayerRecord& record, FieldSet fields);
// The fields a change keeps values of: those it changes, and the date where it gives one.
FieldSet keptFields(const PlayerChange& change);
// `record` with the change's kept values put onto it (every byte of a name, every number
// exactly as the row gave it).
PlayerRecord withPlayerValues(PlayerRecord record, const std::string& values, const PlayerChange& change);

// A value that a cap lowered on its way into the file.
struct CapNote {
  int number = 0;      // the record
  int field = 0;       // the field, by its place in playerFieldNames
  long long asked = 0; // the value the row gave
  int32_t cap = 0;     // the value written
};

struct ImportPlan {
  std::vector<PlayerChange> changes;  // in the rows' order; rows that change nothing are left out
  std::string values;                 // the changes' values (keepPlayerValues)
  std::vector<common::LineFault> errors;  // the first faults of the rows, in the rows' order
                                          // (at most common::faultsShown)
  long long faultCount = 0;               // every fault of every row
  int unchanged = 0;                  // rows equal to their record
  std::vector<common::LineFault> duplicates;  // the first rows left out as already there
                                              // (at most common::faultsShown)
  long long duplicateCount = 0;               // all such rows
};

// Record n of player.dat as read (a last record held only in part reads over the empty
// record, as the editor reads it).
PlayerRecord listedPlayer(const common::RecordListing& file, int n);

// A plan being made, row by row as the rows are read, against `file` (which must outlive it).
struct PlayerPlanner {
  const common::RecordListing* file = nullptr;
  bool allowDuplicates = false;
  common::RecordClaims claims;
  common::DuplicateIndex names;  // the live records' names, made at the first row to add
  bool namesKnown = false;
  ImportPlan plan;
};
PlayerPlanner startPlayerPlan(const common::RecordListing& file, bool allowDuplicates = false);
void planPlayerRow(PlayerPlanner& planner, const PlayerRow& row);

// The plan for `rows` against the records of `file`. Any error means the import must write
// nothing. A row without a number whose player's name (in upper case, as written) is a
// live record's name, or another such row's of the same import, is left out as a
// duplicate, so an import run again after a partial failure adds nobody twice;
// `allowDuplicates` adds it all the same.
ImportPlan planPlayerImport(const std::vector<PlayerRow>& rows, const common::RecordListing& file,
                            bool allowDuplicates = false);

// What an added record starts from: an empty record with the new player's values.
PlayerRecord newPlayerRecord();

// The record's bytes as a command's write stores them, from `onDisk` (the 100 bytes the
// file holds; for an added record, the new player's): the changed fields (their values in
// `values`) put into them, each through its cap, and the date of last call the row's own
// or else today's. Every other byte stays as it was. Each value a cap lowers is added to
// `caps` for record `number`.
std::string playerBytesAsWritten(std::string onDisk, const PlayerChange& change, const std::string& values,
                                 const std::string& today, int number, std::vector<CapNote>& caps);
// The same for a record in memory.
PlayerRecord recordAsWritten(const PlayerRecord& onDisk, const PlayerChange& change, const std::string& values,
                             const std::string& today);

// "record 3 health 10100 -> 10000, the cap"
std::string capNoteText(const CapNote& note);

// --dry-run: each change, record by record and field by field, with the record as it would
// be written from the record as read (so the caps and the date show too), and a last line
// of totals.
std::string describePlayerChanges(const ImportPlan& plan, const common::RecordListing& file, const std::string& today);

}  // namespace players
