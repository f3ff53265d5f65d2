// An import as one transaction, with real processes: killed (kill -9, by strace at a
// chosen system call of its write) at every step, the next command finds the file with all
// of its rows or none; a SIGTERM during the write lets it finish and say so; a node that
// holds a clue while the import waits keeps the line it changes; a set beside a node's
// fractional gold changes only the alias and the date; a node appending while an import
// adds; delete and purge with their dry runs; a large import written in pieces.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "e2e/script_run.h"
#include "e2e/tmux_session.h"
#include "players/player_fixture.h"
#include "support/record_locker.h"

namespace {

using e2e::runScript;
using e2e::ScriptRun;

const char* const noLeakCheck = "ASAN_OPTIONS=detect_leaks=0 ";  // the leak check cannot run under ptrace

// Rows that change records 1, 3 and 5 (three writes: they are no neighbours) and add one:
// with their own dates, so the file they make does not depend on the day.
const char* const fourRows =
    "{\"number\":1,\"gold\":111,\"lastCalled\":\"01-01-2027\"}\n"
    "{\"number\":3,\"gold\":333,\"lastCalled\":\"01-01-2027\"}\n"
    "{\"number\":5,\"gold\":555,\"lastCalled\":\"01-01-2027\"}\n"
    "{\"playerName\":\"New One\",\"lastCalled\":\"01-01-2027\"}\n";

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The import run to its end on a copy: the file with all of its rows.
std::string allRowsApplied() {
  const std::string dir = e2e::copySampleGame("import-all");
  e2e::writeFile(dir + "/rows.json", fourRows);
  const ScriptRun run = runScript(dir, "\"$VU\" players import rows.json");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "3 records changed, 1 added (7), 0 rows unchanged\n");
  std::string bytes = e2e::readFileBytes(dir + "/player.dat");
  e2e::removeScratchGame(dir);
  return bytes;
}

TEST(ImportTransactionE2E, KilledAtAnyStepTheNextCommandFindsAllRowsOrNone) {
  if (!e2e::straceAvailable()) GTEST_SKIP() << "strace is not installed";
  const std::string all = allRowsApplied();
  // The write's system calls in their order: the journal written (pwrite 1) and flushed
  // (fsync 1), its folder flushed (fsync 2), the three changed records and the added one
  // (pwrite 2 to 5), the file flushed (fsync 3), the journal removed (unlink 1) and its
  // folder flushed (fsync 4). strace kills the import as it enters the call.
  const struct {
    const char* call;
    int nth;
    bool applied;        // all rows, else none
    const char* notice;  // what the next command says first on standard error
  } points[] = {
      {"pwrite64", 1, false, "an import, set, delete or purge was stopped before it changed anything; its unfinished journal is removed"},
      {"fsync", 1, true, "an import, set, delete or purge was cut short; it is finished now (4 records written)"},
      {"fsync", 2, true, "an import, set, delete or purge was cut short; it is finished now (4 records written)"},
      {"pwrite64", 2, true, "an import, set, delete or purge was cut short; it is finished now (4 records written)"},
      {"pwrite64", 3, true, "an import, set, delete or purge was cut short; it is finished now (3 records written)"},
      {"pwrite64", 5, true, "an import, set, delete or purge was cut short; it is finished now (1 record written)"},
      {"fsync", 3, true, "an import, set, delete or purge was cut short; it is finished now (0 records written)"},
      {"unlink", 1, true, "an import, set, delete or purge was cut short; it is finished now (0 records written)"},
      {"fsync", 4, true, ""},
  };
  for (const auto& point : points) {
    const std::string where = std::string(point.call) + " " + std::to_string(point.nth);
    const std::string dir = e2e::copySampleGame("import-kill");
    const std::string none = e2e::readFileBytes(dir + "/player.dat");
    ASSERT_NE(none, all);
    e2e::writeFile(dir + "/rows.json", fourRows);
    const std::string kill = std::string(noLeakCheck) + "strace -o /dev/null -e trace=" + point.call + " -e inject=" +
                             point.call + ":signal=KILL:when=" + std::to_string(point.nth) + " ";
    const ScriptRun killed = runScript(dir, kill + "\"$VU\" players import rows.json");
    EXPECT_EQ(killed.out, "") << where << ": killed before its summary";

    const ScriptRun next = runScript(dir, "\"$VU\" players list --format=csv");
    EXPECT_EQ(next.status, 0) << where << ": " << next.err;
    EXPECT_EQ(next.err, std::string(point.notice).empty() ? "" : "vorlane-util: player.dat: " + std::string(point.notice) + "\n")
        << where;
    EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), point.applied ? all : none) << where;
    EXPECT_FALSE(exists(dir + "/player.dat-journal")) << where;
    e2e::removeScratchGame(dir);
  }
}

// The other commands that write records share the transaction: each killed before its
// journal is whole changes nothing, and killed in its second record write is finished by
// the next command, which says so.
TEST(ImportTransactionE2E, EveryRecordCommandKilledIsFinishedOrUndoneByTheNext) {
  if (!e2e::straceAvailable()) GTEST_SKIP() << "strace is not installed";
  const char* const clueRows = "{\"number\":1,\"lines\":[\"a\",\"b\",\"c\",\"d\"]}\n"
                               "{\"number\":4,\"lines\":[\"e\",\"f\",\"g\",\"h\"]}\n";
  const struct {
    const char* command;
    const char* file;
  } cases[] = {
      {"clues import rows.json", "clue.dat"},
      {"players delete 1 3", "player.dat"},
      {"players purge --not-called-since 12-31-2026", "player.dat"},
  };
  for (const auto& c : cases) {
    const std::string whole = e2e::copySampleGame("record-kill-all");
    e2e::writeFile(whole + "/rows.json", clueRows);
    ASSERT_EQ(runScript(whole, std::string("\"$VU\" ") + c.command).status, 0) << c.command;
    const std::string all = e2e::readFileBytes(whole + "/" + c.file);
    e2e::removeScratchGame(whole);
    for (const int pwrite : {1, 3}) {
      const std::string what = std::string(c.command) + " at pwrite " + std::to_string(pwrite);
      const std::string dir = e2e::copySampleGame("record-kill");
      e2e::writeFile(dir + "/rows.json", clueRows);
      const std::string none = e2e::readFileBytes(dir + "/" + c.file);
      ASSERT_NE(none, all) << what;
      runScript(dir, std::string(noLeakCheck) + "strace -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=KILL:when=" +
                         std::to_string(pwrite) + " \"$VU\" " + c.command);
      const ScriptRun next = runScript(dir, "\"$VU\" check >/dev/null");
      const std::string notice = pwrite == 1 ? "an import, set, delete or purge was stopped before it changed anything; its unfinished journal is removed"
                                             : "an import, set, delete or purge was cut short; it is finished now (";
      EXPECT_EQ(next.err.rfind("vorlane-util: " + std::string(c.file) + ": " + notice, 0), 0u) << what << ": " << next.err;
      EXPECT_EQ(e2e::readFileBytes(dir + "/" + c.file), pwrite == 1 ? none : all) << what;
      EXPECT_FALSE(exists(dir + "/" + c.file + "-journal")) << what;
      e2e::removeScratchGame(dir);
    }
  }
}

// A large import's journal, and its run of records, are written in pieces, not built whole
// in memory: killed inside the journal (its second piece), nothing is changed; killed
// inside the records (the run's second piece), the next command finishes it.
TEST(ImportTransactionE2E, ALargeImportWrittenInPiecesIsStillAllOrNothing) {
  if (!e2e::straceAvailable()) GTEST_SKIP() << "strace is not installed";
  std::string rows;
  for (int i = 1; i <= 3000; ++i) rows += "{\"playerName\":\"Piece " + std::to_string(i) + "\",\"lastCalled\":\"01-01-2027\"}\n";
  const std::string whole = e2e::copySampleGame("import-pieces-all");
  e2e::writeFile(whole + "/rows.json", rows);
  const ScriptRun done = runScript(whole, "\"$VU\" players import rows.json");
  ASSERT_EQ(done.status, 0) << done.err;
  const std::string all = e2e::readFileBytes(whole + "/player.dat");
  e2e::removeScratchGame(whole);
  // About 340 KB of journal, then 300 KB of records in one run: two writes each.
  const struct {
    int pwrite;
    bool applied;
    const char* notice;
  } points[] = {
      {2, false, "an import, set, delete or purge was stopped before it changed anything; its unfinished journal is removed"},
      {4, true, "an import, set, delete or purge was cut short; it is finished now ("},
  };
  for (const auto& point : points) {
    const std::string dir = e2e::copySampleGame("import-pieces");
    const std::string none = e2e::readFileBytes(dir + "/player.dat");
    e2e::writeFile(dir + "/rows.json", rows);
    const ScriptRun killed = runScript(dir, std::string(noLeakCheck) +
                                                "strace -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=KILL:when=" +
                                                std::to_string(point.pwrite) + " \"$VU\" players import rows.json");
    EXPECT_EQ(killed.out, "") << point.pwrite;
    const ScriptRun next = runScript(dir, "\"$VU\" players list --format=csv");
    EXPECT_EQ(next.status, 0) << point.pwrite << ": " << next.err;
    EXPECT_EQ(next.err.rfind("vorlane-util: player.dat: " + std::string(point.notice), 0), 0u) << point.pwrite << ": " << next.err;
    EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), point.applied ? all : none) << point.pwrite;
    EXPECT_FALSE(exists(dir + "/player.dat-journal")) << point.pwrite;
    e2e::removeScratchGame(dir);
  }
}

// The finish of a journal takes the locks of its records first: while a node holds one
// past the wait, nothing is finished, the journal stays, and the command says why.
TEST(ImportTransactionE2E, AJournalWhoseRecordANodeHoldsIsFinishedOnceItIsFree) {
  if (!e2e::straceAvailable()) GTEST_SKIP() << "strace is not installed";
  const std::string all = allRowsApplied();
  const std::string dir = e2e::copySampleGame("import-held");
  e2e::writeFile(dir + "/rows.json", fourRows);
  runScript(dir, std::string(noLeakCheck) + "strace -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=KILL:when=3 "
                 "\"$VU\" players import rows.json");
  const std::string cut = e2e::readFileBytes(dir + "/player.dat");
  testing_support::LockerProcess node = testing_support::startLocker({"hold", dir + "/player.dat", "200", "100"});
  ASSERT_TRUE(testing_support::waitForLine(node, "locked"));
  const ScriptRun held = runScript(dir, "\"$VU\" players list");
  EXPECT_EQ(held.status, 1);
  EXPECT_EQ(held.err, "vorlane-util: player.dat: an import, set, delete or purge was cut short and is finished once record 3 is free; run again\n");
  EXPECT_EQ(held.out, "");
  EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), cut);
  EXPECT_TRUE(exists(dir + "/player.dat-journal"));
  EXPECT_EQ(testing_support::finishLocker(node), 0);
  const ScriptRun free = runScript(dir, "\"$VU\" players list");
  EXPECT_EQ(free.status, 0) << free.err;
  EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), all);
  EXPECT_FALSE(exists(dir + "/player.dat-journal"));
  e2e::removeScratchGame(dir);
}

// A nightly job as root killed mid-write leaves a journal the board's own user can finish.
TEST(ImportTransactionE2E, AJournalLeftByRootBelongsToTheOwnerOfTheFile) {
  if (!e2e::straceAvailable() || ::geteuid() != 0) GTEST_SKIP() << "needs strace and root";
  const std::string dir = e2e::copySampleGame("import-owner");
  e2e::writeFile(dir + "/rows.json", fourRows);
  ASSERT_EQ(::chown((dir + "/player.dat").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod((dir + "/player.dat").c_str(), 0660), 0);
  runScript(dir, std::string(noLeakCheck) + "strace -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=KILL:when=3 "
                 "\"$VU\" players import rows.json");
  struct stat journal {};
  ASSERT_EQ(::stat((dir + "/player.dat-journal").c_str(), &journal), 0);
  EXPECT_EQ(journal.st_uid, 65534u);
  EXPECT_EQ(journal.st_gid, 65534u);
  EXPECT_EQ(journal.st_mode & 0777, 0660u);
  e2e::removeScratchGame(dir);
}

TEST(ImportTransactionE2E, ATerminatingSignalDuringTheWriteLetsItFinishAndSaysSo) {
  if (!e2e::straceAvailable()) GTEST_SKIP() << "strace is not installed";
  const std::string all = allRowsApplied();
  for (const char* signal : {"TERM", "INT", "HUP"}) {
    const std::string dir = e2e::copySampleGame("import-term");
    e2e::writeFile(dir + "/rows.json", fourRows);
    // The signal comes as the second record is written, when a first one is in the file.
    const ScriptRun run = runScript(dir, std::string(noLeakCheck) + "strace -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=" +
                                             signal + ":when=3 \"$VU\" players import rows.json");
    EXPECT_EQ(run.out, "3 records changed, 1 added (7), 0 rows unchanged\n") << signal;
    // Then the signal ends it, and the shell may say so after.
    EXPECT_EQ(run.err.rfind("vorlane-util: interrupted; the import was written whole first\n", 0), 0u) << signal << ": " << run.err;
    EXPECT_NE(run.status, 0) << signal;
    EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), all) << signal;
    EXPECT_FALSE(exists(dir + "/player.dat-journal"));
    e2e::removeScratchGame(dir);
  }
}

// A write the system refuses part way (here the file-size limit, as a full disk would):
// the records written already are put back, the journal goes, and the run says why.
TEST(ImportTransactionE2E, AWriteRefusedPartWayPutsEveryRecordBack) {
  const std::string dir = e2e::copySampleGame("import-full");
  std::string before;
  for (int i = 0; i < 30; ++i) before += player_fixture::sampleRecord("player " + std::to_string(i + 1));
  e2e::writeFile(dir + "/player.dat", before);
  std::string rows = "{\"number\":1,\"gold\":111}\n";
  for (int i = 1; i <= 6; ++i) rows += "{\"playerName\":\"new " + std::to_string(i) + "\"}\n";
  e2e::writeFile(dir + "/rows.json", rows);
  // 3,584 bytes at most per file: the journal (1.5 KB) fits, player.dat with six more records not.
  const ScriptRun run = runScript(dir, "trap '' XFSZ; ulimit -f 7; \"$VU\" players import rows.json");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vorlane-util: player.dat: File too large: nothing was written, player.dat is as it was\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), before);
  EXPECT_FALSE(exists(dir + "/player.dat-journal"));
  // Where the journal itself cannot be written, it goes too.
  const ScriptRun small = runScript(dir, "trap '' XFSZ; ulimit -f 1; \"$VU\" players import rows.json");
  EXPECT_EQ(small.err, "vorlane-util: player.dat-journal: File too large: nothing was written, player.dat is as it was\n");
  EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), before);
  EXPECT_FALSE(exists(dir + "/player.dat-journal"));
  e2e::removeScratchGame(dir);
}

// A line of the program's standard error (with its output) read as it comes.
std::string nextLine(FILE* from) {
  char line[512];
  if (std::fgets(line, sizeof line, from) == nullptr) return "";
  return line;
}

TEST(ImportTransactionE2E, AClueRowThatLeavesLinesOutChangesItsLineAndANodesChangeStays) {
  const std::string dir = e2e::copySampleGame("clues-lines");
  const std::string before = e2e::readFileBytes(dir + "/clue.dat");
  ASSERT_GE(before.size(), 320u);
  e2e::writeFile(dir + "/rows.json", "{\"number\":2,\"lines\":[null,\"a new second line\"]}\n");
  // A node holds clue 2; the import waits for it, and meanwhile the node changes line 4.
  testing_support::LockerProcess node = testing_support::startLocker({"hold", dir + "/clue.dat", "160", "160"});
  ASSERT_TRUE(testing_support::waitForLine(node, "locked"));
  FILE* import = ::popen(("cd " + e2e::shellQuote(dir) + " && " + e2e::shellQuote(VORLANE_BINARY) + " clues import rows.json 2>&1").c_str(), "r");
  ASSERT_NE(import, nullptr);
  EXPECT_EQ(nextLine(import), "vorlane-util: clue 2 is in use; waiting\n");
  std::string nodeLine = std::string("the node's own fourth line") + std::string(14, ' ');
  {
    FILE* file = std::fopen((dir + "/clue.dat").c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 160 + 120, SEEK_SET);
    std::fwrite(nodeLine.data(), 1, nodeLine.size(), file);
    std::fclose(file);
  }
  EXPECT_EQ(testing_support::finishLocker(node), 0);
  EXPECT_EQ(nextLine(import), "1 clue changed, 0 added, 0 rows unchanged\n");
  EXPECT_EQ(::pclose(import), 0);

  std::string expected = before;
  expected.replace(160 + 40, 40, std::string("a new second line") + std::string(23, ' '));
  expected.replace(160 + 120, 40, nodeLine);
  EXPECT_EQ(e2e::readFileBytes(dir + "/clue.dat"), expected) << "lines 1 and 3 and every other clue untouched";
  // Equal again: written again, it writes nothing.
  const ScriptRun again = runScript(dir, "\"$VU\" clues import rows.json");
  EXPECT_EQ(again.out, "0 clues changed, 0 added, 1 row unchanged\n");
  EXPECT_EQ(e2e::readFileBytes(dir + "/clue.dat"), expected);
  e2e::removeScratchGame(dir);
}

TEST(ImportTransactionE2E, ASetBesideANodesFractionalGoldChangesTheAliasAndTheDateOnly) {
  const std::string dir = e2e::copySampleGame("players-fraction");
  std::string records = e2e::readFileBytes(dir + "/player.dat");
  player_fixture::putSingle(records, 200 + 78, 1234.5f);   // gold as a node stores it
  player_fixture::putSingle(records, 200 + 82, 100.25f);   // experience
  e2e::writeFile(dir + "/player.dat", records);
  const ScriptRun set = runScript(dir, "\"$VU\" players set 3 alias=X");
  ASSERT_EQ(set.status, 0) << set.err;
  const std::string after = e2e::readFileBytes(dir + "/player.dat");
  ASSERT_EQ(after.size(), records.size());
  for (size_t i = 0; i < after.size(); ++i) {
    const bool alias = i >= 230 && i < 260, date = i >= 260 && i < 270;
    if (!alias && !date) {
      EXPECT_EQ(after[i], records[i]) << "byte " << i << " changed";
    }
  }
  EXPECT_EQ(after.substr(230, 30), "X" + std::string(29, ' '));
  const ScriptRun list = runScript(dir, "\"$VU\" players --format=csv | sed -n 4p");
  EXPECT_NE(list.out.find(",X,"), std::string::npos) << list.out;
  e2e::removeScratchGame(dir);
}

TEST(ImportTransactionE2E, AnImportAddsBesideANodeAppendingAndNeitherLosesARecord) {
  const std::string dir = e2e::copySampleGame("players-append");
  std::string rows;
  for (int i = 1; i <= 200; ++i) rows += "{\"playerName\":\"import " + std::to_string(i) + "\"}\n";
  e2e::writeFile(dir + "/rows.json", rows);
  testing_support::LockerProcess node =
      testing_support::startLocker({"append", dir + "/player.dat", "100", "300", "NODE"});
  ASSERT_TRUE(testing_support::waitForLine(node, "appending"));
  const ScriptRun run = runScript(dir, "\"$VU\" players import rows.json");
  EXPECT_EQ(testing_support::finishLocker(node), 0);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string after = e2e::readFileBytes(dir + "/player.dat");
  ASSERT_EQ(after.size(), (6u + 200u + 300u) * 100u);
  int imported = 0, appended = 0;
  for (size_t at = 600; at < after.size(); at += 100) {
    imported += after.compare(at, 7, "IMPORT ") == 0 ? 1 : 0;
    appended += after.compare(at, 4, "NODE") == 0 ? 1 : 0;
  }
  EXPECT_EQ(imported, 200);
  EXPECT_EQ(appended, 300);
  e2e::removeScratchGame(dir);
}

TEST(ImportTransactionE2E, DeleteAndPurgeMarkTheirRecordsAndTheirDryRunsWriteNothing) {
  const std::string dir = e2e::copySampleGame("players-delete");
  const std::string before = e2e::readFileBytes(dir + "/player.dat");
  const ScriptRun dry = runScript(dir, "\"$VU\" players delete --dry-run 2 4 2");
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, "record 4 is deleted already; left as it is\n"
                     "would delete record 2: OSWIN BRACKEN, last called 12-01-2026\n"
                     "1 record would be deleted; nothing written\n");
  const ScriptRun bad = runScript(dir, "\"$VU\" players delete 2 9");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "vorlane-util: players delete: record 9 does not exist: player.dat holds 6 records\n"
                     "vorlane-util: nothing written\n");
  EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), before);

  const ScriptRun purgeDry = runScript(dir, "\"$VU\" players purge --dry-run --not-called-since 12-15-2026");
  EXPECT_EQ(purgeDry.out, "would delete record 1: MARA STONEWELL, last called 11-30-2026\n"
                          "would delete record 2: OSWIN BRACKEN, last called 12-01-2026\n"
                          "would delete record 3: TALLY FENWICK, last called 12-14-2026\n"
                          "3 records would be deleted; nothing written\n");
  EXPECT_EQ(e2e::readFileBytes(dir + "/player.dat"), before);

  const ScriptRun del = runScript(dir, "\"$VU\" players delete 2");
  EXPECT_EQ(del.status, 0) << del.err;
  EXPECT_EQ(del.out, "deleted record 2: OSWIN BRACKEN, last called 12-01-2026\n1 record deleted\n");
  const ScriptRun purge = runScript(dir, "\"$VU\" players purge --not-called-since 12-15-2026");
  EXPECT_EQ(purge.status, 0) << purge.err;
  EXPECT_EQ(purge.out, "deleted record 1: MARA STONEWELL, last called 11-30-2026\n"
                       "deleted record 3: TALLY FENWICK, last called 12-14-2026\n"
                       "2 records deleted\n");
  // Name and alias hold the deleted mark; every other byte, the date included, is the record's.
  const std::string after = e2e::readFileBytes(dir + "/player.dat");
  std::string expected = before;
  for (const size_t record : {0u, 1u, 2u}) {
    player_fixture::putText(expected, record * 100, "**DELETED**", 30);
    player_fixture::putText(expected, record * 100 + 30, "**DELETED**", 30);
  }
  EXPECT_EQ(after, expected);
  const ScriptRun again = runScript(dir, "\"$VU\" players purge --not-called-since 12-15-2026");
  EXPECT_EQ(again.out, "0 records deleted\n");
  e2e::removeScratchGame(dir);
}

}  // namespace
