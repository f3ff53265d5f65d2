// The rooms as the check command looks at them: each picture drawn and scanned exactly as
// a compile run would now, the links that run would write, and what the operator should
// look at: a missing or cut picture, sequences the display skipped, marks that the scan
// passes by because of their colour or place, and scrolls that the Scroll Editor's Edit
// would not find where the compiler linked them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/finding.h"
#include "compiler/link_file.h"
#include "console/console.h"

namespace shell {

using compiler::ScrollLink;

// Every room 000.ans to 100.ans in order, its findings appended to `findings`. Returns the
// links a compile run would write now, in its order. Only the screen of `c` is used.
std::vector<ScrollLink> checkRooms(console::Console& c, std::vector<common::Finding>& findings);

// A colour byte in words: "yellow on brown", with ", blinking" when it blinks.
std::string colourName(uint8_t colour);

}  // namespace shell
