// The Player Editor: the list of players with its menu bar, and the Show, Add, Edit and
// Delete commands on the record screen.
#pragma once

namespace shell {
struct Context;
}

namespace players {

// Entered from the main menu; returns to it when the operator quits the tool.
void runPlayerEditor(shell::Context& ctx);

// Appends a record with the new-player values, shows it and lets the operator edit it.
void addPlayer(shell::Context& ctx);

// The letter-and-value loop on the record screen: every change is written at once, and
// the record is written once more when the editing ends.
void editPlayerFields(shell::Context& ctx);

}  // namespace players
