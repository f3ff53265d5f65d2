// The sample game of examples/game: compiled on a scratch copy, it must give back the link
// file and the report that it ships with, byte for byte; and every room picture must end
// with a complete SAUCE record, as art tools expect.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "compiler/scroll_compiler.h"
#include "support/screen_checks.h"

namespace {

namespace fs = std::filesystem;

const fs::path sampleDir = fs::path(VORLANE_SOURCE_DIR) / "examples" / "game";

class SampleGame : public testing_support::InScratchDir {};

TEST_F(SampleGame, CompilesToTheLinkFileAndReportItShipsWith) {
  // The directory walk below throws if the folder is missing; stopping here gives a readable
  // message instead.
  ASSERT_TRUE(fs::exists(sampleDir / "000.ans")) << "no sample game at " << sampleDir;
  const std::string shippedLinks = testing_support::readFile((sampleDir / "linkscrl.dat").string());
  const std::string shippedReport = testing_support::readFile((sampleDir / "report.lst").string());
  // Two empty strings would compare equal at the end, so an empty shipped file must stop the test
  // before the compile.
  ASSERT_FALSE(shippedLinks.empty()) << "the sample game ships without its linkscrl.dat";
  ASSERT_FALSE(shippedReport.empty()) << "the sample game ships without its report.lst";
  // Only the pictures and the data files: the compile must make the two files afresh.
  for (const auto& entry : fs::directory_iterator(sampleDir)) {
    const std::string name = entry.path().filename().string();
    if (name == "linkscrl.dat" || name == "report.lst") continue;
    fs::copy_file(entry.path(), fs::path(dir_.path) / name);
  }
  shell::Context ctx = testing_support::scriptedContext();
  // The answer is queued before the run because the compiler asks whether to continue; without Y
  // it writes neither file.
  console::typeText(ctx.console, "Y\r");
  RUN_SCRIPTED(ctx.console, compiler::runScrollCompiler(ctx.console));
  EXPECT_EQ(testing_support::readFile("linkscrl.dat"), shippedLinks)
      << "examples/game/linkscrl.dat is not what the compiler makes of the rooms";
  EXPECT_EQ(testing_support::readFile("report.lst"), shippedReport)
      << "examples/game/report.lst is not what the compiler makes of the rooms";
}

// Reads from the highest byte down: 50 00 (hex) gives 0, then 0 * 256 + 80 = 80. The cast keeps
// bytes above 7f from turning negative. A width over 4 would overflow the result.
uint32_t littleEndian(const std::string& bytes, size_t offset, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value * 256 + static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

// For a field of blanks only, the search returns npos, and npos + 1 wraps to 0, so the result is
// empty.
std::string trimmed(const std::string& field) { return field.substr(0, field.find_last_not_of(' ') + 1); }

TEST(SampleRooms, EachEndsWithACompleteSauceRecord) {
  int rooms = 0;
  for (const auto& entry : fs::directory_iterator(sampleDir)) {
    if (entry.path().extension() != ".ans") continue;
    ++rooms;
    const std::string name = entry.path().filename().string();
    const std::string bytes = testing_support::readFile(entry.path().string());
    // The record takes 128 bytes and the mark before it one, so 129 would leave no picture. This
    // also keeps the subtractions below from wrapping around.
    ASSERT_GT(bytes.size(), 129u) << name;
    const std::string sauce = bytes.substr(bytes.size() - 128);
    EXPECT_EQ(sauce.substr(0, 7), "SAUCE00") << name;
    EXPECT_EQ(bytes[bytes.size() - 129], '\x1a') << name << ": no end-of-file mark before the record";
    // The search finds the first mark, so equality proves that none stands inside the picture.
    EXPECT_EQ(bytes.find('\x1a'), bytes.size() - 129) << name << ": an earlier end-of-file mark";
    EXPECT_FALSE(trimmed(sauce.substr(7, 35)).empty()) << name << ": no title";
    EXPECT_FALSE(trimmed(sauce.substr(42, 20)).empty()) << name << ": no author";
    EXPECT_FALSE(trimmed(sauce.substr(62, 20)).empty()) << name << ": no group";
    // The stored size leaves out the mark and the record: a file of 2129 bytes must say 2000.
    EXPECT_EQ(littleEndian(sauce, 90, 4), bytes.size() - 129) << name << ": file size";
    EXPECT_EQ(sauce[94], 1) << name << ": data type character";
    EXPECT_EQ(sauce[95], 1) << name << ": file type ANSI";
    EXPECT_EQ(littleEndian(sauce, 96, 2), 80u) << name << ": width";
    EXPECT_EQ(littleEndian(sauce, 98, 2), 25u) << name << ": height";
  }
  // Without this count, a folder with no pictures would pass, as the loop would check nothing.
  EXPECT_GT(rooms, 90);
}

}  // namespace
