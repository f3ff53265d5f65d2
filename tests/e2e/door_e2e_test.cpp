// The program as a BBS door: standard input and output one end of a socket pair, no
// terminal at all, no TERM. The caller's side speaks code page 437, ends lines with CR NUL
// or CR LF, and mixes telnet commands into what it sends; the connection closes in the
// middle of the Player Editor's list.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/pty_program.h"
#include "e2e/tmux_session.h"
#include "players/player_fixture.h"
#include "support/terminal_model.h"

namespace {

namespace fs = std::filesystem;
using namespace player_fixture;
using testing_support::TerminalModel;

const std::string crNul("\r\0", 2);
const std::string iacWillEcho = "\xff\xfb\x01", iacDoSuppressGoAhead = "\xff\xfd\x03", iacNop = "\xff\xf1";
const std::string naws("\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0", 9);  // the window size, 80 x 25

// Whether row `row` of the model holds `text` from `column`.
bool cellsHold(const TerminalModel& m, int row, int column, const std::string& text) {
  return testing_support::rowCodes(m, row).compare(static_cast<size_t>(column - 1), text.size(), text) == 0;
}

class DoorE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ::signal(SIGPIPE, SIG_IGN);  // writes to a connection the program has closed fail, no more
    char pattern[] = "/tmp/vorlane-door-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    for (const char* name : {"Mara Stonewell", "Oswin Bracken", "Tally Fenwick"}) {
      std::string record = sampleRecord(name);
      putInt16(record, 88, 3);  // level within its cap
      before += record;
    }
    std::ofstream(dir / "player.dat", std::ios::binary) << before;
    model.charset = codec::Charset::Cp437;
    model.boldAllowed = true;
  }
  void TearDown() override {
    e2e::stop(program);
    fs::remove_all(dir);
  }
  bool waitFor(int row, int column, const std::string& text) {
    return e2e::readUntilShown(program, model, [&](const TerminalModel& m) { return cellsHold(m, row, column, text); });
  }

  fs::path dir;
  std::string before;
  e2e::PtyProgram program;
  TerminalModel model;
};

TEST_F(DoorE2E, EditsAGoldValueAndEndsCleanlyWhenTheConnectionCloses) {
  program = e2e::startOnSocket({"--door"}, dir.string());
  ASSERT_GT(program.pid, 0);
  std::string bytes;
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Quit and Exit", testing_support::patientMs, &bytes))
      << e2e::readFileBytes((dir / "stderr.txt").string());
  EXPECT_TRUE(cellsHold(model, 4, 22, "   Vorlane Registered User Utilities    "));
  EXPECT_EQ(model.cells[3][24].fg, 14) << "the title in yellow, as bold brown";
  EXPECT_EQ(model.cells[2][20].code, 219) << "the block as its code page 437 byte";
  EXPECT_EQ(bytes.find("\x1b[?u"), std::string::npos) << "nothing asked of the connection";

  ASSERT_TRUE(e2e::type(program, iacWillEcho + iacDoSuppressGoAhead + crNul));  // Player Editor
  ASSERT_TRUE(waitFor(5, 1, "  2-Oswin Bracken"));
  ASSERT_TRUE(e2e::type(program, "\x1b[C" + iacNop + "\x1b[C" + crNul));  // Edit
  ASSERT_TRUE(e2e::readUntilShown(program, model, "EDIT which record # <1-3>"));
  ASSERT_TRUE(e2e::type(program, "2\r\n"));
  ASSERT_TRUE(e2e::readUntilShown(program, model, "Enter Letter to edit  <CR=end>?"));
  ASSERT_TRUE(waitFor(8, 1, "D)        Gold:  12345"));
  ASSERT_TRUE(e2e::type(program, "D" + crNul));
  ASSERT_TRUE(waitFor(8, 16, "? "));
  ASSERT_TRUE(e2e::type(program, naws + "9999" + iacNop + "9999\r"));
  ASSERT_TRUE(waitFor(8, 1, "D)        Gold:  10000000 "));
  ASSERT_TRUE(e2e::type(program, crNul));  // an empty letter: written once more, back to the list
  ASSERT_TRUE(e2e::readUntilShown(program, model, [](const TerminalModel& m) {
    return cellsHold(m, 5, 1, "  2-Oswin Bracken") && !testing_support::shows(m, "Enter Letter");
  }));

  ::close(program.master);  // the caller hangs up while the list waits
  program.master = -1;
  EXPECT_EQ(e2e::waitForEnd(program), 0);
  EXPECT_EQ(e2e::readFileBytes((dir / "stderr.txt").string()), "");

  const std::string after = e2e::readFileBytes((dir / "player.dat").string());
  ASSERT_EQ(after.size(), before.size()) << "player.dat whole";
  EXPECT_EQ(singleAt(after, 178), 10000000.0f);
  std::string expected = before;
  expected.replace(160, 10, after.substr(160, 10));  // today's date
  putSingle(expected, 178, 10000000.0f);
  EXPECT_EQ(after, expected) << "only the gold and the date of record 2 changed";
}

}  // namespace
