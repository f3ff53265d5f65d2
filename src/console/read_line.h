// A prompted line of input: the prompt, the line typed with the cursor shown, and one item
// taken from it by the rules of the PC BASIC of the door game's era.
#pragma once

#include <string>

#include "console/console.h"

namespace console {

constexpr size_t readLineLimit = 255;  // longest line the operator can type

// The complaint written when a line holds more than one item.
extern const char* const readLineComplaint;

// Writes the prompt (and "? " when `mark` is set), lets the operator type a line and
// returns its one item. A line holding more than one item is answered with the complaint
// and asked again.
std::string readLine(Console& c, const std::string& prompt, bool mark);

// True when the line holds exactly one item (nothing but blanks after it).
bool isSingleItem(const std::string& line);

}  // namespace console
