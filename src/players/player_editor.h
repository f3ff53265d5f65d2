// The Player Editor: the list of players with its menu bar, and the Show, Add, Edit and
// Delete commands on the record screen.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "players/player_record.h"

namespace players {

// What the editor works on, all of it owned by the caller (the shell's context).
struct PlayerEditor {
  console::Console& console;      // the screen and keyboard
  PlayerState& state;             // the current record and the counts
  const std::string& fileName;    // the player file, "player.dat"
  int16_t& menuChoice;            // where every menu's result goes
};

// Entered from the main menu; returns to it when the operator quits the tool.
void runPlayerEditor(const PlayerEditor& ed);

// Appends a record with the new-player values, shows it and lets the operator edit it.
void addPlayer(const PlayerEditor& ed);

// The letter-and-value loop on the record screen: every change is written at once, and
// the record is written once more when the editing ends.
void editPlayerFields(const PlayerEditor& ed);

}  // namespace players
