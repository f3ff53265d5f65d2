// For the console's own files: the one hook that writes give the console's end.
#pragma once

namespace console {

struct Console;

// After each write into the screen: the terminal end sends the screen when its oldest
// change not yet sent is 50 ms old, so long output stays visible; the others do nothing.
void afterWrite(Console& c);

}  // namespace console
