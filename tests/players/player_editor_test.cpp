// The player editor's commands on the scripted keyboard: what each one writes to
// player.dat and what the operator sees afterwards.
#include "players/player_editor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "players/player_fixture.h"
#include "shell/main_menu.h"
#include "support/scripted_tool.h"
#include "support/small_disk.h"

namespace {

using namespace player_fixture;
using testing_support::cellsAre;
using testing_support::readFile;
using testing_support::writeFile;

// Bytes 60 to 69 of a record hold the date of last call, and the tests expect this text there
// after a write unless the operator typed a date of their own.
const std::string today = "12-22-2026";  // the scripted console's date

// Builds the two bytes a 16-bit field takes in the file, through the fixture's own putInt16, so
// that an expected value can be compared with a slice of the record byte for byte.
std::string int16Bytes(int16_t value) {
  std::string bytes(2, '\0');
  putInt16(bytes, 0, value);
  return bytes;
}

// The same for the four-byte single fields. Comparing bytes rather than numbers also catches a
// value rounded differently on its way to the file.
std::string singleBytes(float value) {
  std::string bytes(4, '\0');
  putSingle(bytes, 0, value);
  return bytes;
}

// Keys that reach each command from the menu bar's resting place on Show.
const char* const showKeys = "\r";
// Each M moves the bar one command on: one for Add, two for Edit, three for Delete. Inside the
// letter prompt the same M picks a field instead, so what a key means depends on where the editor
// waits.
const char* const addKeys = "M\r";
const char* const editKeys = "MM\r";
const char* const deleteKeys = "MMM\r";
// These work only while the bar rests on Show, so any keys typed before them must first bring the
// editor back there.
const char* const quitKeys = "K\r";

// Each test starts with three records in player.dat, types all its keys beforehand and then runs
// the editor. A run ends in one of three ways, each with its own helper: by Quit, by the keys
// running out, or by a refused file operation. Where it ends matters, because leaving the letter
// prompt writes the record once more.
class PlayerEditorTest : public testing_support::ScriptedTool {
 protected:
  void SetUp() override {
    ScriptedTool::SetUp();
    original = sampleRecord("Alpha") + sampleRecord("Beta") + sampleRecord("Gamma");
    writeFile("player.dat", original);
  }
  void TearDown() override {
    // The working directory must leave the small disk first: a file system that is some process's
    // current directory is busy and cannot be unmounted in the ordinary way.
    std::filesystem::current_path(dir_.path);
    testing_support::unmountSmallDisk(disk);
    ScriptedTool::TearDown();
  }

  // The game folder moved onto a small disk of its own, holding `bytes` as player.dat;
  // false (the test then skips) where no disk can be mounted.
  bool moveToSmallDisk(long size, const std::string& bytes) {
    disk = testing_support::mountSmallDisk("disk", size);
    // An empty path means that nothing was mounted. If only the chdir fails, the disk stays in the
    // member, so TearDown still unmounts it.
    if (disk.path.empty() || ::chdir(disk.path.c_str()) != 0) return false;
    writeFile("player.dat", bytes);
    return true;
  }
  // Runs the editor on `keys` until the system refuses a file operation; the refusal.
  common::FileFailure runUntilRefused(const std::string& keys) {
    type(keys);
    try {
      players::runPlayerEditor(shell::playerEditor(ctx));
    } catch (const common::FileFailure& failure) {
      // The failure is returned as a copy, so the test can look at its file name, error number and
      // message after the editor has unwound.
      return failure;
    } catch (const console::ScriptExhausted&) {
    }
    // Reached when the editor returns normally or runs out of keys. ADD_FAILURE is used because
    // the fatal assertions return without a value and cannot stand in a function that returns one.
    ADD_FAILURE() << "no file operation was refused for keys " << keys;
    return {};
  }

  // Runs the editor on the typed keys until they run out (the editor then waits).
  void runEditor(const std::string& keys) {
    SCOPED_TRACE("keys " + keys);
    type(keys);
    // The editor does not return here: it stops at whichever prompt asks for the next key, and the
    // screen and file are checked as they stand at that moment.
    runUntilKeysRunOut([this] { players::runPlayerEditor(shell::playerEditor(ctx)); });
  }
  // Runs the editor on keys that end with Quit.
  void runToQuit(const std::string& keys) {
    type(keys + quitKeys);
    run([this] { players::runPlayerEditor(shell::playerEditor(ctx)); });
    EXPECT_EQ(ctx.menuChoice, 5);
  }
  bool onRestingList() const { return cellsAre(ctx.console, 1, 23, "VORLANE vr 3.0 - Player Editor!", 9); }

  // Record n as it would be after a plain rewrite: the caps and today's date applied.
  std::string rewritten(int n) const {
    // Records are numbered from 1 and are 100 bytes long, so record 2 is bytes 100 to 199.
    std::string bytes = original.substr(static_cast<size_t>(n - 1) * 100, 100);
    putText(bytes, 60, today, 10);
    putInt16(bytes, 88, 4);  // level 9 capped
    return bytes;
  }
  // Reads the file afresh at each call, so it shows what is on the disk now. One number past the
  // last record gives an empty string; a higher one makes substr throw.
  std::string record(int n) const { return readFile("player.dat").substr(static_cast<size_t>(n - 1) * 100, 100); }

  testing_support::SmallDisk disk;
  std::string original;
};

// Any write would show: the sample records hold level 9 and an old date, and a rewrite turns the
// level into 4.
TEST_F(PlayerEditorTest, ShowNeverWrites) {
  runToQuit(std::string(showKeys) + "2\r" + "anything\r");
  EXPECT_EQ(readFile("player.dat"), original);
  EXPECT_TRUE(onRestingList());
}

// An empty answer, x and X all end the editing, and each stores the record although no field was
// changed: only the date and the capped level differ. Record 1 must stay as it was.
TEST_F(PlayerEditorTest, LeavingTheLetterPromptRewritesTheRecord) {
  for (const char* leave : {"\r", "x\r", "X\r"}) {
    writeFile("player.dat", original);
    restart();
    runEditor(std::string(editKeys) + "2\r" + leave);
    EXPECT_TRUE(onRestingList()) << "answer " << leave;
    EXPECT_EQ(record(2), rewritten(2)) << "answer " << leave;
    EXPECT_EQ(record(1), original.substr(0, 100));
  }
}

TEST_F(PlayerEditorTest, RejectedLettersAndEmptyValuesWriteNothing) {
  // The first character chooses the field, so "apple" means A, yet "xy" does not count as the X
  // that leaves. P comes after O, the last field letter used in these tests, and @ comes just
  // before A in ASCII. The "d" and "apple" entries pick a real field and then give an empty value.
  for (const char* keys : {"xy\r", "P\r", "@\r", "1\r", "d\r\r", "apple\r\r"}) {
    restart();
    // The keys stop at the letter prompt without leaving it; leaving would rewrite the record and
    // hide whether the rejected entry had written anything.
    runEditor(std::string(editKeys) + "1\r" + keys);
    EXPECT_EQ(readFile("player.dat"), original) << "keys " << keys;
    EXPECT_TRUE(cellsAre(ctx.console, 23, 1, "Enter Letter to edit  <CR=end>? ", 14)) << "keys " << keys;
  }
}

TEST_F(PlayerEditorTest, EachChangeIsWrittenAtOnceAndShownAsStored) {
  // Texts of fields A and B are upper-cased and cut or padded to 30 characters, and quotes around
  // them are dropped. Numbers are held to the field's range, so 20000000 becomes 10000000, and
  // halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A date shorter than 10
  // characters, such as 12-25-20, stores today's.
  const struct {
    const char* letter;
    std::string typed;
    int row;
    // Column 17 is the sign's place: a space before a positive number, the minus of a negative
    // one. Texts start one column later, so their expected strings begin with a space too.
    std::string shown;  // from column 17 for numbers, 18 for texts
    size_t offset;      // where the field lies in the record
    // Its length also says how many bytes of the record are compared. For -16777217 the file holds
    // -16777216 while the screen keeps the typed number, because a single has only 24 significant
    // bits.
    std::string stored;
  } cases[] = {
      {"apple", "new name", 5, " NEW NAME" + std::string(22, ' '), 0, "NEW NAME" + std::string(22, ' ')},
      {"b", "\"Fox, the Sly\"", 6, " FOX, THE SLY" + std::string(18, ' '), 30, "FOX, THE SLY" + std::string(18, ' ')},
      {"b", std::string(35, 'q'), 6, " " + std::string(30, 'Q'), 30, std::string(30, 'Q')},
      {"c", "12-25-20", 7, " " + today, 60, today},
      {"C", "01-02-2003", 7, " 01-02-2003", 60, "01-02-2003"},
      {"d", "20000000", 8, " 10000000 ", 78, singleBytes(10000000)},
      {"D", "-16777217", 8, "-16777217 ", 78, singleBytes(-16777216)},
      {"D", "2.5", 8, " 2 ", 78, singleBytes(2)},
      {"D", "9e12", 8, " 10000000 ", 78, singleBytes(10000000)},
      {"L", "-3e9", 16, "-2147483648 ", 82, singleBytes(-2147483648.0f)},
      {"E", "99999", 9, " 32767 ", 94, int16Bytes(32767)},
      {"E", "-99999", 9, "-32768 ", 94, int16Bytes(-32768)},
      {"F", "9", 10, " 4 ", 88, int16Bytes(4)},
      {"g", "ab12xyz", 11, " ab12", 96, "ab12"},
      {"G", "7", 11, " 7   ", 96, "7   "},
      {"H", "21", 12, " 20 ", 72, int16Bytes(20)},
      {"K", "7", 15, " 6 ", 86, int16Bytes(6)},
      {"M", "-3", 17, "-3 ", 92, int16Bytes(-3)},
      {"M", "10001", 17, " 10000 ", 92, int16Bytes(10000)},
      {"N", "abc", 18, " 0 ", 90, int16Bytes(0)},
      {"O", "3.5", 19, " 4 ", 76, int16Bytes(4)},
  };
  for (const auto& c : cases) {
    writeFile("player.dat", original);
    restart();
    // The run stops at the letter prompt, so a changed record proves that the value was written
    // when entered, not on leaving.
    runEditor(std::string(editKeys) + "3\r" + c.letter + "\r" + c.typed + "\r");
    const std::string what = std::string(c.letter) + " <- " + c.typed;
    EXPECT_TRUE(cellsAre(ctx.console, c.row, 17, c.shown, -1)) << what;
    EXPECT_EQ(record(3).substr(c.offset, c.stored.size()), c.stored) << what;
    // Offset 60 is the date itself, where a typed 01-02-2003 must stand instead of today's date.
    if (c.offset != 60) {
      EXPECT_EQ(record(3).substr(60, 10), today) << what;
    }
    EXPECT_EQ(record(3).substr(88, 2), int16Bytes(4)) << what << ": every write caps";
    EXPECT_EQ(readFile("player.dat").substr(0, 200), original.substr(0, 200)) << what;
  }
}

TEST_F(PlayerEditorTest, EditedDateStaysUntilTheEditingEnds) {
  // The typed date has to survive two more writes: the one for D and the one made on leaving the
  // prompt.
  runToQuit(std::string(editKeys) + "1\r" + "C\r07-04-2001\r" + "D\r77\r" + "\r");
  EXPECT_EQ(record(1).substr(60, 10), "07-04-2001");
  EXPECT_EQ(record(1).substr(78, 4), singleBytes(77));
  EXPECT_FALSE(ctx.players.keepLastCalled);

  // The file is not reset here, so record 1 still holds 07-04-2001 and only a new write can bring
  // today's date.
  restart();
  runToQuit(std::string(editKeys) + "1\r" + "D\r78\r" + "\r");
  EXPECT_EQ(record(1).substr(60, 10), today) << "a later editing stores today's date again";
}

// A typed date of 10 characters reaches the file only when it is a day of the calendar in
// the file's form; anything else beeps and leaves the field, the screen and the file as
// they were.
TEST_F(PlayerEditorTest, AnEditedDateOfLastCallMustBeADate) {
  const struct {
    const char* typed;
    // 2024 is a leap year, so February 29 is kept while February 30 is refused; the other two fail
    // by month and day, and by form.
    bool kept;
  } cases[] = {{"13-45-2026", false}, {"ab/cd/efgh", false}, {"02-30-2024", false}, {"02-29-2024", true}};
  for (const auto& c : cases) {
    writeFile("player.dat", original);
    restart();
    runEditor(std::string(editKeys) + "1\r" + "C\r" + c.typed + "\r");
    EXPECT_TRUE(cellsAre(ctx.console, 7, 3, " Last called:  ", 1)) << c.typed << ": the question mark is gone";
    EXPECT_TRUE(cellsAre(ctx.console, 7, 18, c.kept ? c.typed : "03-14-1995", 3)) << c.typed;
    // The ten characters of the date fill columns 18 to 27, and the 53 after them reach column 80,
    // so nothing of the entry may remain on the row.
    EXPECT_TRUE(cellsAre(ctx.console, 7, 28, std::string(53, ' '), -1)) << c.typed;
    EXPECT_TRUE(cellsAre(ctx.console, 23, 1, "Enter Letter to edit  <CR=end>? ", 14)) << c.typed;
    if (c.kept) {
      EXPECT_TRUE(ctx.console.toneLog.empty()) << c.typed;
      EXPECT_EQ(record(1).substr(60, 10), c.typed);
    } else {
      ASSERT_EQ(ctx.console.toneLog.size(), 3u) << c.typed;
      EXPECT_EQ(ctx.console.toneLog[0].hertz, 1000);
      EXPECT_EQ(ctx.console.toneLog[1].hertz, 1500);
      EXPECT_EQ(ctx.console.toneLog[2].hertz, 600);
      EXPECT_EQ(readFile("player.dat"), original) << c.typed << ": nothing written for the entry";
    }
  }
  // After a refused date the editing goes on as if it had not been typed: leaving it
  // stores today's date, as for any record not given a date.
  writeFile("player.dat", original);
  restart();
  runToQuit(std::string(editKeys) + "1\r" + "C\rab/cd/efgh\r" + "\r");
  EXPECT_EQ(record(1), rewritten(1));
}

TEST_F(PlayerEditorTest, AddOnAFullDiskLeavesTheFileAsItWas) {
  // 40 records in one page of the disk, the other page full: 96 bytes of record 41 fit.
  std::string forty;
  for (int i = 1; i <= 40; ++i) forty += sampleRecord("P" + std::to_string(i));
  if (!moveToSmallDisk(8192, forty)) GTEST_SKIP() << "no memory file system can be mounted here";
  // Filled only after player.dat is written. Its 4000 bytes leave 96 free in their 4096-byte page,
  // so the 100-byte append can start but not finish, and the part that fitted must be cut off
  // again.
  testing_support::fillSmallDisk(disk);
  const common::FileFailure refusal = runUntilRefused(addKeys);
  EXPECT_EQ(refusal.fileName, "player.dat");
  EXPECT_EQ(refusal.error, ENOSPC);
  EXPECT_EQ(readFile("player.dat"), forty);
}

TEST_F(PlayerEditorTest, AReadOnlyPlayerFileListsAndShowsAndOnlyAWriteIsRefused) {
  if (!moveToSmallDisk(65536, original)) GTEST_SKIP() << "no memory file system can be mounted here";
  // Done after the file is in place. A read-only mount refuses writes even to root, whom file
  // permissions would not stop.
  ASSERT_TRUE(testing_support::makeSmallDiskReadOnly(disk));
  runEditor(std::string(showKeys) + "2\r");
  EXPECT_TRUE(cellsAre(ctx.console, 5, 18, "Beta ", 15)) << "record 2 shown";
  EXPECT_TRUE(cellsAre(ctx.console, 2, 43, " 3 ", 15));
  restart();
  runEditor(showKeys);
  EXPECT_TRUE(cellsAre(ctx.console, 6, 1, "  3-Gamma", -1)) << "the list";
  restart();
  // Choosing the record and the field only reads; the refusal comes when the value 5 is to be
  // stored.
  const common::FileFailure refusal = runUntilRefused(std::string(editKeys) + "1\rD\r5\r");
  EXPECT_EQ(refusal.message, "player.dat: " + std::string(std::strerror(EROFS)));
  EXPECT_EQ(readFile("player.dat"), original);
}

TEST_F(PlayerEditorTest, AddAppendsTheNewPlayerRecord) {
  runEditor(addKeys);
  ASSERT_EQ(readFile("player.dat").size(), 400u);
  // The older records keep even their level 9, since an append applies the caps to the new record
  // alone.
  EXPECT_EQ(readFile("player.dat").substr(0, 300), original);
  const std::string added = record(4);
  EXPECT_EQ(added.substr(0, 60), "ADDED PLAYER" + std::string(18, ' ') + "ADDED PLAYER" + std::string(18, ' '));
  EXPECT_EQ(added.substr(60, 10), today);
  EXPECT_EQ(added.substr(78, 4), singleBytes(250));
  EXPECT_EQ(added.substr(92, 2), int16Bytes(250));
  EXPECT_EQ(added.substr(96, 4), "0720");
  EXPECT_TRUE(cellsAre(ctx.console, 2, 43, " 4 ", 15)) << "the count as read after the append";
  EXPECT_TRUE(cellsAre(ctx.console, 2, 58, " 4 ", 15));
  EXPECT_TRUE(cellsAre(ctx.console, 5, 18, "ADDED PLAYER ", 15));
  EXPECT_TRUE(cellsAre(ctx.console, 23, 1, "Enter Letter to edit  <CR=end>? ", 14));
}

// As root in a game folder that the BBS's user may write: Add follows a link of another
// user (nobody's here) only into the game folder, checks a folder's link in the middle of
// the path, and makes nothing through a link that leads to nothing. A refusal names the
// link and leaves every file as it was.
TEST_F(PlayerEditorTest, AddFollowsLinksOnlyByTheRuleForLinks) {
#ifdef _WIN32
  GTEST_SKIP() << "owners of links are POSIX's";
#else
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a link to another user";
  constexpr uid_t nobody = 65534;
  ASSERT_EQ(::mkdir("data", 0755), 0);
  ASSERT_EQ(::mkdir("../outside-links", 0755), 0);
  writeFile("../outside-links/victim", original);
  writeFile("data/inside", original);
  ASSERT_EQ(::symlink("../outside-links", "away"), 0);
  ASSERT_EQ(::lchown("away", nobody, nobody), 0);
  const struct {
    const char* what;
    const char* to;
    bool others;
    const char* refused;  // null when followed
  } cases[] = {
      {"another user's link out of the folder", "../outside-links/victim", true, "player.dat"},
      {"root's link through another user's folder link out", "away/victim", false, "away"},
      {"root's own link to a file that is not there", "data/missing", false, "player.dat"},
      {"another user's link inside the folder", "data/inside", true, nullptr},
  };
  for (const auto& k : cases) {
    std::remove("player.dat");
    ASSERT_EQ(::symlink(k.to, "player.dat"), 0);
    if (k.others) {
      ASSERT_EQ(::lchown("player.dat", nobody, nobody), 0);
    }
    restart();
    if (k.refused != nullptr) {
      const common::FileFailure refusal = runUntilRefused(addKeys);
      EXPECT_EQ(refusal.fileName, k.refused) << k.what;
      EXPECT_EQ(refusal.message.rfind(std::string(k.refused) + ": a symbolic link ", 0), 0u) << refusal.message;
      EXPECT_EQ(readFile("data/inside"), original) << k.what;
    } else {
      runEditor(addKeys);
      EXPECT_EQ(readFile("data/inside").size(), 400u) << k.what << ": the record added where the link leads";
    }
    EXPECT_EQ(readFile("../outside-links/victim"), original) << k.what;
    EXPECT_FALSE(testing_support::fileExists("data/missing")) << k.what;
  }
  std::filesystem::remove_all("../outside-links");
#endif
}

TEST_F(PlayerEditorTest, AddOnAnEmptyFileCreatesRecordOne) {
  writeFile("player.dat", "");
  // Add goes straight on to the letter prompt of the new record, so D edits it at once; the last
  // empty answer returns to the menu bar, where the quit keys work.
  runToQuit(std::string(addKeys) + "D\r500\r" + "\r");
  ASSERT_EQ(readFile("player.dat").size(), 100u);
  EXPECT_EQ(record(1).substr(0, 12), "ADDED PLAYER");
  EXPECT_EQ(record(1).substr(78, 4), singleBytes(500)) << "the edit after the append reaches the new record";
  EXPECT_TRUE(cellsAre(ctx.console, 4, 1, "  1-ADDED PLAYER", -1));
}

TEST_F(PlayerEditorTest, AddOnAFullFileOnlyBeeps) {
  writeFile("player.dat", "");
  // truncate does not create a file, hence the empty one written first. It then grows to 32768
  // records of zero bytes without their being written out.
  ASSERT_EQ(::truncate("player.dat", 32768LL * 100), 0);
  runEditor(addKeys);
  EXPECT_EQ(testing_support::readFile("player.dat").size(), 32768u * 100);
  ASSERT_EQ(ctx.console.toneLog.size(), 3u);
  EXPECT_EQ(ctx.console.toneLog[0].hertz, 1000);
  EXPECT_TRUE(cellsAre(ctx.console, 21, 22, " Show ", 112)) << "back in the menu bar";
}

TEST_F(PlayerEditorTest, DeleteMarksOnlyWhenConfirmed) {
  const struct {
    const char* answer;
    bool marked;
  } cases[] = {{"y", true}, {"Y", true}, {"N", false}, {"yes", false}, {"", false}, {" y", true}};
  for (const auto& d : cases) {
    writeFile("player.dat", original);
    restart();
    runToQuit(std::string(deleteKeys) + "2\r" + d.answer + "\r");
    if (d.marked) {
      // Deleting is a rewrite with both 30-character names replaced: the other fields stay, with
      // the caps and today's date applied.
      std::string expected = rewritten(2);
      putText(expected, 0, "**DELETED**", 30);
      putText(expected, 30, "**DELETED**", 30);
      EXPECT_EQ(record(2), expected) << "answer '" << d.answer << "'";
      // The script's clock moves by the two-second pause that follows a marking; a refused delete
      // has no pause and leaves it at 0.
      EXPECT_EQ(ctx.console.script.clockMs, 2000) << "answer '" << d.answer << "'";
      EXPECT_TRUE(cellsAre(ctx.console, 5, 1, "  2-**DELETED**", -1)) << "still listed under its number";
    } else {
      EXPECT_EQ(readFile("player.dat"), original) << "answer '" << d.answer << "'";
      EXPECT_EQ(ctx.console.script.clockMs, 0) << "answer '" << d.answer << "'";
    }
  }
}

TEST_F(PlayerEditorTest, ConfirmedDeleteShowsTheMarkedRecordDuringThePause) {
  console::typeText(ctx.console, std::string(deleteKeys) + "2\ry\r");
  EXPECT_THROW(players::runPlayerEditor(shell::playerEditor(ctx)), console::ScriptExhausted);
  // The keys ran out in the menu bar, after the pause: the list is back.
  EXPECT_EQ(ctx.console.script.clockMs, 2000);

  restart();
  writeFile("player.dat", original);
  console::typeText(ctx.console, std::string(deleteKeys) + "2\ry\r");
  // The key arrives 500 ms into the pause, ends it there, and must not be swallowed by it.
  console::typeDuringPause(ctx.console, "\r", 500);
  EXPECT_THROW(players::runPlayerEditor(shell::playerEditor(ctx)), console::ScriptExhausted);
  EXPECT_EQ(ctx.console.script.clockMs, 500);
  EXPECT_TRUE(cellsAre(ctx.console, 18, 25, "Show which record # <1-3>", -1))
      << "the key that cut the pause is the menu bar's first key";
}

TEST_F(PlayerEditorTest, RejectedRecordNumbersReturnToTheList) {
  for (const char* menu : {showKeys, editKeys, deleteKeys}) {
    // With three records, 4 is the first number past the end. The last entry is a backspace on an
    // empty field followed by Enter, which must count as empty.
    for (const char* typed : {"\r", "0\r", "4\r", "-1\r", "ab\r", " \r", "\b\r"}) {
      restart();
      runEditor(std::string(menu) + typed);
      EXPECT_TRUE(onRestingList()) << "typed '" << typed << "'";
      // The prompt's row has to be blank again, all 80 columns of it.
      EXPECT_TRUE(cellsAre(ctx.console, 18, 1, std::string(80, ' '), 7)) << "typed '" << typed << "'";
      EXPECT_EQ(readFile("player.dat"), original);
    }
  }
}

TEST_F(PlayerEditorTest, RecordNumberEntryTakesTwoCharacters) {
  // Twelve records are needed so that a two-digit number can be valid: "123" loses its third
  // character and opens 12. "1.6" is cut to "1." and opens 1, where rounding the whole entry would
  // have given 2.
  std::string twelve;
  for (int i = 1; i <= 12; ++i) twelve += sampleRecord("P" + std::to_string(i));
  const struct {
    const char* typed;
    const char* opened;  // the record number as the record screen shows it
  } cases[] = {{"7\r", " 7 "}, {"123\r", " 12 "}, {"1.6\r", " 1 "}, {"\b7\r", " 7 "}};
  for (const auto& n : cases) {
    writeFile("player.dat", twelve);
    restart();
    runEditor(std::string(showKeys) + n.typed);
    // " 12 " records push the record number one column on, to column 59.
    EXPECT_TRUE(cellsAre(ctx.console, 2, 59, n.opened, 15)) << "typed " << n.typed;
  }
}

TEST_F(PlayerEditorTest, QuitLeavesNoFileOpenAndTheListShown) {
  // No command is run before Quit, so this also shows that reading the names for the list leaves
  // the file unchanged.
  runToQuit("");
  EXPECT_EQ(readFile("player.dat"), original);
  EXPECT_TRUE(onRestingList());
}

}  // namespace
