// The player file: the byte layout, caps, new-player values, the deleted mark, the record
// count and the file operations, on hand-made files in a scratch directory.
#include "players/player_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "common/files/file_failure.h"
#include "players/player_fixture.h"
#include "support/screen_checks.h"
#include "support/small_disk.h"

namespace {

using namespace player_fixture;
using players::PlayerRecord;
using players::PlayerState;
using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;

const std::string today = "12-22-2026";

// Gives each test its own scratch directory as working directory and a fresh state, so the tests
// can all use the plain name player.dat without seeing each other's files.
class PlayerFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testing_support::enterScratchDir(); }
  void TearDown() override {
    // A test may have moved into the mounted disk. A file system that is some process's working
    // directory counts as busy, so the step back comes before the unmount, and the unmount before
    // the scratch directory is left.
    std::filesystem::current_path(dir.path);
    testing_support::unmountSmallDisk(disk);
    testing_support::leaveScratchDir(dir);
  }
  testing_support::ScratchDir dir;
  // Stays default-constructed unless a test mounts something; TearDown hands it to the unmount in
  // both cases.
  testing_support::SmallDisk disk;
  PlayerState state;
};

// A figure of this process's memory from /proc/self/status, in kB; -1 where missing.
long long memoryFigure(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  long long value = -1;
  while (status >> word) {
    // Compares whole words, colon included, so a key matches its own line only. The word after it
    // is the figure, and the trailing kB is never read.
    if (word == key + ":") {
      status >> value;
      return value;
    }
  }
  return -1;
}

// The texts come back with their padding blanks, health of -5 shows the numbers are signed, and
// level stays 9 although its cap is 4: reading does not cap. The read also sets the record count.
TEST_F(PlayerFileTest, ReadsEveryFieldAtItsOffset) {
  writeFile("player.dat", sampleRecord());
  readPlayerRecord(state, "player.dat", 1);
  const PlayerRecord& r = state.record;
  EXPECT_EQ(r.playerName, "Gandor the Grey               ");
  EXPECT_EQ(r.alias, "Wanderer                      ");
  EXPECT_EQ(r.lastCalled, "03-14-1995");
  EXPECT_EQ(r.armor, 7);
  EXPECT_EQ(r.handWeapon, 12);
  EXPECT_EQ(r.rangeWeapon, 3);
  EXPECT_EQ(r.speed, 11);
  EXPECT_EQ(r.gold, 12345);
  EXPECT_EQ(r.experience, 67890);
  EXPECT_EQ(r.keys, 2);
  EXPECT_EQ(r.level, 9);
  EXPECT_EQ(r.projectiles, 40);
  EXPECT_EQ(r.health, -5);
  EXPECT_EQ(r.lastRoom, 42);
  EXPECT_EQ(r.coordinates, "1204");
  EXPECT_EQ(state.playerCount, 1);
}

TEST_F(PlayerFileTest, WritesBackByteForByteApartFromCapsAndDate) {
  const std::string original = sampleRecord();
  // Encoding alone applies neither caps nor date: level 9 survives here, while writePlayerRecord
  // below turns it into 4.
  EXPECT_EQ(players::encodePlayerRecord(players::decodePlayerRecord(original)), original);

  // The second record is there to show that a write of record 1 leaves the bytes from 100 on
  // alone.
  writeFile("player.dat", original + sampleRecord("Second"));
  readPlayerRecord(state, "player.dat", 1);
  writePlayerRecord(state, "player.dat", 1, today);

  std::string expected = original;
  // The date goes into the bytes written and not into the state, unlike the cap, which changes
  // both.
  putText(expected, 60, today, 10);
  putInt16(expected, 88, 4);  // level 9 capped
  EXPECT_EQ(readFile("player.dat"), expected + sampleRecord("Second"));
  EXPECT_EQ(state.record.level, 4) << "the cap reaches the record in memory";
  EXPECT_EQ(state.record.lastCalled, "03-14-1995") << "the date in memory stays";
}

TEST_F(PlayerFileTest, KeptDateReachesTheFile) {
  writeFile("player.dat", sampleRecord());
  readPlayerRecord(state, "player.dat", 1);
  state.record.lastCalled = "07-04-2001";
  // With this flag set the record's own date is written in place of the one passed as today.
  state.keepLastCalled = true;
  writePlayerRecord(state, "player.dat", 1, today);
  EXPECT_EQ(readFile("player.dat").substr(60, 10), "07-04-2001");
}

// One capped field of the record. Exactly one of the two member pointers is set, by the field's
// width, and the loop picks the branch by testing small.
struct CapCase {
  const char* field;
  int16_t PlayerRecord::*small;
  int32_t PlayerRecord::*wide;
  int32_t cap;
};

TEST(PlayerCaps, EachCappedFieldStopsAtItsCapAndNegativesPass) {
  const CapCase cases[] = {
      {"health", &PlayerRecord::health, nullptr, 10000},
      {"speed", &PlayerRecord::speed, nullptr, 12},
      {"gold", nullptr, &PlayerRecord::gold, 10000000},
      {"experience", nullptr, &PlayerRecord::experience, 10000000},
      {"projectiles", &PlayerRecord::projectiles, nullptr, 500},
      {"level", &PlayerRecord::level, nullptr, 4},
      {"keys", &PlayerRecord::keys, nullptr, 6},
      {"handWeapon", &PlayerRecord::handWeapon, nullptr, 20},
      {"rangeWeapon", &PlayerRecord::rangeWeapon, nullptr, 20},
      {"armor", &PlayerRecord::armor, nullptr, 20},
  };
  for (const CapCase& c : cases) {
    // Just above, at and just below the cap, a negative, and the largest value the field's type
    // holds. For keys, cap 6, that is 7, 6, 5, -3 and 32767.
    for (const int32_t value : {c.cap + 1, c.cap, c.cap - 1, -3, c.small ? 32767 : 2147483647}) {
      PlayerRecord r;
      if (c.small) r.*c.small = static_cast<int16_t>(value); else r.*c.wide = value;
      players::applyCaps(r);
      const int32_t got = c.small ? r.*c.small : r.*c.wide;
      // The cap is an upper bound only: keys of 7 becomes 6, while -3 stays -3.
      EXPECT_EQ(got, std::min(value, c.cap)) << c.field << " = " << value;
    }
  }
  PlayerRecord r;
  r.lastRoom = 32767;
  players::applyCaps(r);
  EXPECT_EQ(r.lastRoom, 32767) << "last room has no cap";
}

TEST_F(PlayerFileTest, FirstWriteOfAnAddedPlayerStoresTheNewPlayerValues) {
  // Every byte is 0x7F, so any field the new-player values failed to replace would show up as
  // 32639, a huge single or odd text.
  state.record = players::decodePlayerRecord(std::string(100, '\x7f'));  // junk everywhere
  state.newPlayerPending = true;
  // The file does not exist yet, so this write also creates it. The pending flag makes it ignore
  // the junk in the record and is cleared by the write.
  writePlayerRecord(state, "player.dat", 1, today);
  EXPECT_FALSE(state.newPlayerPending);

  const std::string bytes = readFile("player.dat");
  ASSERT_EQ(bytes.size(), 100u);
  EXPECT_EQ(bytes.substr(0, 30), "ADDED PLAYER" + std::string(18, ' '));
  EXPECT_EQ(bytes.substr(30, 30), "ADDED PLAYER" + std::string(18, ' '));
  EXPECT_EQ(bytes.substr(60, 10), today);
  const struct {
    const char* field;
    size_t offset;
    int expected;
  } numbers[] = {{"armor", 70, 1},  {"handWeapon", 72, 1}, {"rangeWeapon", 74, 1}, {"speed", 76, 5},
                 {"keys", 86, 0},   {"level", 88, 1},      {"projectiles", 90, 25}, {"health", 92, 250},
                 {"lastRoom", 94, 0}};
  for (const auto& n : numbers) EXPECT_EQ(int16At(bytes, n.offset), n.expected) << n.field;
  // Gold and experience are four-byte singles, so they are checked apart from the two-byte numbers
  // in the table.
  EXPECT_EQ(singleAt(bytes, 78), 250.0f) << "gold";
  EXPECT_EQ(singleAt(bytes, 82), 0.0f) << "experience";
  EXPECT_EQ(bytes.substr(96, 4), "0720");

  // The flag is now off, so the record is written as it stands. Were it still on, gold would go
  // back to 250.
  state.record.gold = 99;
  writePlayerRecord(state, "player.dat", 1, today);
  EXPECT_EQ(singleAt(readFile("player.dat"), 78), 99.0f) << "a second write keeps what the record holds";
}

TEST(PlayerDeletedMark, NameAndAliasOnlyChange) {
  PlayerRecord r = players::decodePlayerRecord(sampleRecord());
  players::markPlayerDeleted(r);
  // The mark has 11 characters and 19 blanks, filling the 30-byte field.
  const std::string mark = "**DELETED**" + std::string(19, ' ');
  EXPECT_EQ(r.playerName, mark);
  EXPECT_EQ(r.alias, mark);
  // Offset 60 is where the texts for name and alias end; from there on the record must be the same
  // bytes as before.
  EXPECT_EQ(players::encodePlayerRecord(r).substr(60), sampleRecord().substr(60));
}

TEST_F(PlayerFileTest, CountRoundsTheLengthHalfToEven) {
  const struct {
    size_t bytes;
    int count;
  } cases[] = {{0, 0}, {50, 0}, {99, 1}, {100, 1}, {149, 1}, {150, 2}, {151, 2}, {250, 2}, {350, 4}};
  for (const auto& c : cases) {
    writeFile("player.dat", std::string(c.bytes, 'x'));
    const auto names = readPlayerNames(state, "player.dat");
    EXPECT_EQ(state.playerCount, c.count) << c.bytes << " bytes";
    EXPECT_EQ(names.size(), static_cast<size_t>(c.count)) << c.bytes << " bytes";
  }
}

TEST_F(PlayerFileTest, CountStopsAt32767) {
  writeFile("player.dat", "");
  // Growing the file by truncate makes 32769 records of zeros without writing them. The count is
  // held at 32767, the largest 16-bit signed number.
  ASSERT_EQ(::truncate("player.dat", 32769LL * 100), 0);
  readPlayerRecord(state, "player.dat", 1);
  EXPECT_EQ(state.playerCount, 32767);
}

// Gold and experience are singles in the file and 32-bit integers in memory. Ties go to the even
// number (2.5 to 2, 3.5 to 4), values beyond the integer range stop at its ends, and a NaN reads
// as 0.
TEST(PlayerSingles, ReadHalfToEvenAndSaturate) {
  const struct {
    float stored;
    int32_t expected;
  } cases[] = {
      {2.5f, 2},
      {3.5f, 4},
      {-2.5f, -2},
      {0.49f, 0},
      {16777216.0f, 16777216},
      {1e10f, std::numeric_limits<int32_t>::max()},
      {-1e10f, std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    std::string bytes = sampleRecord();
    putSingle(bytes, 78, c.stored);
    putSingle(bytes, 82, c.stored);
    const PlayerRecord r = players::decodePlayerRecord(bytes);
    EXPECT_EQ(r.gold, c.expected) << "gold stored as " << c.stored;
    EXPECT_EQ(r.experience, c.expected) << "experience stored as " << c.stored;
  }
}

// A single holds every whole number only up to 16777216 in size, so -16777217 falls between two
// singles and is stored as -16777216. The example is negative because a write caps positive gold
// at 10000000, well inside the exact range.
TEST_F(PlayerFileTest, GoldIsStoredAsTheNearestSingle) {
  const struct {
    int32_t gold;
    float stored;
  } cases[] = {{-16777217, -16777216.0f}, {-16777216, -16777216.0f}, {10000000, 10000000.0f}, {-3, -3.0f}};
  for (const auto& c : cases) {
    state.record = players::decodePlayerRecord(sampleRecord());
    state.record.gold = c.gold;
    writePlayerRecord(state, "player.dat", 1, today);
    EXPECT_EQ(singleAt(readFile("player.dat"), 78), c.stored) << "gold " << c.gold;
  }
}

TEST_F(PlayerFileTest, MissingFileIsCreatedEmpty) {
  // A count left from earlier must be replaced by 0, not kept, when the file turns out to be
  // missing.
  state.playerCount = 5;
  const auto names = readPlayerNames(state, "player.dat");
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(state.playerCount, 0);
  ASSERT_TRUE(fileExists("player.dat"));
  EXPECT_EQ(readFile("player.dat"), "");
}

TEST_F(PlayerFileTest, ExistingUpperCaseFileIsTheOneUsed) {
  // Only the upper-case name exists, and the calls ask for the lower-case one. On a case-sensitive
  // file system the lookup itself has to match the two.
  writeFile("PLAYER.DAT", sampleRecord() + sampleRecord("Other"));
  const auto names = readPlayerNames(state, "player.dat");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], "Other" + std::string(25, ' '));
  EXPECT_EQ(testing_support::folderNames(), std::vector<std::string>{"PLAYER.DAT"}) << "no second file, no new name";
}

TEST_F(PlayerFileTest, PartialLastRecordReadsBlanksAndZerosAndIsCompletedByItsWrite) {
  const std::string second = sampleRecord("Half");
  // 151 bytes round to 2 records, so the partial one is listed. One byte less would be the tie
  // 1.5, which also rounds to 2.
  writeFile("player.dat", sampleRecord() + second.substr(0, 51));  // name and 21 of the alias
  const auto names = readPlayerNames(state, "player.dat");
  ASSERT_EQ(state.playerCount, 2);
  EXPECT_EQ(names[1], "Half" + std::string(26, ' '));

  readPlayerRecord(state, "player.dat", 2);
  EXPECT_EQ(state.record.alias, "Wanderer" + std::string(22, ' '));
  // Bytes past the end of the file read as blanks in texts and as zeros in numbers. The alias is
  // whole because its 8 letters lie within the 21 bytes present.
  EXPECT_EQ(state.record.lastCalled, std::string(10, ' '));
  EXPECT_EQ(state.record.coordinates, "    ");
  EXPECT_EQ(state.record.gold, 0);
  EXPECT_EQ(state.record.level, 0);

  writePlayerRecord(state, "player.dat", 2, today);
  const std::string bytes = readFile("player.dat");
  ASSERT_EQ(bytes.size(), 200u);
  EXPECT_EQ(bytes.substr(100, 60), second.substr(0, 60));
  EXPECT_EQ(bytes.substr(160, 10), today);
  // Offsets 70 to 95 of the record, armor to last room, were never in the file; the write stores
  // the zeros they were read as.
  EXPECT_EQ(bytes.substr(170, 26), std::string(26, '\0'));
  EXPECT_EQ(bytes.substr(196, 4), "    ");
}

TEST_F(PlayerFileTest, AppendAfterAPartialRecordFillsTheGapAsAnEmptyRecord) {
  writeFile("player.dat", sampleRecord() + sampleRecord("Half").substr(0, 51));
  readPlayerRecord(state, "player.dat", 1);
  // Record 3 starts at offset 200 but the file ends at 151. The 49 bytes between take the matching
  // part of an empty record, so record 2 stays readable.
  writePlayerRecord(state, "player.dat", 3, today);
  const std::string bytes = readFile("player.dat");
  ASSERT_EQ(bytes.size(), 300u);
  EXPECT_EQ(bytes.substr(151, 49), players::emptyRecordBytes().substr(51));
}

TEST_F(PlayerFileTest, NamesAreReadWithAFixedNumberOfReads) {
#ifdef _WIN32
  GTEST_SKIP() << "counts the process's reads in Linux's /proc/self/io, which a Windows program has not";
#endif
  std::ifstream probe("/proc/self/io");
  if (!probe) GTEST_SKIP() << "no /proc/self/io here";
  // Takes the process's running count of read system calls, the syscr line. Looking at it costs
  // reads too, but the same number around each measurement, so they cancel when the two results
  // are compared.
  auto readCalls = [] {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
      if (key == "syscr:") return value;
    }
    return -1LL;
  };
  auto readsFor = [&](int records) {
    std::string all;
    for (int i = 0; i < records; ++i) all += sampleRecord();
    writeFile("player.dat", all);
    // The file is built before the first figure is taken, so only the listing is measured.
    const long long before = readCalls();
    readPlayerNames(state, "player.dat");
    return readCalls() - before;
  };
  const long long few = readsFor(2);
  const long long many = readsFor(2000);
  // 200 bytes and 200000 bytes must take the same number of reads; reading record by record, or in
  // small blocks, would make the second figure grow.
  EXPECT_EQ(many, few) << "reads for 2 records: " << few << ", for 2000: " << many;
}

// The list holds at most 32767 names, and the read takes no more than their records.
TEST_F(PlayerFileTest, AHugeFileListsInLittleMemory) {
  writeFile("player.dat", sampleRecord("First") + sampleRecord("Second"));
  ASSERT_EQ(::truncate("player.dat", 1000LL * 1000 * 1000), 0);  // sparse: 1 GB of zeros
  // The peak resident memory starts again from what is resident now.
  if (!std::ofstream("/proc/self/clear_refs") || memoryFigure("VmHWM") < 0) GTEST_SKIP() << "no memory figures here";
  std::ofstream("/proc/self/clear_refs") << "5";
  // Resident memory just after the reset is the base from which the peak is measured.
  const long long before = memoryFigure("VmRSS");
  const auto names = readPlayerNames(state, "player.dat");
  const long long peak = memoryFigure("VmHWM");
  EXPECT_EQ(state.playerCount, 32767);
  ASSERT_EQ(names.size(), 32767u);
  EXPECT_EQ(names[1], "Second" + std::string(24, ' '));
  // Zero bytes that are in the file stay zeros in the name; only bytes past its end turn into
  // blanks.
  EXPECT_EQ(names[32766], std::string(30, '\0'));
  // 32767 records are about 3.3 MB, so 16 MB leaves room for the list itself, while reading the
  // whole gigabyte would go far past it.
  EXPECT_LT(peak - before, 16 * 1024) << "kB more at the peak than before the list";
}

// A disk nothing can be written to: a missing file lists as empty and is not made; the
// write that would make it is refused with the system's message.
TEST_F(PlayerFileTest, AMissingFileOnAReadOnlyDiskReadsAsEmptyUntilAWrite) {
  disk = testing_support::mountSmallDisk("disk", 65536);
  if (disk.path.empty() || !testing_support::makeSmallDiskReadOnly(disk)) GTEST_SKIP() << "no memory file system here";
  // The disk becomes the working directory, so the plain file name refers to it; TearDown steps
  // out again.
  ASSERT_EQ(::chdir(disk.path.c_str()), 0);
  EXPECT_TRUE(readPlayerNames(state, "player.dat").empty());
  EXPECT_EQ(state.playerCount, 0);
  EXPECT_FALSE(fileExists("player.dat"));
  // Makes this the first write of an added player, the case in which the file would have to be
  // created.
  state.newPlayerPending = true;
  try {
    writePlayerRecord(state, "player.dat", 1, today);
    FAIL() << "a write on a read-only disk went through";
  } catch (const common::FileFailure& failure) {
    EXPECT_EQ(failure.message, "player.dat: " + std::string(std::strerror(EROFS)));
  }
}

// Leap years follow the Gregorian rule: 2000 divides by 400 and has a February 29, 1900 divides by
// 100 only and has none. Year 0000 is refused and 0001 taken. The form is strict too: two digits,
// two digits, four digits, with dashes between, so a slash, a leading blank or an eleventh
// character fails.
TEST(PlayerDates, TheDateOfLastCallMustBeARealDay) {
  const struct {
    const char* text;
    bool date;
  } cases[] = {
      {"02-29-2024", true},  {"02-29-2000", true},  {"12-31-2026", true},  {"01-01-0001", true},
      {"02-29-2023", false}, {"02-29-1900", false}, {"04-31-2026", false}, {"13-45-2026", false},
      {"00-10-2026", false}, {"10-00-2026", false}, {"01-02-0000", false}, {"ab/cd/efgh", false},
      {"01/02/2026", false}, {" 1-02-2026", false}, {"1-02-20266", false}, {"01-02-2026 ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(players::isLastCalledDate(c.text), c.date) << c.text;
}

TEST_F(PlayerFileTest, RefusedOpeningTakesTheFatalPath) {
  // A directory cannot be opened as a file of records, which forces the failure without depending
  // on permissions.
  ASSERT_TRUE(std::filesystem::create_directory("player.dat"));
  try {
    readPlayerNames(state, "player.dat");
    FAIL() << "opening a directory as the player file went through";
  } catch (const common::FileFailure& failure) {
    EXPECT_EQ(failure.fileName, "player.dat");
    // Only the file name part of the message is checked; the reason after it is the system's own
    // text.
    EXPECT_NE(failure.message.find("player.dat: "), std::string::npos) << failure.message;
  }
}

}  // namespace

namespace {

// Any 100 bytes decode to a record whose encoding decodes to the same record, and bytes
// whose singles hold whole numbers in range come back exactly.
TEST(PlayerRecordBytes, AnyBytesSurviveARoundTrip) {
  // A fixed seed, so a failing round comes back with the same bytes on the next run.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> byte(0, 255);
  // Every whole number in this range, up to 2 to the 24th either way, has an exact single.
  std::uniform_int_distribution<int32_t> whole(-16777216, 16777216);
  for (int round = 0; round < 5000; ++round) {
    std::string bytes(100, '\0');
    for (char& b : bytes) b = static_cast<char>(byte(random));
    const PlayerRecord first = players::decodePlayerRecord(bytes);
    const std::string encoded = players::encodePlayerRecord(first);
    ASSERT_EQ(encoded.size(), 100u);
    // The comparison is with the first encoding, not with the random bytes: a random single may
    // hold a fraction, a NaN or a number out of range, which decoding to an integer changes. Once
    // changed, it must stay put.
    EXPECT_EQ(players::encodePlayerRecord(players::decodePlayerRecord(encoded)), encoded) << "round " << round;

    putSingle(bytes, 78, static_cast<float>(whole(random)));
    putSingle(bytes, 82, static_cast<float>(whole(random)));
    // With whole numbers in the two singles nothing is left to round, so texts of any byte values
    // and all 16-bit numbers must return unchanged.
    EXPECT_EQ(players::encodePlayerRecord(players::decodePlayerRecord(bytes)), bytes) << "round " << round;
  }
}

}  // namespace
