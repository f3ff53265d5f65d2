#pragma once

namespace shell {
struct Context;
}

namespace players {

// Entered from the main menu; returns to it when the operator quits the tool.
void runPlayerEditor(shell::Context& ctx);

}  // namespace players
