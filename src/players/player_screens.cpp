// The list screen, the record screen and the record-number prompt of the player editor.
#include "players/player_screens.h"

#include "common/text/numbers.h"
#include "common/text/text.h"
#include "console/edit_field.h"
#include "players/player_file.h"

namespace players {

using R = PlayerRecord;

// Text labels are one character longer than number labels: a number's print form starts
// with its sign position, so both kinds of value begin their characters in column 18.
const std::array<FieldRow, 15> playerFieldRows = {{
    {'A', "      Player:  ", FieldKind::Name, &R::playerName, nullptr, nullptr},
    {'B', "       Alias:  ", FieldKind::Name, &R::alias, nullptr, nullptr},
    {'C', " Last called:  ", FieldKind::Date, &R::lastCalled, nullptr, nullptr},
    {'D', "        Gold: ", FieldKind::Wide, nullptr, nullptr, &R::gold},
    {'E', "   Last Room: ", FieldKind::Small, nullptr, &R::lastRoom, nullptr},
    {'F', "       Level: ", FieldKind::Small, nullptr, &R::level, nullptr},
    {'G', " Coordinates:  ", FieldKind::Coordinates, &R::coordinates, nullptr, nullptr},
    {'H', " Hand Weapon: ", FieldKind::Small, nullptr, &R::handWeapon, nullptr},
    {'I', "Range Weapon: ", FieldKind::Small, nullptr, &R::rangeWeapon, nullptr},
    {'J', "       Armor: ", FieldKind::Small, nullptr, &R::armor, nullptr},
    {'K', "     #  Keys: ", FieldKind::Small, nullptr, &R::keys, nullptr},
    {'L', "  Experience: ", FieldKind::Wide, nullptr, nullptr, &R::experience},
    {'M', "      Health: ", FieldKind::Small, nullptr, &R::health, nullptr},
    {'N', " Projectiles: ", FieldKind::Small, nullptr, &R::projectiles, nullptr},
    {'O', "       Speed: ", FieldKind::Small, nullptr, &R::speed, nullptr},
}};

namespace {

const char* const listTitle = "VORLANE vr 3.0 - Player Editor!";
const char* const deleteBanner = "-== DELETING RECORDS ==-";
constexpr int firstFieldRow = 5;

// The record number right-aligned in three columns; the column is no wider, so from
// 1000 on only the last three digits show and the names stay in line.
std::string listNumber(int n) { return common::lastCharacters("   " + std::to_string(n), 3) + "-"; }

// The field's kind picks which of the row's three member pointers is followed. The other two are
// null in playerFieldRows, so a row whose kind and pointer disagree would follow a null pointer.
void writeFieldRow(console::Console& c, const PlayerRecord& record, const FieldRow& field, int row) {
  console::moveCursor(c, row, 1);
  console::setColour(c, letterColour);
  console::writeText(c, std::string(1, field.letter) + ")");
  console::setColour(c, labelColour);
  console::writeText(c, field.label);
  switch (field.kind) {
    case FieldKind::Name:
    case FieldKind::Date:
    case FieldKind::Coordinates: {
      const std::string& value = record.*field.text;
      // Alias is a Name too, so the member itself is compared, not the kind; only the player's
      // name gets the name colours.
      if (field.text == &R::playerName) {
        // A name that contains DELETED blinks, wherever in the name the word stands.
        console::setColour(c, value.find("DELETED") != std::string::npos ? deletedNameColour : nameColour);
      } else {
        console::setColour(c, valueColour);
      }
      console::writeGlyphsLine(c, value);  // stored bytes: shown, never obeyed
      break;
    }
    case FieldKind::Small:
      console::setColour(c, valueColour);
      console::writeNumberLine(c, record.*field.small);
      break;
    case FieldKind::Wide:
      console::setColour(c, valueColour);
      console::writeNumberLine(c, record.*field.wide);
      break;
  }
}

}  // namespace

// Reads the names from the file on each call, which also brings playerCount up to date. A prompt
// shown after it therefore checks against the present number of records.
void showPlayerList(const PlayerEditor& ed) {
  console::Console& c = ed.console;
  console::clearScreen(c);
  console::setColour(c, 9);
  console::moveCursor(c, 1, 23);
  console::writeLine(c, listTitle);
  console::setColour(c, 5);
  // Title on row 1, rule on row 2 and a blank row 3 put the first name on row 4.
  console::writeLine(c, std::string(78, static_cast<char>(196)));
  console::writeLine(c, "");
  const std::vector<std::string> names = readPlayerNames(ed.state, ed.fileName);
  for (size_t i = 0; i < names.size(); ++i) {
    console::setColour(c, 10);
    // The place in the list stands for the record number, so the names must come one per record,
    // in file order and without gaps.
    console::writeText(c, listNumber(static_cast<int>(i) + 1));
    console::setColour(c, 14);
    console::writeGlyphsLine(c, names[i].substr(0, 20));
  }
}

// Draws what ed.state already holds and reads nothing from the file, so the caller must have
// loaded the record that playerNumber names.
void showPlayerRecord(const PlayerEditor& ed, bool deleteMode) {
  console::Console& c = ed.console;
  const PlayerState& state = ed.state;
  console::clearScreen(c);
  console::moveCursor(c, 2, 1);
  console::setColour(c, 10);
  console::writeText(c, " Playerfile: ");
  console::setColour(c, 15);
  console::writeText(c, common::upperCase(ed.fileName));
  console::setColour(c, 10);
  console::writeText(c, "      # of records:");
  console::setColour(c, 15);
  console::writeNumber(c, state.playerCount);
  console::setColour(c, 10);
  console::writeText(c, "   Record #:");
  console::setColour(c, 15);
  console::writeNumberLine(c, state.playerNumber);
  console::writeLine(c, std::string(75, static_cast<char>(196)));
  if (deleteMode) {
    // The rule was just written across row 3; the 24-character banner replaces its columns 25 to
    // 48, so it has to come after.
    console::moveCursor(c, 3, 25);
    console::setColour(c, bannerColour);
    console::writeLine(c, deleteBanner);
  }
  for (size_t i = 0; i < playerFieldRows.size(); ++i) {
    writeFieldRow(c, state.record, playerFieldRows[i], firstFieldRow + static_cast<int>(i));
  }
}

// Changes the state only when the number is in range; a refused entry leaves playerNumber as it
// was. Row 18 is also field N's row on the record screen, so a prompt shown over that screen
// covers it.
bool askPlayerNumber(const PlayerEditor& ed, const std::string& prompt, int column, int rangeColour) {
  console::Console& c = ed.console;
  console::moveCursor(c, 18, column);
  console::setColour(c, 15, 0);
  console::writeText(c, prompt);
  console::setColour(c, rangeColour);
  console::writeText(c, "1-" + std::to_string(ed.state.playerCount));
  console::setColour(c, 15);
  console::writeText(c, ">");
  std::string entry(2, ' ');
  console::setColour(c, 15, 1);
  // The entry stands in a fixed column, so prompt and range together have to end before column 52,
  // or the blanks overwrite their tail.
  console::moveCursor(c, 18, 52);
  console::writeLine(c, entry);
  // writeLine has left the entry's row, so the cursor goes back to its first character before
  // editing.
  console::moveCursor(c, 18, 52);
  const std::string typed = console::editField(c, entry);
  console::setColour(c, 7, 0);
  const int16_t number = common::roundToInt16(common::numberValue(typed));
  // Rounding came first, so the number tested is the number stored. With no players, a playerCount
  // of 0 refuses every number.
  if (number < 1 || number > ed.state.playerCount) return false;
  ed.state.playerNumber = number;
  return true;
}

}  // namespace players
