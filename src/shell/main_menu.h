// Start-up, the main screen and the main loop.
#pragma once

#include <string>

#include "players/player_editor.h"
#include "scrolls/scroll_editor.h"
#include "shell/context.h"

namespace shell {

// The credit line on the main screen: exactly 40 characters.
extern const char* const creditLine;

// The parts of the context each editor works on.
players::PlayerEditor playerEditor(Context& ctx);
scrolls::ScrollEditor scrollEditor(Context& ctx);

// The program-wide values and the start-up flag from the command line.
void startUp(Context& ctx);

// The main screen up to the menu, without waiting.
void drawMainScreen(Context& ctx);

// The main loop: returns when "Quit and Exit" is chosen.
void runMainLoop(Context& ctx);

}  // namespace shell
