// The Scroll Editor's reads and writes of clue.dat while the door game runs: a clue that a
// game node holds is waited for (the message line says so), and what came of it is told on
// the message line (console/drawing.h).
#pragma once

#include "common/records/record_file.h"
#include "console/drawing.h"
#include "scrolls/clue_file.h"
#include "scrolls/scroll_editor.h"

namespace scrolls {

// Reads clue n into the current clue. False when a game node held it for the whole wait:
// then the message is shown on the screen as it stands, with ErrorBeep and a pause.
bool readCurrentClue(const ScrollEditor& ed, ClueFile& file, int n);

// Clue n read into `clue` for a listing, which says nothing while it waits (what it has
// written so far stays on the screen, the terminal serviced); false when a game node held
// it for the whole wait.
bool readListedClue(console::Console& c, ClueFile& file, int n, ClueRecord& clue);

// Writes the current clue as record n: with `original` (the clue as read) only the lines
// changed since, onto the record as the file holds it now, and the current clue becomes
// that; without, the whole clue, where n past the count appends at the file's true end.
// The outcome, the number written, and in `message` what to show: the reason nothing was
// written (ErrorBeep sounded already), the number an added clue really got where clues
// were added meanwhile, or, once in a run, that the file system takes no locks.
common::WriteOutcome writeCurrentClue(const ScrollEditor& ed, ClueFile& file, int n, const ClueRecord* original,
                                      console::Message& message);

}  // namespace scrolls
