#include "scrolls/clue_file.h"

#include "common/numbers.h"
#include "common/text.h"

namespace scrolls {

static_assert(clueRecordLength == 4 * static_cast<int>(clueLineWidth), "a clue record is four lines");

std::string fitClueLine(const std::string& text) { return common::fixedText(text, clueLineWidth); }

std::string encodeClue(const ClueRecord& clue) {
  return fitClueLine(clue.line1) + fitClueLine(clue.line2) + fitClueLine(clue.line3) + fitClueLine(clue.line4);
}

ClueRecord decodeClue(const std::string& bytes) {
  const std::string whole = common::fixedText(bytes, clueRecordLength);
  ClueRecord clue;
  clue.line1 = whole.substr(0, clueLineWidth);
  clue.line2 = whole.substr(clueLineWidth, clueLineWidth);
  clue.line3 = whole.substr(2 * clueLineWidth, clueLineWidth);
  clue.line4 = whole.substr(3 * clueLineWidth, clueLineWidth);
  return clue;
}

int16_t openClueFile(ClueFile& file) {
  file.records = common::openRecordFile(clueFileName, clueRecordLength);
  file.count = common::recordCount(file.records);
  return file.count;
}

void readClue(const ClueFile& file, int n, ClueRecord& clue) {
  clue = decodeClue(common::readRecord(file.records, n));
}

void writeClue(ClueFile& file, int n, const ClueRecord& clue) {
  // An empty record is four empty lines: all blanks.
  static const std::string blankRecord(clueRecordLength, ' ');
  common::writeRecord(file.records, n, encodeClue(clue), blankRecord);
  if (n > file.count) file.count = common::clampToInt16(n);
}

void closeClueFile(ClueFile& file) { common::closeRecordFile(file.records); }

}  // namespace scrolls
