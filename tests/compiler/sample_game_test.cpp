// The sample game of examples/game compiled on a scratch copy: the link file and the
// report must equal the checked-in expected ones byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "compiler/scroll_compiler.h"
#include "support/screen_checks.h"

namespace {

class SampleGame : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::enterScratchDir(); }
  void TearDown() override { testing_support::leaveScratchDir(dir_); }
  testing_support::ScratchDir dir_;
};

TEST_F(SampleGame, CompilesToTheExpectedLinkFileAndReport) {
  const std::filesystem::path source = std::filesystem::path(VORLANE_SOURCE_DIR) / "examples" / "game";
  const std::filesystem::path expected = std::filesystem::path(VORLANE_SOURCE_DIR) / "tests" / "compiler" / "expected";
  ASSERT_TRUE(std::filesystem::exists(source / "000.ans")) << "no sample game at " << source;
  for (const auto& entry : std::filesystem::directory_iterator(source)) {
    std::filesystem::copy_file(entry.path(), std::filesystem::path(dir_.path) / entry.path().filename());
  }
  shell::Context ctx = testing_support::scriptedContext();
  console::typeText(ctx.console, "Y\r");
  RUN_SCRIPTED(ctx.console, compiler::runScrollCompiler(ctx.console));
  EXPECT_EQ(testing_support::readFile("linkscrl.dat"), testing_support::readFile((expected / "linkscrl.dat").string()));
  EXPECT_EQ(testing_support::readFile("report.lst"), testing_support::readFile((expected / "report.lst").string()));
  // The sample's look-alikes stay unfound: row 14 of room 50, column 45 of room 80.
  const std::string links = testing_support::readFile("linkscrl.dat");
  EXPECT_EQ(links.find("0501410"), std::string::npos);
  EXPECT_EQ(links.find("0800545"), std::string::npos);
}

}  // namespace
