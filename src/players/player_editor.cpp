// Placeholder until the tool lands: choosing it returns to the main menu.
#include "players/player_editor.h"

#include "shell/context.h"

namespace players {

void runPlayerEditor(shell::Context&) {}

}  // namespace players
