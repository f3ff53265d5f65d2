#pragma once

namespace shell {
struct Context;
}

namespace compiler {

// Entered from the main menu; returns to it when the operator quits the tool.
void runScrollCompiler(shell::Context& ctx);

}  // namespace compiler
