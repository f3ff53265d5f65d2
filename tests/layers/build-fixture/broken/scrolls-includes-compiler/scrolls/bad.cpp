// The Scroll Editor may read the compiler's link format and nothing else of the compiler:
// the build must refuse any other header of it.
#include "compiler/compiler.h"

namespace scrolls {
int compilerDepth() { return compiler::depth(); }
}  // namespace scrolls
