// What the players and clues commands share on their way in and out: the text an import
// reads, its faults as FILE:LINE: message, the line that tells what an import wrote, and
// their usage errors.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "common/files/input_lines.h"
#include "common/records/line_faults.h"
#include "common/records/record_claims.h"
#include "common/records/record_listing.h"

namespace shell {

// The name messages give the import's text: the file's, or "<stdin>" for "-".
std::string importName(const std::string& path);

// 0 and the import's input open to be read line by line; or the message printed and the
// exit status (1).
int openImport(const std::string& path, common::InputLines& lines);
// A read of the import's input that the system refused: said, and the exit status (1).
int failImportRead(const std::string& path, int error);

// Each fault as NAME:LINE: message, at most common::faultsShown of them (the first, and
// the one that ended the reading, `stop`, where there is one), then how many there were in
// all and that nothing was written. Returns 2.
int reportImportFaults(const std::vector<common::LineFault>& faults, long long count, const common::LineFault& stop,
                       const std::string& name);
// The faults of a `set`, as "vorlane-util: COMMAND set: message". Returns 2.
int reportSetFaults(const std::vector<common::LineFault>& faults, const std::string& command);

// "2 records changed, 1 added (7), 4 rows unchanged", with `noun` ("record", "clue").
std::string importSummary(const std::string& noun, int changed, const std::vector<int>& added, int unchanged);

// What an import's writes came to, row by row, for its closing line and exit status.
struct ImportTally {
  int changed = 0;                // records rewritten
  int failed = 0;                 // rows not written (busy, deleted meanwhile, full)
  std::vector<int> added;         // the numbers the added records really got
  bool toldWithoutLocks = false;  // the no-locks notice printed already
};

// One row's write counted: `failure` is "" when it was written, else the message printed;
// `number` is the row's record (0 for an append) and `got` the one written. A file system
// without locks is said once.
void tallyWrite(ImportTally& tally, const std::string& fileName, bool withoutLocks, const std::string& failure,
                int number, int got);
// The summary printed; the exit status: 0 when every row was written, else 1.
int closeTally(const ImportTally& tally, const std::string& noun, int unchanged);

// Once for every command that reads a record file whose length is not whole records:
// "vorlane-util: player.dat: 550 bytes are not whole 100-byte records: record 6 is cut
// short (50 of its 100 bytes)" on standard error.
void warnPartialRecord(const std::string& fileName, const common::RecordListing& file, int recordLength);

// "vorlane-util: no player.dat in /srv/bbs/vorlane", naming the game folder (-C, else the
// current directory). Returns 1.
int refuseMissingFile(const std::string& fileName, const std::string& folder);

// For an import that adds records to a missing file: the file is made, said first.
void tellFileCreated(const std::string& fileName, const std::string& folder, bool dryRun);

// The changes that would meet a record the file holds only in part (the cut-short record
// rewritten, or an added record behind or over the piece) are left out, each said on
// standard error: the commands never fill out or write over such bytes. Where the file is
// missing and records are added, that it is made is said first. True when any was left
// out (the run then ends with 1).
template <typename Change>
bool readyChanges(std::vector<Change>& changes, const common::RecordListing& file, const std::string& fileName,
                  const std::string& noun, const std::string& folder, bool dryRun);
void tellPartialRecordLeftOut(const std::string& fileName, const std::string& noun, int number, int added);

// The rows left out as duplicates, each as "vorlane-util: NAME:LINE: message; not added",
// at most common::faultsShown of them and then how many more, with the way to add them
// all the same.
void tellDuplicates(const std::vector<common::LineFault>& duplicates, long long count, const std::string& name,
                    bool dryRun);

// A usage error of COMMAND, with the Try line. Returns 2.
int commandUsage(const std::string& command, const std::string& message);

template <typename Change>
bool readyChanges(std::vector<Change>& changes, const common::RecordListing& file, const std::string& fileName,
                  const std::string& noun, const std::string& folder, bool dryRun) {
  int added = 0, rewritten = 0, kept = 0;
  for (const Change& change : changes) {
    const int number = change.number == 0 ? file.shape.count + 1 : change.number;
    if (!common::meetsPartialRecord(file.shape, number)) {
      changes[static_cast<size_t>(kept++)] = change;
    } else if (change.number == 0) {
      ++added;
    } else {
      rewritten = change.number;
    }
  }
  changes.resize(static_cast<size_t>(kept));
  if (rewritten != 0) tellPartialRecordLeftOut(fileName, noun, rewritten, 0);
  if (added != 0) tellPartialRecordLeftOut(fileName, noun, 0, added);
  if (file.missing && std::any_of(changes.begin(), changes.end(), [](const Change& change) { return change.number == 0; })) {
    tellFileCreated(fileName, folder, dryRun);
  }
  return added != 0 || rewritten != 0;
}

}  // namespace shell
