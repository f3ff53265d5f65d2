// The compile's read-ahead of the room pictures: what it hands over is what reading each
// file at that moment gives, in whichever order the taker and the reader get to a file,
// and it holds no more than its share of memory however large the pictures.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "screen/picture_file.h"
#include "screen/picture_read_ahead.h"
#include "support/patience.h"
#include "support/screen_checks.h"

namespace {

const size_t cap = static_cast<size_t>(screen::pictureSizeLimit);

class PictureReadAheadTest : public testing_support::InScratchDir {};

void expectSame(const screen::ReadPicture& got, const screen::ReadPicture& wanted, const std::string& name) {
  EXPECT_EQ(got.error, wanted.error) << name;
  EXPECT_EQ(got.goesOn, wanted.goesOn) << name;
  EXPECT_TRUE(got.bytes == wanted.bytes) << name << ": " << got.bytes.size() << " bytes, not " << wanted.bytes.size();
}

TEST_F(PictureReadAheadTest, HandsOverWhatReadingEachFileGives) {
  testing_support::writeFile("000.ans", "\x1b[1;33mroom");
  testing_support::writeFile("001.ANS", "upper case name");
  ASSERT_TRUE(std::filesystem::create_directory("003.ans"));
  testing_support::writeFile("004.ans", std::string(cap, 'x') + "more");
  testing_support::writeFile("005.ans", std::string(cap, 'y') + "\x1a" + "sauce");
  testing_support::writeFile("006.ans", "");
  const std::vector<std::string> names = {"000.ans", "001.ans", "002.ans", "003.ans", "004.ans", "005.ans", "006.ans"};
  // Taken at once (the taker often reads a file itself), and taken after the reader had
  // time to get ahead.
  for (const bool letReaderAhead : {false, true}) {
    screen::PictureReadAhead ahead;
    screen::startPictureReadAhead(ahead, names);
    if (letReaderAhead) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const std::string& name : names) expectSame(screen::takePicture(ahead, name), screen::readGamePicture(name), name);
  }
  EXPECT_EQ(screen::readGamePicture("001.ans").bytes, "upper case name");
  EXPECT_EQ(screen::readGamePicture("002.ans").error, ENOENT);
  EXPECT_EQ(screen::readGamePicture("003.ans").error, EISDIR);
  EXPECT_TRUE(screen::readGamePicture("004.ans").goesOn);
  EXPECT_FALSE(screen::readGamePicture("005.ans").goesOn);
}

TEST_F(PictureReadAheadTest, NamesOutOfItsOrderAreReadWhenTaken) {
  testing_support::writeFile("000.ans", "zero");
  testing_support::writeFile("001.ans", "one");
  testing_support::writeFile("002.ans", "two");
  screen::PictureReadAhead ahead;
  screen::startPictureReadAhead(ahead, {"000.ans", "001.ans", "002.ans"});
  EXPECT_EQ(screen::takePicture(ahead, "001.ans").bytes, "one");  // not the next: read now
  EXPECT_EQ(screen::takePicture(ahead, "000.ans").bytes, "zero");
  EXPECT_EQ(screen::takePicture(ahead, "001.ans").bytes, "one");
  EXPECT_EQ(screen::takePicture(ahead, "002.ans").bytes, "two");
  EXPECT_EQ(screen::takePicture(ahead, "002.ans").bytes, "two");  // past the end of its list
}

// A taker on a screen waits (in its own steps) while pictureWaiting holds: every picture
// then comes from the reader, none is read on the taker's thread, and a name that is not
// the next, or a read-ahead stopped, never waits.
TEST_F(PictureReadAheadTest, ATakerThatWaitsWhileItSaysSoGetsEveryPictureFromTheReader) {
  std::vector<std::string> names;
  for (int room = 0; room < 20; ++room) {
    names.push_back(std::string(room < 10 ? "00" : "0") + std::to_string(room) + ".ans");
    testing_support::writeFile(names.back(), "room " + std::to_string(room));
  }
  screen::PictureReadAhead ahead;
  screen::startPictureReadAhead(ahead, names);
  EXPECT_FALSE(screen::pictureWaiting(ahead, names[1])) << "not the next: read when taken";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::patientMs);
  for (size_t i = 0; i < names.size(); ++i) {
    while (screen::pictureWaiting(ahead, names[i]) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(screen::takePicture(ahead, names[i]).bytes, "room " + std::to_string(i));
    EXPECT_EQ(ahead.state[i].load(), screen::AheadState::Read) << names[i] << " read by the taker";
  }
  screen::stopPictureReadAhead(ahead);
  EXPECT_FALSE(screen::pictureWaiting(ahead, names[0]));
}

TEST_F(PictureReadAheadTest, HoldsAtMostAboutTwoPicturesOfTheLargestSize) {
  constexpr int files = 12;
  std::vector<std::string> names;
  for (int i = 0; i < files; ++i) {
    names.push_back("big" + std::to_string(i) + ".ans");
    testing_support::writeFile(names.back(), std::string(cap / 2, static_cast<char>('a' + i)));
  }
  screen::PictureReadAhead ahead;
  screen::startPictureReadAhead(ahead, names);
  // Nothing taken: the reader stops once it holds a picture's cap. It is waited for until
  // it holds that much, then given time to read on if it would.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::patientMs);
  while (ahead.bytesHeld.load() < cap && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_GE(ahead.bytesHeld.load(), cap);
  EXPECT_LE(ahead.bytesHeld.load(), cap + cap / 2);
  for (int i = 0; i < files; ++i) {
    const screen::ReadPicture picture = screen::takePicture(ahead, names[static_cast<size_t>(i)]);
    ASSERT_EQ(picture.bytes.size(), cap / 2);
    EXPECT_EQ(picture.bytes.front(), static_cast<char>('a' + i));
    EXPECT_LE(ahead.bytesHeld.load(), cap + cap / 2);
  }
}

TEST_F(PictureReadAheadTest, ARunGivenUpPartWayStopsTheReader) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back(std::to_string(i) + ".ans");
    testing_support::writeFile(names.back(), std::string(cap / 4, 'z'));
  }
  {
    screen::PictureReadAhead ahead;
    screen::startPictureReadAhead(ahead, names);
    screen::takePicture(ahead, names[0]);
    // Gone out of scope as a run cut off by a failure or Ctrl-C is: the reader is stopped
    // and waited for, and what it held is freed (the sanitizer build checks for leaks).
  }
  screen::PictureReadAhead ahead;
  screen::startPictureReadAhead(ahead, names);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  screen::stopPictureReadAhead(ahead);
  EXPECT_FALSE(ahead.reader.joinable());
  // What the reader held went with it: the file is read when taken.
  EXPECT_EQ(screen::takePicture(ahead, names[0]).bytes.size(), cap / 4);
}

}  // namespace
