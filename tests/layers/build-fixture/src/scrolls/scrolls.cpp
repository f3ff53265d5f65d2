/*
 * Derives its depth from the console and a constant in the compiler's link header.
 */
#include "scrolls/scrolls.h"

#include "compiler/link_file.h"
#include "console/console.h"

namespace scrolls {
// With linkRecordSize at 4, this adds 4 - 3 = 1; changing that size shifts the depth.
int depth() { return console::depth() + compiler::linkRecordSize - 3; }
}  // namespace scrolls
