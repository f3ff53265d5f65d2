// The SAUCE record that ANSI art tools look for at the end of a picture: an end-of-file
// mark (Ctrl-Z), then 128 bytes naming the picture, its maker and its size. Our own
// picture display stops at the mark, so the record never reaches the screen.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

struct SauceInfo {
  std::string title;    // up to 35 characters
  std::string author;   // up to 20
  std::string group;    // up to 20
  std::string date;     // CCYYMMDD
  uint32_t fileSize;    // bytes of the picture before the end-of-file mark
  uint16_t width = 80;  // character columns
  uint16_t height = 25; // lines
};

// A text field: cut to its width, filled with blanks (the record's own convention for its
// text fields; the font name alone is filled with zero bytes).
inline std::string sauceText(const std::string& text, size_t width, char fill = ' ') {
  std::string field = text.substr(0, width);
  field.resize(width, fill);
  return field;
}

inline void appendLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// The end-of-file mark and the 128-byte record, to append to a picture of info.fileSize
// bytes.
inline std::string sauceTrailer(const SauceInfo& info) {
  std::string record = "\x1a" "SAUCE" "00";
  record += sauceText(info.title, 35);
  record += sauceText(info.author, 20);
  record += sauceText(info.group, 20);
  record += sauceText(info.date, 8);
  appendLittleEndian(record, info.fileSize, 4);
  record += '\x01';  // data type: character
  record += '\x01';  // file type: ANSI
  appendLittleEndian(record, info.width, 2);
  appendLittleEndian(record, info.height, 2);
  appendLittleEndian(record, 0, 2);  // no further type information
  appendLittleEndian(record, 0, 2);
  record += '\x00';  // no comment block
  record += '\x00';  // flags: blinking as blinking, no letter-spacing or aspect wish
  record += sauceText("IBM VGA", 22, '\0');
  return record;
}

}  // namespace tools
