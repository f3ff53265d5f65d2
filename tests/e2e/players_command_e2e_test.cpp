// The players and clues commands as plain processes on copies of the sample game and of a
// game made for the purpose: lists read back unchanged with no write at all (strace), one
// changed field changing exactly its record, bad rows each reported and nothing written,
// --dry-run's account of a change.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/script_run.h"
#include "e2e/tmux_session.h"
#include "players/player_fixture.h"
#include "support/record_locker.h"

namespace {

using e2e::runScript;
using e2e::ScriptRun;
using e2e::straceAvailable;
using e2e::writeFile;

// The program under strace; the leak check of a sanitized build cannot run under ptrace.
const char* const tracedWrites = "ASAN_OPTIONS=detect_leaks=0 strace -f -o trace -e trace=pwrite64,pwritev,pwritev2,openat ";

// Gives the local date as MM-DD-YYYY, the ten characters a record's date of last call is listed
// with; the tests below call it after the run whose output they compare.
std::string today() {
  const std::time_t now = std::time(nullptr);
  // localtime_r fills this local struct rather than a static one shared by the whole process.
  std::tm local{};
  ::localtime_r(&now, &local);
  // Ten characters and the terminator fit; strftime returns 0 and leaves the text unspecified when
  // the buffer is too small.
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

// A game whose players hold what a table must carry through: deleted records, names with
// commas and quotes, code page 437 letters and symbols, the codes 0 and 255, a blank alias,
// a level above its cap, a fractional gold the game wrote.
std::string awkwardGame() {
  using namespace player_fixture;
  // Each call makes a copy of the sample game and replaces its player.dat; the caller removes the
  // folder with removeScratchGame.
  const std::string dir = e2e::copySampleGame("players-awkward");
  std::string records;
  // The comma forces a quoted CSV cell and the inner quotes must be doubled there; in JSON the
  // same quotes need a backslash.
  records += sampleRecord("Smith, John \"Jack\"");
  std::string deleted = sampleRecord("**DELETED**");
  // The alias field, 30 bytes from offset 30, holds the marker as well as the name field.
  putText(deleted, 30, "**DELETED**", 30);
  records += deleted;
  // The literal is split after \x81 because a hex escape takes every hex digit that follows, and
  // the b and e of "ber" are such digits; "\xFF" and "end" are apart for the same reason. The zero
  // byte is added as a char, since a string built from a C literal would stop at it.
  std::string symbols = sampleRecord(std::string("\x81" "ber \x01\xF7\xDB ") + '\0' + "\xFF" + "end");
  putText(symbols, 30, "", 30);
  // Gold lies at offset 78 as a single; 100.5 has an exact binary form, so a listing that rounded
  // it to a whole number would read back as a changed record.
  putSingle(symbols, 78, 100.5f);
  records += symbols;
  records += sampleRecord("  leading blanks");
  // The same deleted record again, so two rows with equal names must each find their own record by
  // number and neither be taken for a duplicate.
  records += deleted;
  writeFile(dir + "/player.dat", records);
  return dir;
}

TEST(PlayersCommandE2E, ListedTablesReadBackWithTheFileUntouchedAndNoWrite) {
  if (!straceAvailable()) GTEST_SKIP() << "strace is not installed";
  // Both folders exist before the first pass, as the braced list is built whole; each is removed
  // at the end of its own pass.
  for (const std::string& dir : {e2e::copySampleGame("players-roundtrip"), awkwardGame()}) {
    const std::string before = e2e::readFileBytes(dir + "/player.dat");
    // The second format runs on the file the first one left, which is sound only because the first
    // import must leave it byte for byte the same.
    for (const char* format : {"csv", "json"}) {
      // The writes a file could get, and every opening of player.dat for writing.
      const ScriptRun run = runScript(dir, std::string("\"$VU\" players list --format=") + format +
                                         " | " + tracedWrites + "\"$VU\" players import -");
      // The status is that of the last command in the pipe, the traced import, as strace passes on
      // the status of the program it runs.
      EXPECT_EQ(run.status, 0) << format << ": " << run.err;
      EXPECT_NE(run.out.find("0 records changed, 0 added"), std::string::npos) << run.out;
      EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), before) << format << " in " << dir;
      const std::string trace = e2e::readFileBytes(dir + "/trace");
      // Checked before the three absences below: an empty trace, or one of the wrong process,
      // would satisfy those without proving anything.
      EXPECT_NE(trace.find("player.dat"), std::string::npos) << "the trace saw the file read: " << trace;
      // The prefix covers pwrite64, pwritev and pwritev2, the three write calls the trace was told
      // to record.
      EXPECT_EQ(trace.find("pwrite"), std::string::npos) << trace;
      // strace prints the flags of each openat by name, so an opening for writing shows here even
      // if no byte was written through it.
      EXPECT_EQ(trace.find("O_RDWR"), std::string::npos) << trace;
      EXPECT_EQ(trace.find("O_WRONLY"), std::string::npos) << trace;
    }
    e2e::removeScratchGame(dir);
  }
}

TEST(PlayersCommandE2E, OneChangedCellChangesExactlyItsRecordAsTheEditorWrites) {
  const std::string dir = e2e::copySampleGame("players-change");
  const std::string before = e2e::readFileBytes(dir + "/player.dat");
  // Six records of 100 bytes; record n starts at (n - 1) * 100, so record 3 is bytes 200 to 299,
  // and the slices below cut the file just there.
  ASSERT_EQ(before.size(), 600u);
  // Record 3's gold over its cap, in the CSV a spreadsheet would save.
  const ScriptRun run = runScript(dir, "\"$VU\" players list --format=csv | sed '4s/,1250075,/,20000000,/' > edited.csv && "
                                 "\"$VU\" players import edited.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "record 3 gold 20000000 -> 10000000, the cap\n1 record changed, 0 added, 5 rows unchanged\n");
  const std::string after = e2e::readFileBytes(dir + "/player.dat");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 200), before.substr(0, 200));
  EXPECT_EQ(after.substr(300), before.substr(300));
  std::string expected = before.substr(200, 100);
  player_fixture::putSingle(expected, 78, 10000000.0f);  // capped; the row's own date of last call kept
  EXPECT_EQ(after.substr(200, 100), expected);
  e2e::removeScratchGame(dir);
}

// An import reads on past a fault to gather the others, and writes only if there were none. Row 3
// with gold 5 is valid by itself and still must not reach the file.
TEST(PlayersCommandE2E, BadRowsAreEachReportedWithTheirLineAndNothingIsWritten) {
  const std::string dir = e2e::copySampleGame("players-bad");
  const std::string before = e2e::readFileBytes(dir + "/player.dat");
  // The third row's name is the alphabet and five letters more, 31 characters against a field of
  // 30. Empty cells bring no fault. The last row opens a quote and the file ends inside it, so
  // this row has to come last or it would swallow those after it.
  writeFile(dir + "/bad.csv",
            "number,gold,playerName,gld\r\n"
            "1,abc,,\r\n"
            "2,,ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE,\r\n"
            "999,5,,\r\n"
            "3,5,,\r\n"
            "3,6,,\r\n"
            "5,7,\"Broken, quote\r\n");
  writeFile(dir + "/bad.json",
            "{\"number\":1,\"gld\":5}\n"
            "{\"number\":1,\"gold\":\"abc\"}\n"
            "{\"number\":2,\"playerName\":\"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE\"}\n"
            "{\"number\":999,\"gold\":5}\n"
            "{\"number\":2,\"gold\":5}\n"
            "{\"number\":4,\"playerName\":\"open}\n");
  const struct {
    const char* script;
    const char* err;
  } cases[] = {
      {"\"$VU\" players import bad.csv",
       "bad.csv:1: unknown field 'gld'\n"
       "bad.csv:2: gold: 'abc' is not a whole number\n"
       "bad.csv:3: playerName: 31 characters, at most 30\n"
       "bad.csv:4: record 999 does not exist: player.dat holds 6 records\n"
       "bad.csv:6: record 3 a second time: line 5 changes it already\n"
       "bad.csv:7: a quoted cell that never ends: its closing double quote is missing\n"
       "vorlane-util: 6 faults in bad.csv; nothing written\n"},
      {"\"$VU\" players import - < bad.json",
       "<stdin>:1: unknown field 'gld'\n"
       "<stdin>:2: gold: a number expected (a JSON number, not a text)\n"
       "<stdin>:2: record 1 a second time: line 1 changes it already\n"
       "<stdin>:3: playerName: 31 characters, at most 30\n"
       "<stdin>:4: record 999 does not exist: player.dat holds 6 records\n"
       "<stdin>:5: record 2 a second time: line 3 changes it already\n"
       "<stdin>:6: a string that never ends at column 32\n"
       "vorlane-util: 7 faults in <stdin>; nothing written\n"},
      {"\"$VU\" players set 3 gold=abc", "vorlane-util: players set: gold: 'abc' is not a whole number\n"},
      {"\"$VU\" players set 7 gold=5", "vorlane-util: players set: record 7 does not exist: player.dat holds 6 records\n"},
  };
  // All the scripts share one folder without a reset between them; the check of player.dat at the
  // end of each pass is what makes that valid for the next.
  for (const auto& c : cases) {
    const ScriptRun run = runScript(dir, c.script);
    // Status 2 stands for input that is wrong in itself, a record number past the end included;
    // status 1 is met further down, for files that cannot be read or written and records in use.
    EXPECT_EQ(run.status, 2) << c.script;
    EXPECT_EQ(run.err, c.err) << c.script;
    EXPECT_EQ(run.out, "") << c.script;
    EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), before) << c.script;
  }
  e2e::removeScratchGame(dir);
}

TEST(PlayersCommandE2E, DryRunTellsATwoRecordChangeAndWritesNothing) {
  const std::string dir = e2e::copySampleGame("players-dry");
  const std::string before = e2e::readFileBytes(dir + "/player.dat");
  // Three kinds of row. Record 2 gives no lastCalled, so the change stamps today's date; record 5
  // gives one, which is kept, while its level 9 is lowered to the cap of 4; record 6 names the
  // gold it already has, so it counts as unchanged and gets no new date.
  writeFile(dir + "/season.json",
            "{\"number\":2,\"gold\":500,\"alias\":\"Brackenridge\"}\n"
            "{\"number\":5,\"level\":9,\"lastCalled\":\"01-01-2027\"}\n"
            "{\"number\":6,\"gold\":790}\n");
  const ScriptRun run = runScript(dir, "\"$VU\" players import --dry-run season.json");
  const std::string date = today();
  EXPECT_EQ(run.status, 0) << run.err;
  // The alias shows in capitals though the row had it in mixed case: the account gives the value
  // as it would be stored, after capitals and caps are applied, not as it was typed.
  EXPECT_EQ(run.out,
            "record 2 (line 1):\n"
            "  alias: \"BRACKEN\" -> \"BRACKENRIDGE\"\n"
            "  lastCalled: \"12-01-2026\" -> \"" + date + "\"\n"
            "  gold: 250 -> 500\n"
            "record 5 (line 2):\n"
            "  lastCalled: \"12-20-2026\" -> \"01-01-2027\"\n"
            "  level: 3 -> 4\n"
            "record 5 level 9 -> 4, the cap\n"
            "2 records would change, 0 would be added, 1 row changes nothing; nothing written\n");
  EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), before);
  e2e::removeScratchGame(dir);
}

TEST(PlayersCommandE2E, SetAndAnAddedRowWriteAsTheEditorDoes) {
  const std::string dir = e2e::copySampleGame("players-set");
  // A negative health is accepted and kept, and the comma in the alias is plain text here, since
  // the arguments of set are not CSV.
  const ScriptRun set = runScript(dir, "\"$VU\" players set 3 gold=5000 health=-5 alias='Quick, Fingers'");
  EXPECT_EQ(set.status, 0) << set.err;
  // The shell's printf turns the octal escapes into the two UTF-8 bytes of a small u with
  // diaeresis. The gold cell is left empty, so the new record gets its starting value of 250
  // rather than 0.
  const ScriptRun add = runScript(dir, "printf 'playerName,gold\\nNewcomer \\303\\274,\\n' | \"$VU\" players import -");
  EXPECT_EQ(add.status, 0) << add.err;
  // The number in brackets is the record the row became: the sample holds six, so the first one
  // added is 7.
  EXPECT_EQ(add.out, "0 records changed, 1 added (7), 0 rows unchanged\n");
  // JSON has no header line, so line n is record n and sed can pick 3 and 7 directly, unlike the
  // CSV listing, where they would be a line lower.
  const ScriptRun list = runScript(dir, "\"$VU\" players --format=json | sed -n '3p;7p'");
  const std::string date = today();
  // Record 3 keeps every field not named in the set except the date. In record 7 the ASCII letters
  // become capitals but the u with diaeresis stays small, and the fields the row did not give hold
  // a new player's starting values.
  EXPECT_EQ(list.out,
            "{\"number\":3,\"deleted\":false,\"playerName\":\"TALLY FENWICK\",\"alias\":\"QUICK, FINGERS\",\"lastCalled\":\"" +
                date +
                "\",\"gold\":5000,\"lastRoom\":88,\"level\":4,\"coordinates\":\"2211\",\"handWeapon\":18,\"rangeWeapon\":20,"
                "\"armor\":15,\"keys\":6,\"experience\":9750000,\"health\":-5,\"projectiles\":500,\"speed\":12}\n"
                "{\"number\":7,\"deleted\":false,\"playerName\":\"NEWCOMER \xC3\xBC\",\"alias\":\"ADDED PLAYER\",\"lastCalled\":\"" +
                date +
                "\",\"gold\":250,\"lastRoom\":0,\"level\":1,\"coordinates\":\"0720\",\"handWeapon\":1,\"rangeWeapon\":1,"
                "\"armor\":1,\"keys\":0,\"experience\":0,\"health\":250,\"projectiles\":25,\"speed\":5}\n");
  e2e::removeScratchGame(dir);
}

TEST(PlayersCommandE2E, UsageErrorsAndRefusedFilesHaveTheirStatuses) {
  const std::string dir = e2e::copySampleGame("players-usage");
  // Misused words and arguments give 2 with a pointer to --help; a file that cannot be read gives
  // 1 with the system's own reason. The chmod script saves the listing's status before it restores
  // the permission, as the shell would otherwise report the status of the second chmod.
  const struct {
    const char* script;
    int status;
    const char* err;
  } cases[] = {
      {"\"$VU\" players frob", 2, "vorlane-util: players: unknown word 'frob' (list, import, set, delete or purge)\nTry 'vorlane-util --help'.\n"},
      {"\"$VU\" players import", 2, "vorlane-util: players: import needs a file (- for standard input)\nTry 'vorlane-util --help'.\n"},
      {"\"$VU\" players import missing.csv", 1, "vorlane-util: missing.csv: No such file or directory\n"},
      {"\"$VU\" players import .", 1, "vorlane-util: .: Is a directory\n"},
      {"\"$VU\" players set three gold=1", 2, "vorlane-util: players: 'three' is not a record number\nTry 'vorlane-util --help'.\n"},
      {"\"$VU\" clues set 1 --line 2", 2, "vorlane-util: clues: each --line K takes one TEXT: 1 --line and 0 texts\nTry 'vorlane-util --help'.\n"},
      {"chmod a-r player.dat && \"$VU\" players list; s=$?; chmod u+r player.dat; exit $s", 1,
       "vorlane-util: player.dat: Permission denied\n"},
  };
  for (const auto& c : cases) {
    // Root is not held by the permission bits, so the listing would succeed and the expected
    // refusal would not come.
    if (::geteuid() == 0 && std::string(c.script).find("chmod") != std::string::npos) continue;  // root reads it anyway
    const ScriptRun run = runScript(dir, c.script);
    EXPECT_EQ(run.status, c.status) << c.script;
    EXPECT_EQ(run.err, c.err) << c.script;
  }
  // A listing or a set in a folder without the file (a wrong -C) says where it looked and
  // leaves it without one; an import that adds creates it, and says so.
  ASSERT_EQ(::mkdir((dir + "/none").c_str(), 0755), 0);
  for (const char* command : {"players --format=csv", "players set 1 gold=5", "clues list", "clues set 1 --line 1 x"}) {
    const ScriptRun missing = runScript(dir, std::string("\"$VU\" -C none ") + command);
    EXPECT_EQ(missing.status, 1) << command;
    // rfind with position 0 can match only at the start, so this asks whether the command begins
    // with "players".
    const std::string file = std::string(command).rfind("players", 0) == 0 ? "player.dat" : "clue.dat";
    EXPECT_EQ(missing.err, "vorlane-util: no " + file + " in none\n") << command;
    EXPECT_EQ(missing.out, "") << command;
  }
  // Checked before the import below, which does create the file: a failed set must not leave an
  // empty player.dat or clue.dat behind.
  EXPECT_NE(::access((dir + "/none/player.dat").c_str(), F_OK), 0);
  EXPECT_NE(::access((dir + "/none/clue.dat").c_str(), F_OK), 0);
  // This run starts inside the folder instead of using -C, so the message names the full path
  // where the ones above said just "none".
  const ScriptRun created = runScript(dir + "/none", "printf 'playerName\\nNew One\\n' | \"$VU\" players import -");
  EXPECT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(created.err, "vorlane-util: no player.dat in " + dir + "/none: created for the rows added\n");
  // Exactly one record: the file starts with the added row, with nothing before or after it.
  EXPECT_EQ(e2e::readFileBytes(dir + "/none/player.dat").size(), 100u);
  e2e::removeScratchGame(dir);
}

// A player.dat cut short by a torn copy: every command that reads it says so once, a write
// to the cut record (or one that would fill it out) is refused with the file unchanged,
// and the whole records are still written.
TEST(PlayersCommandE2E, ARecordCutShortIsSaidAndNeverFilledOut) {
  const std::string dir = e2e::copySampleGame("players-cut");
  // Five whole records and the first 50 bytes of record 6.
  const std::string cut = e2e::readFileBytes(dir + "/player.dat").substr(0, 550);
  writeFile(dir + "/player.dat", cut);
  const std::string warning =
      "vorlane-util: player.dat: 550 bytes are not whole 100-byte records: record 6 is cut short (50 of its 100 bytes)\n";
  const ScriptRun list = runScript(dir, "\"$VU\" players list --format=json");
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.err, warning);
  // The cut record is still listed, as a sixth line, and the run still succeeds; the warning goes
  // to standard error only, so the JSON stays readable by a program.
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 6);
  const struct {
    const char* script;
    const char* err;
  } refused[] = {
      {"\"$VU\" players set 6 gold=1", "vorlane-util: record 6 is cut short in player.dat: not written\n"},
      {"printf 'playerName\\nNew\\n' | \"$VU\" players import -",
       "vorlane-util: player.dat ends in a record it holds only in part: 1 row without a number not added\n"},
  };
  // Adding is refused as well as setting record 6: a new record would have to start at byte 600,
  // and the gap from 550 would first have to be filled with bytes nobody entered.
  for (const auto& c : refused) {
    const ScriptRun run = runScript(dir, c.script);
    EXPECT_EQ(run.status, 1) << c.script;
    EXPECT_EQ(run.err, warning + c.err) << c.script;
    EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), cut) << c.script;
  }
  // Record 5 is the last whole one, bytes 400 to 499, right beside the torn part, so a write that
  // ran too long would show in the comparison of the tail below.
  const ScriptRun whole = runScript(dir, "\"$VU\" players set 5 gold=77");
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.err, warning);
  const std::string after = e2e::readFileBytes(dir + "/player.dat");
  EXPECT_EQ(after.size(), 550u);
  EXPECT_EQ(player_fixture::singleAt(after, 400 + 78), 77.0f);
  EXPECT_EQ(after.substr(500), cut.substr(500));
  e2e::removeScratchGame(dir);
}

// A game node (the record locker) holds record 3 until the program has ended: the write
// waits (here a second, not the 5 s), says so, writes nothing there, and the other rows go on.
TEST(PlayersCommandE2E, ARecordANodeHoldsIsWaitedForThenReportedAndWrittenOnceFree) {
  const std::string dir = e2e::copySampleGame("players-locked");
  const std::string before = e2e::readFileBytes(dir + "/player.dat");
  // The two numbers are the offset and length of the locked range: 200 and 100 are record 3 and
  // nothing else.
  testing_support::LockerProcess node = testing_support::startLocker({"hold", dir + "/player.dat", "200", "100"});
  // The locker is a process of its own; without waiting for its word the set could run before the
  // lock is taken and succeed.
  ASSERT_TRUE(testing_support::waitForLine(node, "locked"));

  const ScriptRun set = runScript(dir, "VORLANE_LOCK_SECONDS=1 \"$VU\" players set 3 gold=5000");
  EXPECT_EQ(set.status, 1);
  EXPECT_EQ(set.err, "vorlane-util: record 3 is in use; waiting\nvorlane-util: record 3 is in use; try again\n");
  EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), before);

  // The assignment stands after the pipe sign because it applies only to the command it precedes.
  // Record 3 comes first in the input, so record 5 is reached only if the import goes on after
  // giving up on it.
  const ScriptRun import = runScript(dir, "printf 'number,gold\\n3,5000\\n5,5000\\n' | VORLANE_LOCK_SECONDS=1 \"$VU\" players import -");
  // One row not written is enough for status 1, though the other was; the summary counts only what
  // reached the file.
  EXPECT_EQ(import.status, 1);
  EXPECT_EQ(import.err, "vorlane-util: record 3 is in use; waiting\nvorlane-util: record 3 is in use; try again\n");
  EXPECT_EQ(import.out, "1 record changed, 0 added, 0 rows unchanged\n");
  const std::string partly = e2e::readFileBytes(dir + "/player.dat");
  // The first 400 bytes are records 1 to 4, so this also shows the neighbours of the held record
  // as they were.
  EXPECT_EQ(partly.substr(0, 400), before.substr(0, 400)) << "record 3 untouched";
  EXPECT_EQ(player_fixture::singleAt(partly, 400 + 78), 5000.0f) << "record 5 written";
  // Ends the locker and with it the lock; the next set relies on this and must print no waiting
  // message.
  EXPECT_EQ(testing_support::finishLocker(node), 0);

  const ScriptRun free = runScript(dir, "\"$VU\" players set 3 gold=5000");
  EXPECT_EQ(free.status, 0) << free.err;
  EXPECT_EQ(free.err, "");
  EXPECT_EQ(player_fixture::singleAt(e2e::readFileBytes(dir + "/player.dat"), 200 + 78), 5000.0f);
  e2e::removeScratchGame(dir);
}

// The README's advice after "in use": run the import again. The second run applies the
// row the node held and adds nobody twice; --allow-duplicates adds all the same.
TEST(PlayersCommandE2E, AnImportRunAgainAfterInUseAddsNobodyTwice) {
  const std::string dir = e2e::copySampleGame("players-again");
  // One row changes a record by number, the other has no number and so asks for a new player. Only
  // the first can be blocked by the lock on record 3, which leaves the import half applied.
  writeFile(dir + "/again.csv", "number,playerName,gold\n3,,5000\n,New Two,77\n");
  testing_support::LockerProcess node = testing_support::startLocker({"hold", dir + "/player.dat", "200", "100"});
  ASSERT_TRUE(testing_support::waitForLine(node, "locked"));
  const ScriptRun first = runScript(dir, "VORLANE_LOCK_SECONDS=1 \"$VU\" players import again.csv");
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(first.out, "0 records changed, 1 added (7), 0 rows unchanged\n");
  EXPECT_EQ(testing_support::finishLocker(node), 0);

  // Now the two rows change places: record 3 is written, and New Two is found as record 7 under
  // its stored spelling in capitals. Leaving it out is no failure, hence status 0, and it is not
  // counted among the unchanged rows.
  const ScriptRun again = runScript(dir, "\"$VU\" players import again.csv");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "vorlane-util: again.csv:3: a player 'NEW TWO' is record 7 already; not added\n"
                       "vorlane-util: --allow-duplicates adds such rows all the same\n");
  EXPECT_EQ(again.out, "1 record changed, 0 added, 0 rows unchanged\n");
  std::string file = e2e::readFileBytes(dir + "/player.dat");
  EXPECT_EQ(file.size(), 700u);
  EXPECT_EQ(player_fixture::singleAt(file, 200 + 78), 5000.0f);

  // Record 3 has its 5000 by now and counts as unchanged; the flag lifts only the check on names,
  // so the second New Two becomes record 8.
  const ScriptRun allowed = runScript(dir, "\"$VU\" players import --allow-duplicates again.csv");
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  EXPECT_EQ(allowed.out, "0 records changed, 1 added (8), 1 row unchanged\n");
  file = e2e::readFileBytes(dir + "/player.dat");
  ASSERT_EQ(file.size(), 800u);
  // The name fields of records 7 and 8, the first 30 bytes of each, are equal: a true second
  // entry, not a rewrite of the first.
  EXPECT_EQ(file.substr(700, 30), file.substr(600, 30));
  e2e::removeScratchGame(dir);
}

TEST(CluesCommandE2E, JsonLinesReadBackByteForByteAndALongLineIsRefused) {
  const std::string dir = e2e::copySampleGame("clues-roundtrip");
  const std::string before = e2e::readFileBytes(dir + "/clue.dat");
  // Without strace the round trip is still tested; only the check for write calls is dropped,
  // where the players test skips altogether.
  const std::string strace = straceAvailable() ? tracedWrites : "";
  const ScriptRun same = runScript(dir, "\"$VU\" clues --format=json | " + strace + "\"$VU\" clues import -");
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, "0 clues changed, 0 added, 52 rows unchanged\n");
  EXPECT_EQ(e2e::readFileBytes(dir + "/clue.dat"), before);
  if (!strace.empty()) {
    EXPECT_EQ(e2e::readFileBytes(dir + "/trace").find("pwrite"), std::string::npos);
  }

  // Six lines are one clue in full: its heading, four lines of text and the blank line that parts
  // it from the next.
  const ScriptRun text = runScript(dir, "\"$VU\" clues list | head -6");
  EXPECT_EQ(text.out, "Record: 1\nWelcome, traveller. Scrolls like this\none hold the secrets of Vorlane.\n"
                      "Read them all, and trust none\nof them completely.\n\n");

  const ScriptRun long41 = runScript(dir, "\"$VU\" clues --format=json | sed '2s/\"where the water wheel casts no\"/\"" +
                                        std::string(41, 'w') + "\"/' | \"$VU\" clues import -");
  EXPECT_EQ(long41.status, 2);
  EXPECT_EQ(long41.err, "<stdin>:2: line 2: 41 characters, at most 40\nvorlane-util: 1 fault in <stdin>; nothing written\n");
  EXPECT_EQ(e2e::readFileBytes(dir + "/clue.dat"), before);

  // The sign is three bytes of UTF-8 but a single one, F7, in code page 437.
  const ScriptRun set = runScript(dir, "\"$VU\" clues set 2 --line 3 'At noon, look \xE2\x89\x88 down.'");
  EXPECT_EQ(set.status, 0) << set.err;
  std::string expected = before;
  expected.replace(160 + 80, 40, std::string("At noon, look \xF7 down.") + std::string(19, ' '));
  EXPECT_EQ(e2e::readFileBytes(dir + "/clue.dat"), expected);
  e2e::removeScratchGame(dir);
}

// Output that does not reach its file says so and fails the run; a reader that stops reading
// ends it quietly, after its work, with the status the shell gives a command a closed pipe
// ended.
TEST(CommandOutputE2E, AFullDiskFailsTheRunAndAClosedPipeEndsItQuietly) {
  const std::string dir = e2e::copySampleGame("output-checks");
  // Every write to /dev/full fails with ENOSPC, so no disk has to be filled.
  for (const char* command : {"players list", "players list --format=json", "clues list", "check", "show 001.ans"}) {
    const ScriptRun run = runScript(dir, std::string("\"$VU\" ") + command + " >/dev/full");
    EXPECT_EQ(run.status, 1) << command;
    // Searched for, not compared whole, so that whatever else a command reports on standard error
    // does not matter here.
    EXPECT_NE(run.err.find("vorlane-util: cannot write standard output: No space left on device\n"), std::string::npos)
        << command << ": " << run.err;
  }
  // More than a pipe holds, so the writes go on after head has gone.
  std::string records;
  // 3000 records of 100 bytes, and their listing is larger than a pipe's usual 64 KB.
  for (int i = 0; i < 3000; ++i) records += player_fixture::sampleRecord("Player " + std::to_string(i));
  writeFile(dir + "/player.dat", records);
  for (const char* command : {"players list", "players list --format=csv"}) {
    // The pipe's own status would be that of head, so the braces let the shell write the program's
    // status to a file, and its errors to another.
    const ScriptRun run = runScript(dir, std::string("{ \"$VU\" ") + command + " 2>err; echo $? >status; } | head -1");
    // 141 is 128 + 13, the shell's form for an end by SIGPIPE.
    EXPECT_EQ(e2e::readFileBytes(dir + "/status"), "141\n") << command;
    EXPECT_EQ(e2e::readFileBytes(dir + "/err").find("standard output"), std::string::npos) << command;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << command;
  }
  // The import's work is done whatever became of its summary.
  const ScriptRun import = runScript(dir, "printf 'number,gold\\n2,77\\n' | \"$VU\" players import - >/dev/full");
  EXPECT_EQ(import.status, 1);
  EXPECT_EQ(player_fixture::singleAt(e2e::readFileBytes(dir + "/player.dat"), 100 + 78), 77.0f);
  e2e::removeScratchGame(dir);
}

// The program run on `args` in `dir` with standard input from `input` and both outputs
// to files: its exit status, peak memory and time as the kernel counted them.
struct MeasuredRun {
  // Stays -1 if the fork or the wait failed, a value no exit status can have.
  int status = -1;
  // ru_maxrss, which Linux gives in kilobytes.
  long peakKb = 0;
  // Wall time from before the fork to after the wait, on the steady clock, so a change of the
  // system's time cannot distort it.
  double seconds = 0;
  std::string err;
};

// Runs the program without a shell between, so the memory measured is the program's alone. The
// child opens its files after moving to `dir` while the parent reads the error file from where it
// is, so `dir` has to be an absolute path.
MeasuredRun runMeasured(const std::string& dir, const std::vector<std::string>& args, const std::string& input) {
  const std::string err = dir + "/.measured-err";
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    // Done in the child only, so the test process keeps its own folder. _exit is used rather than
    // exit so the copy of the test program runs no exit handlers and does not flush its inherited
    // output buffers a second time.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int in = ::open(input.c_str(), O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 126 marks a failed setup and 127 a failed exec, as a shell does; neither can pass for the
    // status 2 the test expects.
    if (in < 0 || out < 0 || errFd < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(errFd, 2);
    // execv wants pointers to non-const char but does not change the texts. They point into
    // `args`, which outlives the call, and the list must end with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(VORLANE_BINARY));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(VORLANE_BINARY, argv.data());
    ::_exit(127);
  }
  MeasuredRun run;
  int status = 0;
  struct rusage usage {};
  // wait4 gives the usage of this one child; getrusage on all children would keep the highest peak
  // of every run so far.
  if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
    // An end by signal is turned into 128 plus its number, the shell's convention, so both kinds
    // of end fit one field.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakKb = usage.ru_maxrss;
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Read only after the wait, when the program can write no more to it.
  run.err = e2e::readFileBytes(err);
  ::unlink(err.c_str());
  return run;
}

// An input with no end to its first line, a file of one 200 MB line (sparse: it costs the
// disk nothing) and /dev/zero, ends at the line limit: exit 2, nothing written, the memory
// bounded by the line, not by the input.
TEST(ImportBoundsE2E, AnEndlessLineEndsAtTheLimitInBoundedMemoryAndTime) {
  const std::string dir = e2e::copySampleGame("import-endless");
  const std::string players = e2e::readFileBytes(dir + "/player.dat");
  const std::string clues = e2e::readFileBytes(dir + "/clue.dat");
  std::ofstream(dir + "/big.csv").close();
  // Growing a file with truncate fills it with zero bytes, and with no newline among them the
  // whole file is one line.
  ASSERT_EQ(::truncate((dir + "/big.csv").c_str(), 200LL * 1024 * 1024), 0);
  // The same limit is tried through a named file, standard input, the clues reader and a device
  // given by name. Where the input is named in the arguments, standard input is /dev/null, which
  // would end at once if read by mistake.
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string name;
  } cases[] = {
      {{"players", "import", "big.csv"}, "/dev/null", "big.csv"},
      {{"players", "import", "-"}, "/dev/zero", "<stdin>"},
      {{"clues", "import", "-"}, "/dev/zero", "<stdin>"},
      {{"players", "import", "/dev/zero"}, "/dev/null", "/dev/zero"},
  };
  for (const auto& c : cases) {
    const MeasuredRun run = runMeasured(dir, c.args, c.input);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.err, c.name + ":1: line too long\nvorlane-util: 1 fault in " + c.name + "; nothing written\n");
    // 64 MB, well under the 200 MB of big.csv: a reader that took in the whole line would go over
    // it.
    EXPECT_LT(run.peakKb, 64 * 1024) << c.name;
    // The goal is 2 s; the bound leaves room for a loaded machine.
    EXPECT_LT(run.seconds, 20.0) << c.name;
    std::printf("[ measured ] %s %s: %.3f s, peak %ld KB\n", c.args[0].c_str(), c.name.c_str(), run.seconds, run.peakKb);
  }
  EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), players);
  EXPECT_EQ(e2e::readFileBytes(dir + "/clue.dat"), clues);
  e2e::removeScratchGame(dir);
}

// However many rows are bad, the report is the first hundred faults and a count of the
// rest; what it quotes of the input never holds a byte a terminal would obey.
TEST(ImportBoundsE2E, AFloodOfFaultsIsCutShortAndQuotedSafely) {
  const std::string dir = e2e::copySampleGame("import-faults");
  const std::string before = e2e::readFileBytes(dir + "/player.dat");
  std::string rows = "number,gold\n";
  for (int i = 0; i < 100000; ++i) rows += "x" + std::to_string(i) + ",1\n";
  writeFile(dir + "/bad.csv", rows);
  const ScriptRun bad = runScript(dir, "\"$VU\" players import bad.csv");
  EXPECT_EQ(bad.status, 2);
  // A hundred lines of faults and one for the rest.
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 101);
  EXPECT_EQ(bad.err.substr(0, bad.err.find('\n') + 1), "bad.csv:2: number: 'x0' is not a record number\n");
  // The reading ends at the row past the most records a file can hold.
  EXPECT_NE(bad.err.find("bad.csv:32769: more than 32767 rows: player.dat holds at most 32767 records\n"),
            std::string::npos);
  EXPECT_NE(bad.err.find("\nvorlane-util: and "), std::string::npos) << bad.err.substr(bad.err.size() - 200);

  // A zero byte, a byte that is not valid UTF-8, the escape sequence that clears a screen, and the
  // same command begun by the one-character control U+009B. The literal is split before "2J"
  // because the 2 would be read as part of the hex escape. The z's make the name too long to quote
  // whole.
  const std::string hostile = std::string("bad") + '\0' + "\xFF\x1B[2J\xC2\x9B" "2J" + std::string(200, 'z');
  writeFile(dir + "/hostile.csv", "number," + hostile + "\n1,2\n");
  // Here the control characters are JSON escapes, so the file itself is plain text and they come
  // into being only when the string is decoded; the quoting must therefore work on the decoded
  // name.
  writeFile(dir + "/hostile.json", "{\"number\":1,\"" + std::string("bad\\u0000\\u001b[2J") + "\":2}\n");
  for (const char* file : {"hostile.csv", "hostile.json"}) {
    const ScriptRun run = runScript(dir, std::string("\"$VU\" players import ") + file);
    EXPECT_EQ(run.status, 2) << file;
    for (const char raw : {'\0', '\x1B', '\xFF'}) EXPECT_EQ(run.err.find(raw), std::string::npos) << file << ": " << run.err;
    EXPECT_EQ(run.err.find("\xC2\x9B"), std::string::npos) << file;
    // The bytes must appear spelled out as text, a backslash, x and two digits, so the user still
    // sees what the name held.
    EXPECT_NE(run.err.find("\\x00"), std::string::npos) << file << ": " << run.err;
    EXPECT_NE(run.err.find("\\x1b[2J"), std::string::npos) << file << ": " << run.err;
    // The position of the first newline is the length of the first message; with 200 z's in the
    // CSV name it stays under 140 only if the quote is shortened.
    EXPECT_LT(run.err.find('\n'), 140u) << file << ": the quote is cut short: " << run.err;
  }
  EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), before);
  e2e::removeScratchGame(dir);
}

}  // namespace
