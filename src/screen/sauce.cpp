/*
 * Builds a SAUCE record field by field and reads the title back out of one. The fields have no
 * separators and are found by position alone, so each must be written in order and at its exact
 * width.
 */
#include "screen/sauce.h"

#include <cstdint>

namespace screen {

namespace {

// Lowest byte first: 80 in two bytes is 50 00 in hexadecimal. Bits above `width` bytes are
// dropped.
void putLittleEndian(std::string& bytes, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string filled(const std::string& text, size_t width, char fill) {
  std::string out = text.substr(0, width);
  out.resize(width, fill);
  return out;
}

}  // namespace

std::string sauceRecord(const SauceInfo& info) {
  std::string sauce = "SAUCE00";
  sauce += filled(info.title, 35, ' ');
  sauce += filled(info.author, 20, ' ');
  sauce += filled(info.group, 20, ' ');
  sauce += filled(info.date, 8, ' ');
  putLittleEndian(sauce, static_cast<uint32_t>(info.fileSize), 4);
  sauce += static_cast<char>(1);  // data type: character
  sauce += static_cast<char>(1);  // file type: ANSi
  putLittleEndian(sauce, static_cast<uint32_t>(info.columns), 2);
  putLittleEndian(sauce, static_cast<uint32_t>(info.rows), 2);
  putLittleEndian(sauce, 0, 4);      // TInfo3 and TInfo4: unused for ANSi
  sauce += static_cast<char>(0);     // no comment block
  sauce += static_cast<char>(0x0C);  // blinking, not bright backgrounds; 9-pixel letters; the PC's aspect
  // The 106 bytes so far and these 22 make up sauceRecordLength.
  return sauce + filled("IBM VGA", 22, '\0');
}

std::string sauceTitle(std::string_view pictureBytes) {
  if (pictureBytes.size() < sauceRecordLength) return "";
  const std::string_view record = pictureBytes.substr(pictureBytes.size() - sauceRecordLength);
  if (record.substr(0, 5) != "SAUCE") return "";
  // The title starts at 7, behind "SAUCE" and the two version digits.
  std::string title(record.substr(7, 35));
  while (!title.empty() && (title.back() == ' ' || title.back() == '\0')) title.pop_back();
  return title;
}

}  // namespace screen
