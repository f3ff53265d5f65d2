// SAUCE, the 128-byte record that ANSI art carries behind its picture (after a SUB, which
// ends the picture for every display): its title, author and group, its date and how
// many columns and rows it is made for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace screen {

constexpr size_t sauceRecordLength = 128;

// What a SAUCE record says of a character picture.
struct SauceInfo {
  std::string title;    // up to 35 characters, code page 437
  std::string author;   // up to 20
  std::string group;    // up to 20
  std::string date;     // "CCYYMMDD"
  size_t fileSize = 0;  // the picture's bytes before the SUB
  int columns = 80;
  int rows = 25;
};

// The record for an ANSI picture (data type character, file type ANSi), blinking rather
// than bright backgrounds, the VGA font. Texts are cut or filled to their widths.
std::string sauceRecord(const SauceInfo& info);

// The title of the SAUCE record at the end of a picture's bytes, without its trailing
// blanks; empty where there is none.
std::string sauceTitle(std::string_view pictureBytes);

}  // namespace screen
