// Hand-made player.dat records for the player tests: bytes put at their offsets one by
// one, so the tests do not lean on the encoder they check.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace player_fixture {

inline void putText(std::string& bytes, size_t offset, const std::string& text, size_t width) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  bytes.replace(offset, width, field);
}

inline void putInt16(std::string& bytes, size_t offset, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  bytes[offset] = static_cast<char>(bits & 0xFF);
  bytes[offset + 1] = static_cast<char>(bits >> 8);
}

inline void putSingle(std::string& bytes, size_t offset, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

inline int16_t int16At(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) | (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

inline float singleAt(const std::string& bytes, size_t offset) {
  uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
  float value = 0;
  std::memcpy(&value, &bits, 4);
  return value;
}

// A player within every cap except level (9, cap 4), last called on an old date.
inline std::string sampleRecord(const std::string& name = "Gandor the Grey") {
  std::string bytes(100, '\0');
  putText(bytes, 0, name, 30);
  putText(bytes, 30, "Wanderer", 30);
  putText(bytes, 60, "03-14-1995", 10);
  putInt16(bytes, 70, 7);       // armor
  putInt16(bytes, 72, 12);      // hand weapon
  putInt16(bytes, 74, 3);       // range weapon
  putInt16(bytes, 76, 11);      // speed
  putSingle(bytes, 78, 12345);  // gold
  putSingle(bytes, 82, 67890);  // experience
  putInt16(bytes, 86, 2);       // keys
  putInt16(bytes, 88, 9);       // level
  putInt16(bytes, 90, 40);      // projectiles
  putInt16(bytes, 92, -5);      // health
  putInt16(bytes, 94, 42);      // last room
  putText(bytes, 96, "1204", 4);
  return bytes;
}

}  // namespace player_fixture
