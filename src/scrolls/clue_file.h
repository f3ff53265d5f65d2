// clue.dat: the door game's clue texts, record n being clue n, 160 bytes a record (four
// lines of 40 code page 437 characters, nothing else). The editor opens the file for one
// action (one Edit, Add or List) and closes it before the action returns, so the door
// game, which shares the file, never meets it half written and every count is fresh.
#pragma once

#include <cstdint>
#include <string>

#include "common/record_file.h"
#include "scrolls/clue_record.h"

namespace scrolls {

constexpr const char* clueFileName = "clue.dat";

// The clue file while one action holds it open.
struct ClueFile {
  common::RecordFile records;  // clue.dat, open for reading by record, for writing once written
  int16_t count = 0;           // records at the opening, the last partial one rounded in
};

// The 160 bytes of a record: the four lines, each fitted to 40 characters.
std::string encodeClue(const ClueRecord& clue);
// A record from its bytes; bytes the file does not hold (a last record cut short) read as
// blanks, so a torn record shows as text followed by empty space, never as garbage.
ClueRecord decodeClue(const std::string& bytes);

// Opens clue.dat for reading (created empty when missing) and counts its records afresh;
// the first writeClue opens it for writing.
int16_t openClueFile(ClueFile& file);

// Reads record n (1 to count) into `clue`.
void readClue(const ClueFile& file, int n, ClueRecord& clue);

// Writes `clue` as record n: n up to the count rewrites that record in place, count + 1
// appends one. The bytes between an old file end and an appended record become blanks.
void writeClue(ClueFile& file, int n, const ClueRecord& clue);

// Flushes what was written to the disk and closes the file.
void closeClueFile(ClueFile& file);

// The first 40 characters of `text`, filled with blanks to 40.
std::string fitClueLine(const std::string& text);

}  // namespace scrolls
