// The Scroll Compiler in a real terminal on a scratch copy of the sample game: choose it,
// answer Y, watch the rooms pass back to the main menu, and compare the two files it
// leaves with the ones the sample game ships with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) { return e2e::readFileBytes(path.string()); }

class CompilerE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    dir = e2e::copySampleGame("compiler-e2e");
    ASSERT_FALSE(dir.empty());
    // Files of an earlier run, to be replaced whole.
    std::ofstream(dir / "linkscrl.dat", std::ios::binary) << "stale\r\n";
    std::ofstream(dir / "report.lst", std::ios::binary) << "stale\r\n";
  }
  void TearDown() override {
    e2e::killSession(session);
    e2e::removeScratchGame(dir.string());
  }

  fs::path dir;
  e2e::TmuxSession session;
};

TEST_F(CompilerE2E, CompilesTheSampleGame) {
  session = e2e::startSession(VORLANE_BINARY, dir.string(), 80, 25, {"COLORTERM="});
  ASSERT_TRUE(e2e::waitForText(session, "Scroll Compiler")) << e2e::capturePane(session);
  e2e::sendKeys(session, "Down Down Enter");
  ASSERT_TRUE(e2e::waitForText(session, "Do you wish to Continue  (y/N)? ")) << e2e::capturePane(session);
  e2e::sendKeys(session, "Y", true);
  e2e::sendKeys(session, "Enter");
  // Some room passes on the way: its name at the top and the merchant tally below.
  ASSERT_TRUE(e2e::waitForText(session, " Merchants", 10000)) << e2e::capturePane(session);
  // Back at the main menu once the last room has stood for its two seconds.
  ASSERT_TRUE(e2e::waitForText(session, "Registered User Utilities", 30000)) << e2e::capturePane(session);

  const fs::path expected = fs::path(VORLANE_SOURCE_DIR) / "examples" / "game";  // the sample ships compiled
  EXPECT_EQ(readAll(dir / "linkscrl.dat"), readAll(expected / "linkscrl.dat"));
  EXPECT_EQ(readAll(dir / "report.lst"), readAll(expected / "report.lst"));
  EXPECT_FALSE(fs::exists(dir / "linkscrl.dat.tmp"));
  EXPECT_FALSE(fs::exists(dir / "report.lst.tmp"));

  e2e::sendKeys(session, "Up Enter");  // Quit and Exit
  EXPECT_EQ(e2e::waitForExit(session), 0);
}

TEST_F(CompilerE2E, AnswerNLeavesTheFilesAlone) {
  session = e2e::startSession(VORLANE_BINARY, dir.string(), 80, 25, {"COLORTERM="});
  ASSERT_TRUE(e2e::waitForText(session, "Scroll Compiler")) << e2e::capturePane(session);
  e2e::sendKeys(session, "Down Down Enter");
  ASSERT_TRUE(e2e::waitForText(session, "Do you wish to Continue")) << e2e::capturePane(session);
  e2e::sendKeys(session, "n", true);
  e2e::sendKeys(session, "Enter");
  ASSERT_TRUE(e2e::waitForText(session, "Registered User Utilities")) << e2e::capturePane(session);
  EXPECT_EQ(readAll(dir / "linkscrl.dat"), "stale\r\n");
  EXPECT_EQ(readAll(dir / "report.lst"), "stale\r\n");
}

}  // namespace
