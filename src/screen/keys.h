// Keys as the PC keyboard queue held them: one character for an ordinary key, two for an
// extended key (code 0, then its scan code).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace screen {

// Scan codes of the extended keys.
namespace scan {
constexpr uint8_t up = 72, down = 80, left = 75, right = 77;
constexpr uint8_t home = 71, end = 79, pageUp = 73, pageDown = 81, insert = 82, del = 83;
constexpr uint8_t f1 = 59, f10 = 68, f11 = 133, f12 = 134;
}  // namespace scan

constexpr uint8_t keyEnter = 13;
constexpr uint8_t keyEscape = 27;
constexpr uint8_t keyBackspace = 8;

std::string ordinaryKey(uint8_t code);
std::string extendedKey(uint8_t scanCode);

using KeyQueue = std::deque<std::string>;

}  // namespace screen
