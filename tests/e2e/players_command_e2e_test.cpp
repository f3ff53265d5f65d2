// The players and clues commands as plain processes on copies of the sample game and of a
// game made for the purpose: lists read back unchanged with no write at all (strace), one
// changed field changing exactly its record, bad rows each reported and nothing written,
// --dry-run's account of a change.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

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

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

// A game whose players hold what a table must carry through: deleted records, names with
// commas and quotes, code page 437 letters and symbols, the codes 0 and 255, a blank alias,
// a level above its cap, a fractional gold the game wrote.
std::string awkwardGame() {
  using namespace player_fixture;
  const std::string dir = e2e::copySampleGame("players-awkward");
  std::string records;
  records += sampleRecord("Smith, John \"Jack\"");
  std::string deleted = sampleRecord("**DELETED**");
  putText(deleted, 30, "**DELETED**", 30);
  records += deleted;
  std::string symbols = sampleRecord(std::string("\x81" "ber \x01\xF7\xDB ") + '\0' + "\xFF" + "end");
  putText(symbols, 30, "", 30);
  putSingle(symbols, 78, 100.5f);
  records += symbols;
  records += sampleRecord("  leading blanks");
  records += deleted;
  writeFile(dir + "/player.dat", records);
  return dir;
}

TEST(PlayersCommandE2E, ListedTablesReadBackWithTheFileUntouchedAndNoWrite) {
  if (!straceAvailable()) GTEST_SKIP() << "strace is not installed";
  for (const std::string& dir : {e2e::copySampleGame("players-roundtrip"), awkwardGame()}) {
    const std::string before = e2e::readFileBytes(dir + "/player.dat");
    for (const char* format : {"csv", "json"}) {
      // The writes a file could get, and every opening of player.dat for writing.
      const ScriptRun run = runScript(dir, std::string("\"$VU\" players list --format=") + format +
                                         " | " + tracedWrites + "\"$VU\" players import -");
      EXPECT_EQ(run.status, 0) << format << ": " << run.err;
      EXPECT_NE(run.out.find("0 records changed, 0 added"), std::string::npos) << run.out;
      EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), before) << format << " in " << dir;
      const std::string trace = e2e::readFileBytes(dir + "/trace");
      EXPECT_NE(trace.find("player.dat"), std::string::npos) << "the trace saw the file read: " << trace;
      EXPECT_EQ(trace.find("pwrite"), std::string::npos) << trace;
      EXPECT_EQ(trace.find("O_RDWR"), std::string::npos) << trace;
      EXPECT_EQ(trace.find("O_WRONLY"), std::string::npos) << trace;
    }
    e2e::removeScratchGame(dir);
  }
}

TEST(PlayersCommandE2E, OneChangedCellChangesExactlyItsRecordAsTheEditorWrites) {
  const std::string dir = e2e::copySampleGame("players-change");
  const std::string before = e2e::readFileBytes(dir + "/player.dat");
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

TEST(PlayersCommandE2E, BadRowsAreEachReportedWithTheirLineAndNothingIsWritten) {
  const std::string dir = e2e::copySampleGame("players-bad");
  const std::string before = e2e::readFileBytes(dir + "/player.dat");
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
       "<stdin>:2: gold: 'abc' is not a whole number\n"
       "<stdin>:2: record 1 a second time: line 1 changes it already\n"
       "<stdin>:3: playerName: 31 characters, at most 30\n"
       "<stdin>:4: record 999 does not exist: player.dat holds 6 records\n"
       "<stdin>:5: record 2 a second time: line 3 changes it already\n"
       "<stdin>:6: a string that never ends at column 32\n"
       "vorlane-util: 7 faults in <stdin>; nothing written\n"},
      {"\"$VU\" players set 3 gold=abc", "vorlane-util: players set: gold: 'abc' is not a whole number\n"},
      {"\"$VU\" players set 7 gold=5", "vorlane-util: players set: record 7 does not exist: player.dat holds 6 records\n"},
  };
  for (const auto& c : cases) {
    const ScriptRun run = runScript(dir, c.script);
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
  writeFile(dir + "/season.json",
            "{\"number\":2,\"gold\":500,\"alias\":\"Brackenridge\"}\n"
            "{\"number\":5,\"level\":9,\"lastCalled\":\"01-01-2027\"}\n"
            "{\"number\":6,\"gold\":790}\n");
  const ScriptRun run = runScript(dir, "\"$VU\" players import --dry-run season.json");
  const std::string date = today();
  EXPECT_EQ(run.status, 0) << run.err;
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
  const ScriptRun set = runScript(dir, "\"$VU\" players set 3 gold=5000 health=-5 alias='Quick, Fingers'");
  EXPECT_EQ(set.status, 0) << set.err;
  const ScriptRun add = runScript(dir, "printf 'playerName,gold\\nNewcomer \\303\\274,\\n' | \"$VU\" players import -");
  EXPECT_EQ(add.status, 0) << add.err;
  EXPECT_EQ(add.out, "0 records changed, 1 added (7), 0 rows unchanged\n");
  const ScriptRun list = runScript(dir, "\"$VU\" players --format=json | sed -n '3p;7p'");
  const std::string date = today();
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
    if (::geteuid() == 0 && std::string(c.script).find("chmod") != std::string::npos) continue;  // root reads it anyway
    const ScriptRun run = runScript(dir, c.script);
    EXPECT_EQ(run.status, c.status) << c.script;
    EXPECT_EQ(run.err, c.err) << c.script;
  }
  // A listing in a folder without player.dat leaves it without one.
  const ScriptRun empty = runScript(dir, "mkdir none && cd none && \"$VU\" players --format=csv && ls");
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out, "number,deleted,playerName,alias,lastCalled,gold,lastRoom,level,coordinates,handWeapon,"
                       "rangeWeapon,armor,keys,experience,health,projectiles,speed\r\n");
  e2e::removeScratchGame(dir);
}

// A game node (the record locker) holds record 3 until the program has ended: the write
// waits its few seconds, says so, writes nothing there, and the other rows go on.
TEST(PlayersCommandE2E, ARecordANodeHoldsIsWaitedForThenReportedAndWrittenOnceFree) {
  const std::string dir = e2e::copySampleGame("players-locked");
  const std::string before = e2e::readFileBytes(dir + "/player.dat");
  testing_support::LockerProcess node = testing_support::startLocker({"hold", dir + "/player.dat", "200", "100"});
  ASSERT_TRUE(testing_support::waitForLine(node, "locked"));

  const ScriptRun set = runScript(dir, "\"$VU\" players set 3 gold=5000");
  EXPECT_EQ(set.status, 1);
  EXPECT_EQ(set.err, "vorlane-util: record 3 is in use; waiting\nvorlane-util: record 3 is in use; try again\n");
  EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), before);

  const ScriptRun import = runScript(dir, "printf 'number,gold\\n3,5000\\n5,5000\\n' | \"$VU\" players import -");
  EXPECT_EQ(import.status, 1);
  EXPECT_EQ(import.err, "vorlane-util: record 3 is in use; waiting\nvorlane-util: record 3 is in use; try again\n");
  EXPECT_EQ(import.out, "1 record changed, 0 added, 0 rows unchanged\n");
  const std::string partly = e2e::readFileBytes(dir + "/player.dat");
  EXPECT_EQ(partly.substr(0, 400), before.substr(0, 400)) << "record 3 untouched";
  EXPECT_EQ(player_fixture::singleAt(partly, 400 + 78), 5000.0f) << "record 5 written";
  EXPECT_EQ(testing_support::finishLocker(node), 0);

  const ScriptRun free = runScript(dir, "\"$VU\" players set 3 gold=5000");
  EXPECT_EQ(free.status, 0) << free.err;
  EXPECT_EQ(free.err, "");
  EXPECT_EQ(player_fixture::singleAt(e2e::readFileBytes(dir + "/player.dat"), 200 + 78), 5000.0f);
  e2e::removeScratchGame(dir);
}

TEST(CluesCommandE2E, JsonLinesReadBackByteForByteAndALongLineIsRefused) {
  const std::string dir = e2e::copySampleGame("clues-roundtrip");
  const std::string before = e2e::readFileBytes(dir + "/clue.dat");
  const std::string strace = straceAvailable() ? tracedWrites : "";
  const ScriptRun same = runScript(dir, "\"$VU\" clues --format=json | " + strace + "\"$VU\" clues import -");
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, "0 clues changed, 0 added, 52 rows unchanged\n");
  EXPECT_EQ(e2e::readFileBytes(dir + "/clue.dat"), before);
  if (!strace.empty()) {
    EXPECT_EQ(e2e::readFileBytes(dir + "/trace").find("pwrite"), std::string::npos);
  }

  const ScriptRun text = runScript(dir, "\"$VU\" clues list | head -6");
  EXPECT_EQ(text.out, "Record: 1\nWelcome, traveller. Scrolls like this\none hold the secrets of Vorlane.\n"
                      "Read them all, and trust none\nof them completely.\n\n");

  const ScriptRun long41 = runScript(dir, "\"$VU\" clues --format=json | sed '2s/\"where the water wheel casts no\"/\"" +
                                        std::string(41, 'w') + "\"/' | \"$VU\" clues import -");
  EXPECT_EQ(long41.status, 2);
  EXPECT_EQ(long41.err, "<stdin>:2: line 2: 41 characters, at most 40\nvorlane-util: 1 fault in <stdin>; nothing written\n");
  EXPECT_EQ(e2e::readFileBytes(dir + "/clue.dat"), before);

  const ScriptRun set = runScript(dir, "\"$VU\" clues set 2 --line 3 'At noon, look \xE2\x89\x88 down.'");
  EXPECT_EQ(set.status, 0) << set.err;
  std::string expected = before;
  expected.replace(160 + 80, 40, std::string("At noon, look \xF7 down.") + std::string(19, ' '));
  EXPECT_EQ(e2e::readFileBytes(dir + "/clue.dat"), expected);
  e2e::removeScratchGame(dir);
}

}  // namespace
