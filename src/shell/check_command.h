// The check command: what the operator should look at in the game folder, found without
// writing anything. The rooms as compile would draw and scan them now, the link file and
// report against what compile would write, and the record files' sizes.
#pragma once

#include <string>
#include <vector>

#include "common/finding.h"
#include "console/console.h"

namespace shell {

// Every finding for the current directory, in this order: the rooms 000.ans to 100.ans,
// linkscrl.dat, report.lst, clue.dat and the scrolls it lacks clues for, player.dat.
// Only the screen of `c` is used (drawing the rooms).
std::vector<common::Finding> checkGame(console::Console& c);

// A data file that is there but cannot be read (a directory, a pipe, no permission) is a
// finding (file-unreadable), and the check goes on with the others.
//
// Runs the command; `format` is "text" (or empty) or "json". Returns 0 when nothing but
// notes was found, 3 otherwise.
int runCheckCommand(const std::string& format);

}  // namespace shell
