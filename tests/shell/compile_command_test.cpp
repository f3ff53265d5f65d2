// The compile command's run on the headless end: the same files as the interactive Scroll
// Compiler, and what it prints: the rooms with scrolls, the totals, the tally as the
// compiler's last screen shows it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/text/text.h"
#include "compiler/scroll_compiler.h"
#include "shell/compile_command.h"
#include "support/screen_checks.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

const std::string esc = "\x1b";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class CompileCommand : public testing_support::InScratchDir {};

TEST_F(CompileCommand, TheSampleGameAsTheInteractiveRunCompilesIt) {
  const fs::path source = fs::path(VORLANE_SOURCE_DIR) / "examples" / "game";
  ASSERT_TRUE(fs::exists(source / "000.ans")) << "no sample game at " << source;
  for (const auto& entry : fs::directory_iterator(source)) fs::copy_file(entry.path(), entry.path().filename());

  // The interactive tool on the scripted end first: its files and its last screen.
  shell::Context ctx = testing_support::scriptedContext();
  console::typeText(ctx.console, "Y\r");
  RUN_SCRIPTED(ctx.console, compiler::runScrollCompiler(ctx.console));
  const std::string links = readFile("linkscrl.dat");
  const std::string report = readFile("report.lst");
  std::remove("linkscrl.dat");
  std::remove("report.lst");

  auto c = std::make_unique<console::Console>(console::headlessConsole());
  const compiler::CompileSummary summary = compiler::compileRooms(*c);
  EXPECT_EQ(readFile("linkscrl.dat"), links);
  EXPECT_EQ(readFile("report.lst"), report);

  const std::vector<std::string> printed = lines(shell::compileReport(summary));
  // One line per room that holds scrolls: the rooms of the report, in order.
  std::vector<std::string> reportRooms;
  for (const std::string& line : lines(report)) {
    const std::string room = line.substr(21, 7);  // "Scroll #001 - Room#: 000.ans at [04,05]"
    if (reportRooms.empty() || reportRooms.back() != room) reportRooms.push_back(room);
  }
  ASSERT_EQ(printed.size(), reportRooms.size() + 3 + 5);
  for (size_t i = 0; i < reportRooms.size(); ++i) EXPECT_EQ(printed[i].substr(0, 8), reportRooms[i] + ":") << i;
  EXPECT_EQ(printed[3], "007.ans: 2 scrolls: #4 at 6,12, #5 at 9,36");
  EXPECT_EQ(printed[0], "000.ans: 1 scroll: #1 at 4,5");
  const size_t totals = reportRooms.size();
  EXPECT_EQ(printed[totals], "Scrolls linked: 52");
  EXPECT_EQ(printed[totals + 1], "Rooms scanned: 97");
  EXPECT_EQ(printed[totals + 2], "Rooms missing: 4 (013.ans 042.ans 066.ans 097.ans)");
  // The tally as the interactive run's last screen shows it (room 100's picture leaves
  // rows 18 to 23 alone).
  const int tallyRows[] = {18, 20, 21, 22, 23};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(printed[totals + 3 + i], common::trimTrailingBlanks(screen::rowText(ctx.console.screen, tallyRows[i])))
        << "row " << tallyRows[i];
  }
}

TEST_F(CompileCommand, TheTallyShownLeavesOutTheLastRoomAsTheScreenDoes) {
  const std::string merchant = esc + "[1;33;43mM";
  writeFile("005.ans", esc + "[2;2H" + merchant + esc + "[3;3H" + merchant);
  writeFile("100.ans", esc + "[2;2H" + merchant);
  ASSERT_TRUE(fs::create_directory("050.ans"));
  auto c = std::make_unique<console::Console>(console::headlessConsole());
  const compiler::CompileSummary summary = compiler::compileRooms(*c);
  EXPECT_EQ(summary.shownTally.counts[0][compiler::Hand], 2);
  EXPECT_EQ(summary.shownTally.counts[3][compiler::Range], 0);
  EXPECT_EQ(summary.tally.counts[3][compiler::Range], 1);
  const std::vector<std::string> printed = lines(shell::compileReport(summary));
  ASSERT_EQ(printed.size(), 3u + 5);
  EXPECT_EQ(printed[0], "Scrolls linked: 0");
  EXPECT_EQ(printed[1], "Rooms scanned: 2");
  ASSERT_EQ(printed[2].substr(0, 19), "Rooms missing: 99 (");  // a directory is no picture either
  EXPECT_NE(printed[2].find(" 050.ans "), std::string::npos);
  EXPECT_EQ(printed[3], std::string(29, ' ') + " Merchants");
  EXPECT_EQ(printed[4].substr(0, 18), "Level: 1  Range 0 ");
  EXPECT_NE(printed[4].find("hand: 2 "), std::string::npos) << printed[4];
  EXPECT_EQ(printed[7].substr(0, 18), "Level: 4  Range 0 ");
  EXPECT_EQ(summary.rooms[50].picture.error, EISDIR);
}

}  // namespace
