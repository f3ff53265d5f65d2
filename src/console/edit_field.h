// The fixed-width, overtype-only line input field, and the key reading under it.
#pragma once

#include <string>

#include "console/console.h"

namespace console {

// The code of the first character of the pending key, 0 when none waits. An extended key
// starts with code 0, so it too yields 0 and is lost.
int readKeyCode(Console& c);

// Edits `text` in place, its length at the call being the field's width: typing starts at
// the first position and overwrites, Backspace steps back, Enter ends. Returns the text
// without its trailing blanks. The caller sets the colours and puts the cursor on the
// field's first cell.
std::string editField(Console& c, std::string& text);

}  // namespace console
