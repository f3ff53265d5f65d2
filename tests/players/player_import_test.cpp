// The players command's pure parts: the fields by name, the three printed forms, the rows
// of an import and the plan made of them against the records as read.
#include "players/player_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "players/player_fields.h"
#include "players/player_file.h"
#include "players/player_fixture.h"
#include "players/player_rows.h"
#include "players/player_table.h"

namespace {

using namespace player_fixture;
using players::PlayerRecord;

// Three records: the fixture's player (level 9, above its cap), one whose name holds a
// comma, quotes and code page 437 letters, and a deleted one.
std::vector<PlayerRecord> threeRecords() {
  std::string second = sampleRecord("Smith, \"J\" \x81\x94");
  // An empty text is padded to 30 blanks, so this overwrites the fixture's alias and leaves the
  // player without one.
  putText(second, 30, "", 30);
  // A record counts as deleted through its texts: name and alias both carry the mark, and there is
  // no separate flag.
  std::string third = sampleRecord("**DELETED**");
  putText(third, 30, "**DELETED**", 30);
  return {players::decodePlayerRecord(sampleRecord()), players::decodePlayerRecord(second),
          players::decodePlayerRecord(third)};
}

// The records as player.dat holds them, for a plan to be made against.
common::RecordListing listing(const std::vector<PlayerRecord>& records) {
  common::RecordListing file;
  // Encoding does not cap, so the first player's level 9 is in these bytes as it would be in a
  // file from elsewhere.
  for (const PlayerRecord& record : records) file.bytes += players::encodePlayerRecord(record);
  file.length = static_cast<long long>(file.bytes.size());
  file.shape.count = static_cast<int>(records.size());
  return file;
}

// Pads with blanks to the width, or cuts to it, to match the way record texts are held.
std::string fixed(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Joins the plan's faults as line number and message, one a row, so that one comparison checks
// their wording, number and order. An empty result means the plan has no faults.
std::string errorsOf(const players::ImportPlan& plan) {
  std::string text;
  for (const common::LineFault& error : plan.errors) text += std::to_string(error.line) + ": " + error.message + "\n";
  return text;
}

// Sets one field by name in an empty record, encodes it and looks for the value at the field's
// offset. Each number differs from the others, so two swapped fields would show. Values such as
// 301 for armor lie above the caps, which neither setting nor encoding applies.
TEST(PlayerFields, EachNameIsTheFieldAtItsPlaceInTheRecord) {
  const struct {
    const char* name;
    const char* value;
    size_t offset;
  } cases[] = {
      {"playerName", "NAME", 0}, {"alias", "ALIAS", 30},    {"lastCalled", "01-02-2003", 60}, {"armor", "301", 70},
      {"handWeapon", "302", 72}, {"rangeWeapon", "303", 74}, {"speed", "304", 76},           {"gold", "305", 78},
      {"experience", "306", 82}, {"keys", "307", 86},       {"level", "308", 88},            {"projectiles", "309", 90},
      {"health", "310", 92},     {"lastRoom", "311", 94},   {"coordinates", "0102", 96},
  };
  for (const auto& c : cases) {
    const int field = players::playerFieldIndex(c.name);
    ASSERT_GE(field, 0) << c.name;
    PlayerRecord record = players::decodePlayerRecord(players::emptyRecordBytes());
    std::string error;
    ASSERT_TRUE(players::setPlayerFieldText(record, field, c.value, error)) << c.name << ": " << error;
    const std::string bytes = players::encodePlayerRecord(record);
    if (players::isNumberField(field)) {
      // Offsets 78 and 82 are gold and experience, stored as singles; the other numbers are
      // 16-bit. A double holds both kinds exactly.
      const double stored = c.offset == 78 || c.offset == 82 ? singleAt(bytes, c.offset) : int16At(bytes, c.offset);
      EXPECT_EQ(stored, std::stoi(c.value)) << c.name;
    } else {
      // Compares only the length of the value, since padding follows it in the record.
      EXPECT_EQ(bytes.substr(c.offset, std::string(c.value).size()), c.value) << c.name;
    }
    EXPECT_EQ(players::playerFieldText(record, field), c.value) << c.name;
  }
  // Field names are matched with their letter case.
  EXPECT_EQ(players::playerFieldIndex("Gold"), -1);
}

TEST(PlayerTable, ThreeFormsOfTheSameRecords) {
  const std::vector<PlayerRecord> records = threeRecords();
  // In CSV a cell with a comma or quotes is quoted, its inner quotes doubled, and rows end in CR
  // LF. The code page 437 letters come out as UTF-8, the padding is gone, and the deleted column
  // is worked out from the mark. Level prints as 9: listing does not cap.
  EXPECT_EQ(players::playersCsv(records),
            "number,deleted,playerName,alias,lastCalled,gold,lastRoom,level,coordinates,handWeapon,rangeWeapon,armor,"
            "keys,experience,health,projectiles,speed\r\n"
            "1,false,Gandor the Grey,Wanderer,03-14-1995,12345,42,9,1204,12,3,7,2,67890,-5,40,11\r\n"
            "2,false,\"Smith, \"\"J\"\" \xC3\xBC\xC3\xB6\",,03-14-1995,12345,42,9,1204,12,3,7,2,67890,-5,40,11\r\n"
            "3,true,**DELETED**,**DELETED**,03-14-1995,12345,42,9,1204,12,3,7,2,67890,-5,40,11\r\n");
  // The number is the place in the list passed, so the second record listed alone is number 1.
  // Numbers are JSON numbers, and the empty alias is an empty text.
  EXPECT_EQ(players::playersJsonLines({records[1]}),
            "{\"number\":1,\"deleted\":false,\"playerName\":\"Smith, \\\"J\\\" \xC3\xBC\xC3\xB6\",\"alias\":\"\","
            "\"lastCalled\":\"03-14-1995\",\"gold\":12345,\"lastRoom\":42,\"level\":9,\"coordinates\":\"1204\","
            "\"handWeapon\":12,\"rangeWeapon\":3,\"armor\":7,\"keys\":2,\"experience\":67890,\"health\":-5,"
            "\"projectiles\":40,\"speed\":11}\n");
  // Each column is as wide as its widest cell or heading, with numbers to the right and texts to
  // the left. The width is counted in characters: the two-byte UTF-8 letters of record 2 do not
  // shift the columns after them.
  EXPECT_EQ(players::playersText(records),
            "number  deleted  playerName       alias        lastCalled  gold   lastRoom  level  coordinates  handWeapon  "
            "rangeWeapon  armor  keys  experience  health  projectiles  speed\n"
            "     1  false    Gandor the Grey  Wanderer     03-14-1995  12345        42      9  1204                 12  "
            "          3      7     2       67890      -5           40     11\n"
            "     2  false    Smith, \"J\" \xC3\xBC\xC3\xB6                 03-14-1995  12345        42      9  1204        "
            "         12            3      7     2       67890      -5           40     11\n"
            "     3  true     **DELETED**      **DELETED**  03-14-1995  12345        42      9  1204                 12  "
            "          3      7     2       67890      -5           40     11\n");
}

// A listing fed back in must plan nothing, which needs the letters converted back from UTF-8, the
// quoting undone, padding ignored when texts are compared, and a deleted column accepted where it
// agrees with the record.
TEST(PlayerImport, EveryListedFormReadsBackAsNoChange) {
  const std::vector<PlayerRecord> records = threeRecords();
  for (const std::string& text : {players::playersCsv(records), players::playersJsonLines(records)}) {
    const players::ImportPlan plan = players::planPlayerImport(players::readPlayerRows(text), listing(records));
    EXPECT_EQ(errorsOf(plan), "") << text;
    EXPECT_TRUE(plan.changes.empty()) << text;
    EXPECT_EQ(plan.unchanged, 3);
  }
}

TEST(PlayerImport, BadRowsAreEachReportedWithTheirLine) {
  const std::vector<PlayerRecord> records = threeRecords();
  const struct {
    const char* text;
    const char* errors;
  } cases[] = {
      {"number,gld\n1,5\n", "1: unknown field 'gld'\n"},
      {"number,gold\n1,abc\n2,5\n", "2: gold: 'abc' is not a whole number\n"},
      {"number,level,gold\n1,40000,2.5\n",
       "2: level: 40000 is out of range (-32768 to 32767)\n2: gold: '2.5' is not a whole number\n"},
      {"number,playerName\n1,ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE\n", "2: playerName: 31 characters, at most 30\n"},
      {"number,coordinates\n1,12345\n", "2: coordinates: 5 characters, at most 4\n"},
      {"number,gold\n999,5\n0,5\nx,5\n",
       "2: record 999 does not exist: player.dat holds 3 records\n3: number: 0 is no record number; they start at 1\n"
       "4: number: 'x' is not a record number\n"},
      {"number,gold\n2,5\n2,6\n", "3: record 2 a second time: line 2 changes it already\n"},
      {"number,gold,playerName\n1,5,\"Gandalf\n2,6,x\n",
       "2: a quoted cell that never ends: its closing double quote is missing\n"},
      {"number,gold\n1,5,6\n", "2: 3 cells where the header has 2\n"},
      {"number,gold,gold\n", "1: the column 'gold' a second time\n"},
      {"number,playerName\n1,\xE2\x82\xAC\n", "2: playerName: '\xE2\x82\xAC' (U+20AC) is not a code page 437 character\n"},
      {"number,lastCalled\n1,13-01-2020\n", "2: lastCalled: '13-01-2020' is not a date in the form mm-dd-yyyy\n"},
      {"number,deleted\n1,true\n3,false\n2,maybe\n",
       "2: deleted: record 1 is not deleted; deleting and undeleting are done in the Player Editor\n"
       "3: deleted: record 3 is deleted; deleting and undeleting are done in the Player Editor\n"
       "4: deleted: 'maybe' is neither true nor false\n"},
      {"number,playerName,alias\n3,Back Again,\n1,**deleted**,**Deleted**\n2,**DELETED**,\n",
       "2: playerName: record 3 is deleted; its name and alias keep the deleted mark\n"
       "3: playerName, alias: the deleted mark is set by the Player Editor's Delete\n"},
      {"{\"number\":1,\"gld\":5}\n{\"number\":2,\"gold\":\"abc\"}\n{\"number\":2,\"playerName\":5}\n",
       "1: unknown field 'gld'\n2: gold: a number expected (a JSON number, not a text)\n3: playerName: a text expected\n"
       "3: record 2 a second time: line 2 changes it already\n"},
      {"{\"number\":1,\"gold\":5}\n{\"number\":1,\"gold\":[5]}\n{\"gold\":5,}\n[1]\n",
       "2: gold: a number expected\n2: record 1 a second time: line 1 changes it already\n"
       "3: a member name in double quotes expected at column 11\n4: a JSON object expected, one record a line\n"},
  };
  for (const auto& c : cases) {
    // A third argument is not given, so rows are planned under the default rule for duplicate
    // names.
    const players::ImportPlan plan = players::planPlayerImport(players::readPlayerRows(c.text), listing(records));
    EXPECT_EQ(errorsOf(plan), c.errors) << c.text;
  }
}

TEST(PlayerImport, OnlyTheFieldsARowGivesAndChangesAreChanged) {
  const std::vector<PlayerRecord> records = threeRecords();
  // An empty CSV cell means the field is not given. Row 1 therefore leaves level and date alone,
  // and its alias, equal to the stored one, is no change even though new texts are upper-cased.
  const players::ImportPlan plan = players::planPlayerImport(
      players::readPlayerRows("number,gold,alias,level,playerName,lastCalled\n"
                              "1,5000,Wanderer,,gandor the grey,\n"  // the name typed in lower case
                              "2,12345,,9,,\n"                       // equal: nothing
                              "3,,,,,01-02-2003\n"),                 // a deleted record's numbers and date may change
      listing(records));
  ASSERT_EQ(errorsOf(plan), "");
  ASSERT_EQ(plan.changes.size(), 2u);
  // The row for record 2 gives gold 12345 and level 9, which it has already, so it makes no change
  // and is only counted.
  EXPECT_EQ(plan.unchanged, 1);
  const players::PlayerChange& first = plan.changes[0];
  EXPECT_EQ(first.number, 1);
  // The set names just the fields that differ. The date is not among them, although a write will
  // set it.
  EXPECT_EQ(first.changed, players::FieldSet().set(players::playerFieldIndex("gold")).set(players::playerNameField));
  // The change holds no record of its own: its values lie in the plan's shared string and are laid
  // over the record passed in.
  EXPECT_EQ(players::withPlayerValues(records[0], plan.values, first).playerName, fixed("GANDOR THE GREY", 30)) << "names upper-cased as the editor types them";

  // Written: the caps of the fields written (level 9 is no field the row changes, so it
  // stays), today's date unless the row gives one.
  const PlayerRecord written = players::recordAsWritten(records[0], first, plan.values, "12-22-2026");
  EXPECT_EQ(written.gold, 5000);
  EXPECT_EQ(written.level, 9);
  EXPECT_EQ(written.lastCalled, "12-22-2026");
  EXPECT_EQ(written.alias, records[0].alias);
  // Record 3 is the second change, not the third, because the row between produced none. Its row
  // gives a date, which wins over the one passed in.
  EXPECT_EQ(players::recordAsWritten(records[2], plan.changes[1], plan.values, "12-22-2026").lastCalled, "01-02-2003");
}

TEST(PlayerImport, ARowWithoutANumberIsAddedWithTheNewPlayersValuesForWhatItLeavesOut) {
  // A JSON null for the number means the same as leaving it out: the row adds a player.
  const players::ImportPlan plan = players::planPlayerImport(
      players::readPlayerRows("{\"playerName\":\"Newcomer\",\"gold\":900000000}\n{\"number\":null}\n"), listing(threeRecords()));
  ASSERT_EQ(errorsOf(plan), "");
  ASSERT_EQ(plan.changes.size(), 2u);
  // Number 0 marks an addition; real record numbers start at 1.
  EXPECT_EQ(plan.changes[0].number, 0);
  // An added player is built on newPlayerRecord, so fields the row leaves out keep those values.
  // Gold of 900000000 is written as its cap.
  const PlayerRecord added = players::recordAsWritten(players::newPlayerRecord(), plan.changes[0], plan.values, "12-22-2026");
  PlayerRecord expected = players::newPlayerRecord();
  expected.playerName = fixed("NEWCOMER", 30);
  expected.gold = 10000000;  // capped
  expected.lastCalled = "12-22-2026";
  EXPECT_EQ(players::encodePlayerRecord(added), players::encodePlayerRecord(expected));
  EXPECT_EQ(players::recordAsWritten(players::newPlayerRecord(), plan.changes[1], plan.values, "12-22-2026").playerName,
            fixed("ADDED PLAYER", 30));
}

// A row without a number whose name a live record (or a row before) has is left out, so an
// import run twice adds nobody twice; a deleted record's name is free again.
TEST(PlayerImport, AnAddedPlayerWhoseNameIsTakenIsLeftOutUnlessDuplicatesAreAllowed) {
  std::vector<PlayerRecord> records = threeRecords();
  records.push_back(players::decodePlayerRecord(sampleRecord("Old Friend")));
  // The mark overwrites the name, so Old Friend is no longer held by any record.
  players::markPlayerDeleted(records.back());
  const std::string rows = "playerName,gold\ngandor THE grey,1\nNew Two,2\nNEW TWO,3\n,4\n,5\nOld Friend,6\n";
  const players::ImportPlan plan = players::planPlayerImport(players::readPlayerRows(rows), listing(records));
  // Rows left out as duplicates are listed apart and are not faults.
  EXPECT_EQ(errorsOf(plan), "");
  std::string left;
  for (const common::LineFault& row : plan.duplicates) left += std::to_string(row.line) + ": " + row.message + "\n";
  EXPECT_EQ(left,
            "2: a player 'GANDOR THE GREY' is record 1 already\n4: a player 'NEW TWO' is added by line 3 already\n"
            "6: a player 'ADDED PLAYER' is added by line 5 already\n");
  EXPECT_EQ(plan.duplicateCount, 3);
  ASSERT_EQ(plan.changes.size(), 3u);
  EXPECT_EQ(plan.changes[2].line, 7);  // the deleted player's name
  // The last argument allows duplicate names: the same six rows then give six additions.
  const players::ImportPlan allowed = players::planPlayerImport(players::readPlayerRows(rows), listing(records), true);
  EXPECT_EQ(allowed.changes.size(), 6u);
  EXPECT_EQ(allowed.duplicateCount, 0);
}

// For an existing record the text lists only what would change, old value to new, in field order;
// the date appears too, since writing sets it. An added player is shown with all its values and
// the number it would get, here 4 after three records. Row 4 repeats the gold of record 3 and is
// only counted in the last line.
TEST(PlayerImport, DryRunTellsEachChangeFieldByField) {
  const std::vector<PlayerRecord> records = threeRecords();
  const players::ImportPlan plan = players::planPlayerImport(
      players::readPlayerRows("number,gold,alias\n1,5000,\n2,,Smithy\n3,12345,\n,,Newcomer\n"), listing(records));
  EXPECT_EQ(players::describePlayerChanges(plan, listing(records), "12-22-2026"),
            "record 1 (line 2):\n"
            "  lastCalled: \"03-14-1995\" -> \"12-22-2026\"\n"
            "  gold: 12345 -> 5000\n"
            "record 2 (line 3):\n"
            "  alias: \"\" -> \"SMITHY\"\n"
            "  lastCalled: \"03-14-1995\" -> \"12-22-2026\"\n"
            "record 4, added (line 5):\n"
            "  playerName: \"ADDED PLAYER\"\n"
            "  alias: \"NEWCOMER\"\n"
            "  lastCalled: \"12-22-2026\"\n"
            "  gold: 250\n"
            "  lastRoom: 0\n"
            "  level: 1\n"
            "  coordinates: \"0720\"\n"
            "  handWeapon: 1\n"
            "  rangeWeapon: 1\n"
            "  armor: 1\n"
            "  keys: 0\n"
            "  experience: 0\n"
            "  health: 250\n"
            "  projectiles: 25\n"
            "  speed: 5\n"
            "2 records would change, 1 would be added, 1 row changes nothing; nothing written\n");
}

// A planned change keeps only the values it writes, in a few bytes: every byte a name may
// hold and every number come back exactly, and a write of it changes only the bytes of
// the fields it changes (a node's Gold of 1234.5 stays 1234.5 beside a changed alias).
TEST(PlayerImport, APlannedChangeKeepsItsValuesExactlyAndTouchesOnlyItsFieldsBytes) {
  std::string odd = sampleRecord();
  // Bytes run 0, 9, 18 and so on, pass 127 at i = 15 and wrap past 255 at the end (29 * 9 = 261
  // becomes 5).
  for (size_t i = 0; i < 30; ++i) odd[i] = static_cast<char>(i * 9);  // a 0 byte, bytes above 127
  // Decoding rounds this to 1234, so a write that went through the decoded record would lose the
  // half.
  putSingle(odd, 78, 1234.5f);
  PlayerRecord record = players::decodePlayerRecord(odd);
  // The lowest values of both number types, where a sign or width mistake in the packing would
  // show.
  record.experience = -2147483647 - 1;
  record.health = -32768;
  // The string already holds two bytes, so the change's values start at 2 and not at 0. Many
  // changes share one such string, and each must find its own part.
  std::string values = "xy";
  players::PlayerChange change;
  change.changed.set(players::playerNameField).set(players::playerFieldIndex("experience")).set(players::playerFieldIndex("health"));
  // The date is kept because of this flag, without being in the set of changed fields.
  change.givesDate = true;
  change.valuesAt = players::keepPlayerValues(values, record, players::keptFields(change));
  // The 2 bytes already there, name 30, date 10, and 4 for each number, health included although
  // the record stores it in two.
  EXPECT_EQ(values.size(), 2u + 30 + 10 + 4 + 4) << "only the kept fields";
  // Laid over a new player, so a value that was not kept shows as the new player's and not as the
  // record's.
  const PlayerRecord back = players::withPlayerValues(players::newPlayerRecord(), values, change);
  EXPECT_EQ(back.playerName, record.playerName);
  EXPECT_EQ(back.lastCalled, record.lastCalled);
  EXPECT_EQ(back.experience, record.experience);
  EXPECT_EQ(back.health, record.health);
  EXPECT_EQ(back.alias, players::newPlayerRecord().alias) << "a field not kept is the record's";

  common::RecordListing file;
  // The plan is made against the raw bytes, not an encoding of the decoded record, so the half in
  // gold is still present.
  file.bytes = odd;
  file.length = static_cast<long long>(odd.size());
  file.shape.count = 1;
  const players::ImportPlan plan =
      players::planPlayerImport({players::playerRowFromAssignments(1, {"alias=New Alias", "health=20000"})}, file);
  ASSERT_EQ(errorsOf(plan), "");
  ASSERT_EQ(plan.changes.size(), 1u);
  std::vector<players::CapNote> caps;
  // Starts from the old bytes and replaces only the changed fields and the date. The odd name and
  // the single of 1234.5 must come through untouched.
  const std::string written = players::playerBytesAsWritten(odd, plan.changes[0], plan.values, "12-22-2026", 1, caps);
  std::string expected = odd;
  putText(expected, 30, "NEW ALIAS", 30);
  putText(expected, 60, "12-22-2026", 10);
  // 10000 is 0x2710, stored low byte first: 0x10 at offset 92 and 0x27 at 93.
  expected[92] = static_cast<char>(10000 & 0xFF);  // health, through its cap
  expected[93] = static_cast<char>(10000 >> 8);
  EXPECT_EQ(written, expected);
  // Only a field that is written can be capped. Level 9 is above its cap of 4 but is not in the
  // change, so it gets no note and stays 9.
  ASSERT_EQ(caps.size(), 1u);
  EXPECT_EQ(players::capNoteText(caps[0]), "record 1 health 20000 -> 10000, the cap");
}

TEST(PlayerSet, AssignmentsAreARowOfTheirOwn) {
  const std::vector<PlayerRecord> records = threeRecords();
  const players::ImportPlan plan =
      players::planPlayerImport({players::playerRowFromAssignments(1, {"gold=5000", "alias=", "gold=1", "x", "deleted=true", "nope=1"})}, listing(records));
  EXPECT_EQ(errorsOf(plan),
            "0: gold given twice\n0: 'x' is not FIELD=VALUE\n0: deleting and undeleting are done in the Player Editor\n"
            "0: unknown field 'nope'\n");
  // Here an empty value clears the text, while an empty CSV cell leaves the field as it is.
  const players::ImportPlan good = players::planPlayerImport({players::playerRowFromAssignments(1, {"gold=5000", "alias="})}, listing(records));
  ASSERT_EQ(errorsOf(good), "");
  EXPECT_EQ(players::withPlayerValues(records[0], good.values, good.changes.at(0)).alias, std::string(30, ' ')) << "an empty value is an empty text";
}

}  // namespace
