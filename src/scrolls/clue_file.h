// clue.dat: the door game's clue texts, record n being clue n, 160 bytes a record (four
// lines of 40 code page 437 characters, nothing else). The editor opens the file for one
// action (one Edit, Add or List) and closes it before the action returns, so the door
// game, which shares the file, never meets it half written and every count is fresh.
#pragma once

#include <cstdint>
#include <string>

#include "common/records/record_file.h"
#include "console/console.h"
#include "scrolls/clue_record.h"

namespace scrolls {

constexpr const char* clueFileName = "clue.dat";

// The clue file while one action holds it open.
struct ClueFile {
  common::RecordFile records;  // clue.dat, open for reading by record, for writing once written
  int16_t count = 0;           // records at the opening, the last partial one rounded in
  bool keepPartialRecord = false;  // the commands' rule: a clue the file holds only in part
                                   // is neither rewritten nor filled out, nor written over by
                                   // an added one (CutShort); the editor, which shows it,
                                   // completes it
};

// The 160 bytes of a record: the four lines, each fitted to 40 characters.
std::string encodeClue(const ClueRecord& clue);
// A record from its bytes; bytes the file does not hold (a last record cut short) read as
// blanks, so a torn record shows as text followed by empty space, never as garbage.
ClueRecord decodeClue(const std::string& bytes);

// Opens clue.dat for reading (created empty when missing) and counts its records afresh;
// the first writeClue opens it for writing.
int16_t openClueFile(ClueFile& file);

// Reads record n (1 to count) into `clue`, under a shared lock on its bytes. Busy: a game
// node held it for the whole wait, and `clue` is unchanged.
common::LockResult readClue(ClueFile& file, int n, ClueRecord& clue, const common::LockWait& wait = common::LockWait{});

// What came of one write. A write made from a screen names its console (`onScreen`): the
// record's write and flush then run as the console's file work (console/file_work.h), the
// terminal serviced while a slow disk or a network folder takes them; without one, here.
struct ClueWrite {
  common::WriteOutcome outcome = common::WriteOutcome::Written;
  int number = 0;             // the record meant; for an append, the number it really got
  ClueRecord clue;            // Written: the clue as stored
  bool withoutLocks = false;  // the file system takes no locks: done without them
};

// Writes `clue` as record n: n up to the count rewrites that record in place under the
// write lock on it; count + 1 appends one at the true end of the file, learnt under a lock
// from the end onwards, so its number is the count there plus one. The bytes between an
// old file end and an appended record become blanks.
ClueWrite writeClue(ClueFile& file, int n, const ClueRecord& clue, const common::LockWait& wait = common::LockWait{},
                    console::Console* onScreen = nullptr);

// Record n rewritten as the operator edited it while the game may have changed it: under
// the write lock the record is read again, and each line in which `edited` differs from
// `original` (the clue as read) is put onto it; the other lines keep the disk's.
ClueWrite writeClueChanges(ClueFile& file, int n, const ClueRecord& original, const ClueRecord& edited,
                           const common::LockWait& wait = common::LockWait{}, console::Console* onScreen = nullptr);

// Closes the file (every write is on the disk already).
void closeClueFile(ClueFile& file);

// The first 40 characters of `text`, filled with blanks to 40.
std::string fitClueLine(const std::string& text);

}  // namespace scrolls
