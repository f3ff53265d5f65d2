// One clue of clue.dat in memory: four lines of 40 code page 437 characters.
#pragma once

#include <string>

namespace scrolls {

constexpr size_t clueLineWidth = 40;
constexpr int clueRecordLength = 160;

struct ClueRecord {
  std::string line1 = std::string(clueLineWidth, ' ');
  std::string line2 = std::string(clueLineWidth, ' ');
  std::string line3 = std::string(clueLineWidth, ' ');
  std::string line4 = std::string(clueLineWidth, ' ');
};

}  // namespace scrolls
