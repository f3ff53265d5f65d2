/*
 * Reports a depth one above the console's, without using the screen layer.
 */
#include "compiler/compiler.h"

#include "console/console.h"

namespace compiler {
int depth() { return console::depth() + 1; }
}  // namespace compiler
