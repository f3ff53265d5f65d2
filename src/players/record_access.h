// The Player Editor's reads and writes of the current record while the door game runs: a
// record that a game node holds is waited for (the message line says so), and what came of
// it is told on the message line (console/drawing.h) in the editor's words.
#pragma once

#include <string>

#include "common/records/record_file.h"
#include "console/drawing.h"
#include "players/player_editor.h"

namespace players {

// Reads record playerNumber into the current record. False when a game node held it for
// the whole wait: then the message is shown on the screen as it stands, with ErrorBeep and
// a pause, and nothing changed.
bool readCurrentRecord(const PlayerEditor& ed);

// Writes the current record as playerNumber (see writePlayerRecord). The outcome, and in
// `message` what to show once the screen is drawn again: the reason nothing was written
// (ErrorBeep sounded already), the number an added record really got where records were
// added meanwhile, or, once in a run, that the file system takes no locks.
common::WriteOutcome writeCurrentRecord(const PlayerEditor& ed, console::Message& message);

}  // namespace players
