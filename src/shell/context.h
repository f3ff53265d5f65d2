// The program-wide context: alive for the whole run, handed to every tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "players/player_record.h"
#include "scrolls/clue_record.h"

namespace shell {

struct Context {
  console::Console console;                 // screen, keys, clock, terminal
  std::vector<std::string> mainMenuItems;   // the main menu's four items, item 1 first
  int16_t menuChoice = 0;                   // result of the last menu, 0 at start
  std::string playerFileName = "player.dat";  // the player file
  int16_t overrideFlag = 0;                 // 1 when started with the word OVERRIDE
  players::PlayerState players;             // the player file's current record and counts
  scrolls::ClueRecord clue;                 // the scroll editor's current record
  bool cluesToldWithoutLocks = false;       // the scroll editor has said that clue.dat
                                            // takes no locks here
};

}  // namespace shell
