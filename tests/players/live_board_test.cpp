// player.dat beside a live board: other processes (a stand-in for a game node that takes
// the game's record locks, other instances of the editor's code) read and write the file
// while the editor works. Nothing is lost, a node's lock keeps a write out, and an edit
// changes only the fields the operator changed. The processes are waited for by what they
// say, never by time.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <map>
#include <string>
#include <vector>

#include "common/files/file_failure.h"
#include "players/player_editor.h"
#include "players/player_file.h"
#include "players/player_fixture.h"
#include "shell/main_menu.h"
#include "support/record_locker.h"
#include "support/screen_checks.h"

namespace {

using namespace player_fixture;
using common::WriteOutcome;
using players::PlayerRecord;
using testing_support::readFile;
using testing_support::writeFile;

const std::string today = "12-22-2026";  // the scripted console's date
const players::WriteRules rules{today, false};

#ifdef _WIN32
TEST(PlayerLiveBoard, RealProcesses) { GTEST_SKIP() << "the stand-in game node takes POSIX locks"; }
#else

// How many records of the file hold each name.
std::map<std::string, int> namesIn(const std::string& bytes) {
  std::map<std::string, int> names;
  for (size_t at = 0; at + 100 <= bytes.size(); at += 100) {
    const std::string name = bytes.substr(at, 30);
    ++names[name.substr(0, name.find_last_not_of(' ') + 1)];
  }
  return names;
}

class PlayerLiveBoard : public testing_support::InScratchDir {
 protected:
  void SetUp() override {
    InScratchDir::SetUp();
    writeFile("player.dat", sampleRecord("Alpha") + sampleRecord("Beta") + sampleRecord("Gamma"));
  }
  void TearDown() override {
    testing_support::finishLocker(locker);
    InScratchDir::TearDown();
  }
  // Record n of the file.
  static std::string record(int n) { return readFile("player.dat").substr(static_cast<size_t>(n - 1) * 100, 100); }
  // The stand-in node holding `length` bytes from `offset` of player.dat.
  void holdBytes(long long offset, long long length) {
    locker = testing_support::startLocker({"hold", "player.dat", std::to_string(offset), std::to_string(length)});
    ASSERT_TRUE(testing_support::waitForLine(locker, "locked"));
  }
  testing_support::LockerProcess locker;
};

TEST_F(PlayerLiveBoard, TwoAddsAtOnceAppendEveryRecord) {
  // Two processes started together, each adding 100 players as the editor's Add does.
  constexpr int each = 100;
  testing_support::StartLine line = testing_support::makeStartLine();
  std::vector<pid_t> children;
  for (const char* name : {"FIRST", "SECOND"}) {
    children.push_back(testing_support::startChild(line, [name] {
      for (int k = 1; k <= each; ++k) {
        PlayerRecord record = players::decodePlayerRecord(sampleRecord(name + std::string(" ") + std::to_string(k)));
        if (players::appendPlayerRecord("player.dat", record, rules).outcome != WriteOutcome::Written) return 1;
      }
      return 0;
    }));
  }
  testing_support::releaseStartLine(line);
  for (const pid_t child : children) EXPECT_EQ(testing_support::waitForChild(child), 0);
  const std::string bytes = readFile("player.dat");
  ASSERT_EQ(bytes.size(), (3u + 2 * each) * 100);
  const std::map<std::string, int> names = namesIn(bytes);
  for (const char* name : {"FIRST", "SECOND"}) {
    for (int k = 1; k <= each; ++k) EXPECT_EQ(names.at(name + std::string(" ") + std::to_string(k)), 1) << name << " " << k;
  }
}

TEST_F(PlayerLiveBoard, AGameNodeAppendingWhileTheEditorAddsLosesNothing) {
  locker = testing_support::startLocker({"append", "player.dat", "100", "200", "NODE"});
  ASSERT_TRUE(testing_support::waitForLine(locker, "appending"));
  // Ten Adds in the Player Editor, each ended at once, while the node appends.
  shell::Context ctx = testing_support::scriptedContext();
  std::string keys;
  for (int k = 0; k < 10; ++k) keys += "M\r\r";  // Add, then an empty letter ends the edit
  console::typeText(ctx.console, keys + "K\r");
  RUN_SCRIPTED(ctx.console, players::runPlayerEditor(shell::playerEditor(ctx)));
  ASSERT_TRUE(testing_support::waitForLine(locker, "appended"));
  EXPECT_EQ(testing_support::finishLocker(locker), 0);

  const std::string bytes = readFile("player.dat");
  ASSERT_EQ(bytes.size(), 213u * 100) << "3 records, 200 of the node, 10 of the editor";
  std::map<std::string, int> names = namesIn(bytes);
  EXPECT_EQ(names["ADDED PLAYER"], 10);
  for (int k = 1; k <= 200; ++k) EXPECT_EQ(names["NODE " + std::to_string(k)], 1) << k;
}

// The merge through the editor's own write path: record 2 read by the editor, then
// changed on the disk as a game node (or a second editor) would, then edited and written.
TEST_F(PlayerLiveBoard, AnEditKeepsTheChangesMadeOnTheDiskMeanwhile) {
  const struct {
    const char* what;
    int goldThere;     // 0: not changed on the disk
    const char* keys;  // what the operator types at the letter prompt
    float gold;
    int health;
  } cases[] = {
      {"changed here", 0, "M\r500\r\r", 12345.0f, 500},
      {"changed there", 777, "\r", 777.0f, -5},
      {"changed in both, other fields", 777, "M\r500\r\r", 777.0f, 500},
      {"changed in both, the same field", 777, "D\r900\r\r", 900.0f, -5},
  };
  for (const auto& k : cases) {
    const std::string start = sampleRecord("Alpha") + sampleRecord("Beta") + sampleRecord("Gamma");
    writeFile("player.dat", start);
    shell::Context ctx = testing_support::scriptedContext();
    const players::PlayerEditor ed = shell::playerEditor(ctx);
    ctx.players.playerNumber = 2;
    ASSERT_EQ(players::readPlayerRecord(ctx.players, "player.dat", 2), common::LockResult::Held);
    if (k.goldThere != 0) {
      std::string changed = start;
      putSingle(changed, 178, static_cast<float>(k.goldThere));
      writeFile("player.dat", changed);
    }
    console::typeText(ctx.console, k.keys);
    RUN_SCRIPTED(ctx.console, players::editPlayerFields(ed));
    const std::string written = record(2);
    EXPECT_EQ(singleAt(written, 78), k.gold) << k.what;
    EXPECT_EQ(int16At(written, 92), k.health) << k.what;
    EXPECT_EQ(written.substr(60, 10), today) << k.what;
    EXPECT_EQ(int16At(written, 88), 4) << k.what << ": the caps apply to every write";
    EXPECT_EQ(record(1), start.substr(0, 100)) << k.what;
  }
}

TEST_F(PlayerLiveBoard, TwoEditorsOfOneRecordKeepEachOthersChanges) {
  PlayerRecord one;
  PlayerRecord two;
  players::PlayerState first;
  players::PlayerState second;
  for (players::PlayerState* state : {&first, &second}) {
    state->playerNumber = 2;
    ASSERT_EQ(players::readPlayerRecord(*state, "player.dat", 2), common::LockResult::Held);
  }
  first.record.gold = 4000;
  second.record.health = 300;
  EXPECT_EQ(players::writePlayerRecord(first, "player.dat", 2, today).outcome, WriteOutcome::Written);
  EXPECT_EQ(players::writePlayerRecord(second, "player.dat", 2, today).outcome, WriteOutcome::Written);
  EXPECT_EQ(singleAt(record(2), 78), 4000.0f);
  EXPECT_EQ(int16At(record(2), 92), 300);
  EXPECT_EQ(second.record.gold, 4000) << "the second editor now shows the first one's gold";
}

TEST_F(PlayerLiveBoard, ARecordDeletedMeanwhileIsNotBroughtBack) {
  shell::Context ctx = testing_support::scriptedContext();
  const players::PlayerEditor ed = shell::playerEditor(ctx);
  ctx.players.playerNumber = 2;
  ASSERT_EQ(players::readPlayerRecord(ctx.players, "player.dat", 2), common::LockResult::Held);
  std::string deleted = readFile("player.dat");
  putText(deleted, 100, "**DELETED**", 30);
  putText(deleted, 130, "**DELETED**", 30);
  writeFile("player.dat", deleted);
  console::typeText(ctx.console, "M\r500\r");
  RUN_SCRIPTED(ctx.console, players::editPlayerFields(ed));
  EXPECT_EQ(readFile("player.dat"), deleted) << "nothing written";
  EXPECT_TRUE(testing_support::cellsAre(ctx.console, 25, 1, "record 2 was deleted meanwhile; nothing written", 12));
  EXPECT_EQ(ctx.console.script.next, ctx.console.script.keys.size()) << "the edit ends there";
}

TEST_F(PlayerLiveBoard, ARecordANodeHoldsIsNeitherReadNorWritten) {
  holdBytes(200, 100);  // record 3
  players::PlayerState state;
  const PlayerRecord edited = players::decodePlayerRecord(sampleRecord("Changed"));
  const PlayerRecord original = players::decodePlayerRecord(sampleRecord("Gamma"));
  EXPECT_EQ(players::readPlayerRecord(state, "player.dat", 3, common::noLockWait), common::LockResult::Busy);
  EXPECT_EQ(players::writePlayerChanges("player.dat", 3, original, edited, rules, common::noLockWait).outcome,
            WriteOutcome::Busy);
  // A short wait runs out too, without hanging.
  EXPECT_EQ(players::writePlayerChanges("player.dat", 3, original, edited, rules, {30, 5}).outcome, WriteOutcome::Busy);
  EXPECT_EQ(record(3), sampleRecord("Gamma"));
  // The records beside it are free.
  EXPECT_EQ(players::readPlayerRecord(state, "player.dat", 2, common::noLockWait), common::LockResult::Held);
  EXPECT_EQ(players::writePlayerChanges("player.dat", 2, original, edited, rules, common::noLockWait).outcome,
            WriteOutcome::Written);

  ASSERT_EQ(testing_support::finishLocker(locker), 0);
  EXPECT_EQ(players::writePlayerChanges("player.dat", 3, original, edited, rules, common::noLockWait).outcome,
            WriteOutcome::Written);
  EXPECT_EQ(record(3).substr(0, 7), "Changed");
}

TEST_F(PlayerLiveBoard, AnAppendWaitsForTheEndOfTheFile) {
  holdBytes(300, common::lockToTheEnd);  // as a node adding a player
  const PlayerRecord added = players::decodePlayerRecord(sampleRecord("Delta"));
  EXPECT_EQ(players::appendPlayerRecord("player.dat", added, rules, common::noLockWait).outcome, WriteOutcome::Busy);
  EXPECT_EQ(readFile("player.dat").size(), 300u);
  ASSERT_EQ(testing_support::finishLocker(locker), 0);
  const players::PlayerWrite write = players::appendPlayerRecord("player.dat", added, rules, common::noLockWait);
  EXPECT_EQ(write.outcome, WriteOutcome::Written);
  EXPECT_EQ(write.number, 4);
  EXPECT_EQ(record(4).substr(0, 5), "Delta");
}

TEST_F(PlayerLiveBoard, TheAddShowsTheNumberTheRecordReallyGot) {
  shell::Context ctx = testing_support::scriptedContext();
  const players::PlayerEditor ed = shell::playerEditor(ctx);
  players::readPlayerNames(ctx.players, "player.dat");  // the list as shown: 3 players
  // A node adds two players before the operator's Add reaches the file.
  locker = testing_support::startLocker({"append", "player.dat", "100", "2", "NODE"});
  ASSERT_TRUE(testing_support::waitForLine(locker, "appended"));
  console::typeText(ctx.console, "\r");
  RUN_SCRIPTED(ctx.console, players::addPlayer(ed));
  EXPECT_EQ(ctx.players.playerNumber, 6);
  EXPECT_EQ(record(6).substr(0, 12), "ADDED PLAYER");
  EXPECT_EQ(record(4).substr(0, 6), "NODE 1");
  EXPECT_TRUE(testing_support::cellsAre(ctx.console, 25, 1, "records were added meanwhile: this is record 6", 14));
}

// A write the disk does not take is undone under the lock, back to the length the file had
// under it: a record a node appended after the opening stays.
TEST_F(PlayerLiveBoard, AFailedAppendIsCutBackToTheEndSeenUnderTheLock) {
  common::RecordFile file = common::openRecordFile("player.dat", 100);
  locker = testing_support::startLocker({"append", "player.dat", "100", "2", "NODE"});
  ASSERT_TRUE(testing_support::waitForLine(locker, "appended"));
  ASSERT_EQ(common::lockEndForAppending(file, common::noLockWait), common::LockResult::Held);
  EXPECT_EQ(file.length, 500);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit tight = before;
  tight.rlim_cur = 550;  // half of the appended record fits
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &tight);
  EXPECT_THROW(common::writeRecord(file, 6, sampleRecord("Lost"), players::emptyRecordBytes()), common::FileFailure);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  common::closeRecordFile(file);
  EXPECT_EQ(readFile("player.dat").size(), 500u);
  EXPECT_EQ(record(5).substr(0, 6), "NODE 2");
}

#endif  // _WIN32

}  // namespace
