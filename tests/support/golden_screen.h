// Golden screens: a whole 80 x 25 screen, characters and colours, kept as a text file under
// tests/golden/ (the form is described in tests/golden/README.md) and compared with the
// virtual screen in one check. A failure prints the expected and the actual screen side by
// side, the differing cells marked; with VORLANE_UPDATE_GOLDEN=1 in the environment the
// file is written from the actual screen instead (and the check passes), which is how a
// golden file is made or brought up to date: look at the new file before committing it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace testing_support {

// The screen a golden file holds, with what the file says besides the cells.
struct GoldenScreen {
  struct Letter {
    char letter;     // as it stands in the colour map
    uint8_t colour;  // the colour byte it means
  };
  std::array<std::array<screen::Cell, screen::screenColumns>, screen::screenRows> cells{};
  std::vector<std::string> comments;  // the "#" lines at its top, kept when it is rewritten
  std::vector<Letter> legend;         // the letters of the colour map, in the file's order
};

// Reads a golden file's text; an empty message, or what is wrong with the text.
std::string parseGolden(const std::string& text, GoldenScreen& golden);

// Reads tests/golden/<name>.txt; an empty message, or what is wrong with it.
std::string readGolden(const std::string& name, GoldenScreen& golden);

// The file's text for `golden`'s cells: its comments, the characters, the colours with the
// letters of `golden.legend` kept for the colours still used (new ones get free letters),
// then the legend.
std::string goldenText(const GoldenScreen& golden);

// The expected and the actual screen side by side, characters then colours, each differing
// cell marked below its row, then the first differences spelled out.
std::string sideBySide(const GoldenScreen& expected, const screen::Screen& actual);

// Whether `screen` holds exactly the cells of tests/golden/<name>.txt.
::testing::AssertionResult matchesGolden(const screen::Screen& screen, const std::string& name);

}  // namespace testing_support
