// Placeholder until the tool lands: choosing it returns to the main menu.
#include "compiler/scroll_compiler.h"

#include "shell/context.h"

namespace compiler {

void runScrollCompiler(shell::Context&) {}

}  // namespace compiler
