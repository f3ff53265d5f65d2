// The compiler layer of the fixture: one function on the one below it.
#pragma once

namespace compiler {
int depth();
}  // namespace compiler
