// The Player Editor: the list of players with its menu bar, and the Show, Add, Edit and
// Delete commands on the record screen.
#pragma once

#include <string>

namespace shell {
struct Context;
}

namespace players {

struct PlayerRecord;
struct FieldRow;

// Entered from the main menu; returns to it when the operator quits the tool.
void runPlayerEditor(shell::Context& ctx);

// Appends a record with the new-player values, shows it and lets the operator edit it.
void addPlayer(shell::Context& ctx);

// The letter-and-value loop on the record screen: every change is written at once, and
// the record is written once more when the editing ends.
void editPlayerFields(shell::Context& ctx);

// The field's new value from the typed text `value` (not empty).
void setPlayerField(PlayerRecord& record, const FieldRow& field, const std::string& value, const std::string& today);

}  // namespace players
