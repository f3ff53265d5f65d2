#pragma once

namespace shell {
struct Context;
}

namespace scrolls {

// Entered from the main menu; returns to it when the operator quits the tool.
void runScrollEditor(shell::Context& ctx);

}  // namespace scrolls
