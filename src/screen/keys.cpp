/*
 * Builds key strings whose length tells the kinds apart: up is {0, 72}.
 */
#include "screen/keys.h"

namespace screen {

std::string ordinaryKey(uint8_t code) { return std::string(1, static_cast<char>(code)); }

std::string extendedKey(uint8_t scanCode) {
  std::string key(2, '\0');
  key[1] = static_cast<char>(scanCode);
  return key;
}

}  // namespace screen
