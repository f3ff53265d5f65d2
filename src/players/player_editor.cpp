// The Player Editor's loop and commands. Every file access goes through player_file.h,
// which opens and closes player.dat around each operation, so nothing is open while the
// operator is being asked something; record_access.h waits for a record that a game node
// holds and says on the message line what came of it.
#include "players/player_editor.h"

#include <cstdint>

#include "common/text/numbers.h"
#include "common/records/record_count.h"
#include "common/text/text.h"
#include "console/drawing.h"
#include "console/frame.h"
#include "console/menu_bar.h"
#include "console/read_line.h"
#include "players/player_file.h"
#include "players/player_screens.h"
#include "players/record_access.h"

namespace players {

namespace {

enum Command { Show = 1, Add = 2, Edit = 3, Delete = 4, Quit = 5 };


void showCommand(const PlayerEditor& ed) {
  console::Console& c = ed.console;
  if (!askPlayerNumber(ed, "Show which record # <", 25, 11) || !readCurrentRecord(ed)) return;
  showPlayerRecord(ed, false);
  console::writeLine(c, "");
  console::setColour(c, 14);
  console::writeText(c, "Hit <");
  console::setColour(c, 13);
  console::writeText(c, "Return");
  console::setColour(c, 14);
  console::writeText(c, "> to Continue");
  console::readLine(c, "", true);
}

void editCommand(const PlayerEditor& ed) {
  if (!askPlayerNumber(ed, "EDIT which record # <", 25, 10) || !readCurrentRecord(ed)) return;
  showPlayerRecord(ed, false);
  editPlayerFields(ed);
}

void deleteCommand(const PlayerEditor& ed) {
  console::Console& c = ed.console;
  if (!askPlayerNumber(ed, "DELETE which record # <", 23, 12) || !readCurrentRecord(ed)) return;
  showPlayerRecord(ed, true);
  console::moveCursor(c, 22, 1);
  const struct {
    int colour;
    const char* text;
  } question[] = {{15, "Delete this Record  <"}, {10, "y"}, {15, "/"}, {12, "N"}, {15, ">"}};
  for (const auto& piece : question) {
    console::setColour(c, piece.colour);
    console::writeText(c, piece.text);
  }
  if (common::upperCase(console::readLine(c, "", true)) != "Y") return;
  markPlayerDeleted(ed.state.record);
  console::Message message;
  // Not written: the record stays as the file holds it, and the screen says why.
  if (writeCurrentRecord(ed, message) != common::WriteOutcome::Written && ed.state.original) {
    ed.state.record = *ed.state.original;
  }
  showPlayerRecord(ed, true);
  console::showMessage(ed.console, message);
  console::pause(c, 2);
}

// The field's new value from the typed text `value` (not empty); false, with the record
// unchanged, for a date of last call that the door game could not read as a date.
bool setPlayerField(PlayerRecord& record, const FieldRow& field, const std::string& value, const std::string& today) {
  switch (field.kind) {
    case FieldKind::Name:
      record.*field.text = common::fixedText(common::upperCase(value.substr(0, playerNameWidth)), playerNameWidth);
      break;
    case FieldKind::Date:
      // Any other length stands for today; 10 characters must be the file's form of a date.
      if (value.size() != playerDateWidth) {
        record.*field.text = common::fixedText(today, playerDateWidth);
      } else if (isLastCalledDate(value)) {
        record.*field.text = value;
      } else {
        return false;
      }
      break;
    case FieldKind::Coordinates:
      record.*field.text = common::fixedText(value, playerCoordinatesWidth);
      break;
    case FieldKind::Small:
      record.*field.small = common::roundToInt16(common::numberValue(value));
      break;
    case FieldKind::Wide:
      record.*field.wide = common::roundToInt32(common::numberValue(value));
      break;
  }
  return true;
}

}  // namespace

void editPlayerFields(const PlayerEditor& ed) {
  console::Console& c = ed.console;
  for (;;) {
    console::moveCursor(c, 23, 1);
    console::setColour(c, 14);
    const std::string answer = console::readLine(c, "Enter Letter to edit  <CR=end>", true);
    // The end writes the record once more. A write that a game node keeps out leaves the
    // operator on the record, the edit still on the screen, to try again.
    const bool end = answer.empty() || answer == "X" || answer == "x";
    if (!end) {
      const int letter = static_cast<uint8_t>(common::upperCase(answer)[0]);
      // The start-up flag overrideFlag is the place to narrow the editable fields; no
      // narrower set is defined, so all fifteen letters are open either way.
      if (letter < 'A' || letter > 'O') continue;
      const FieldRow& field = playerFieldRows[static_cast<size_t>(letter - 'A')];
      console::moveCursor(c, letter - 'A' + 5, 16);
      console::setColour(c, 10);
      const std::string value = console::readLine(c, "", true);
      if (value.empty()) continue;
      if (!setPlayerField(ed.state.record, field, value, console::todayDate(c))) {
        // Refused: the typed text goes from the screen, the field shows what it holds, and
        // nothing is written for this entry.
        showPlayerRecord(ed, false);
        console::ErrorBeep(c);
        continue;
      }
      // From here to the end of this editing the file gets the date the screen shows.
      if (field.kind == FieldKind::Date) ed.state.keepLastCalled = true;
    }
    console::Message message;
    const common::WriteOutcome outcome = writeCurrentRecord(ed, message);
    const bool done = end && outcome == common::WriteOutcome::Written;
    if (done && message.text.empty()) break;
    showPlayerRecord(ed, false);
    console::showMessage(ed.console, message);
    // Deleted on the disk meanwhile: the record is not brought back, and this edit ends.
    if (done || outcome == common::WriteOutcome::Deleted) {
      console::pause(c, 2);
      break;
    }
  }
  ed.state.keepLastCalled = false;
}

void addPlayer(const PlayerEditor& ed) {
  PlayerState& state = ed.state;
  if (state.playerCount == common::maxRecordCount) {
    // Record numbers are 16-bit: a full file takes no more players, and a file counted
    // as full may hold records beyond 32767 that an append would overwrite.
    console::ErrorBeep(ed.console);
    return;
  }
  state.playerNumber = static_cast<int16_t>(state.playerCount + 1);
  state.newPlayerPending = true;
  console::Message message;
  if (writeCurrentRecord(ed, message) != common::WriteOutcome::Written) {
    // Nothing added: the list stays as it was, and the message stands over it a moment.
    state.newPlayerPending = false;
    console::showMessage(ed.console, message);
    console::pause(ed.console, 2);
    return;
  }
  // The record as the file now holds it, under the number it really got.
  if (!readCurrentRecord(ed)) return;
  showPlayerRecord(ed, false);
  console::showMessage(ed.console, message);
  editPlayerFields(ed);
}

void runPlayerEditor(const PlayerEditor& ed) {
  console::Console& c = ed.console;
  for (;;) {
    showPlayerList(ed);
    console::fillBlock(ed.console, 21, 19, 23, 61, 8, 0, 176);
    ed.menuChoice = console::MenuBar(c, 20, 20, 11, 12, 5, "Show Add Edit Delete Quit");
    console::setColour(c, 7, 0);
    switch (ed.menuChoice) {
      case Show: showCommand(ed); break;
      case Add: addPlayer(ed); break;
      case Edit: editCommand(ed); break;
      case Delete: deleteCommand(ed); break;
      default: return;  // Quit: the file is already closed
    }
  }
}

}  // namespace players
