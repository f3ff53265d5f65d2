// Door and telnet connections as real clients make them, on a scratch copy of the sample
// game: a room whose cells hold code 255 read back through a telnet client, a door behind
// a pty in its cooked mode, --telnet's own negotiation on a socket pair (the client's
// terminal type, its window, a client that answers nothing), and a caller who stops
// reading in the middle of a compile.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "e2e/pty_program.h"
#include "e2e/telnet_link.h"
#include "e2e/tmux_session.h"
#include "support/telnet_client.h"
#include "support/terminal_model.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TelnetClient;
using testing_support::TerminalModel;
using testing_support::telnetCommand;

constexpr uint8_t will = 251, wont = 252, doIt = 253, dont = 254;
constexpr uint8_t binary = 0, echo = 1, suppressGoAhead = 3, status = 5, terminalType = 24, windowSize = 31,
                  newEnviron = 39;
const std::string down = "\x1b[B", up = "\x1b[A";

TerminalModel cp437Model() {
  TerminalModel model;
  model.charset = codec::Charset::Cp437;
  model.boldAllowed = true;
  return model;
}

// The main menu's bar (black on light grey) on the item at `row` (10 to 13).
bool barOn(const TerminalModel& m, int row) {
  return m.cells[static_cast<size_t>(row - 1)][32].bg == 7 && testing_support::shows(m, "Quit and Exit");
}

std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

class DoorConnectionsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ::signal(SIGPIPE, SIG_IGN);  // writes to a connection the program has closed fail, no more
    dir = e2e::copySampleGame("door-connections");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    e2e::stop(program);
    e2e::removeScratchGame(dir.string());
  }
  std::string stderrText() { return e2e::readFileBytes((dir / "stderr.txt").string()); }

  fs::path dir;
  e2e::PtyProgram program;
};

// Edit of clue 1 shows its room: here one whose cells hold code 255 right before colour
// changes and in runs, where a lone byte 255 would swallow an ESC or its twin at a telnet
// client. The screen must reach the client cell for cell as the terminal end shows it,
// each 255 as the blank it looks like.
TEST_F(DoorConnectionsE2E, ARoomWithCode255CellsReachesATelnetClientAsTheTerminalEndShowsIt) {
  const std::string link = e2e::firstClueLink((dir / "linkscrl.dat").string());
  ASSERT_EQ(link.size(), 10u);
  const std::string scrollAt = "\x1b[" + std::to_string(std::stoi(link.substr(3, 2))) + ";" +
                               std::to_string(std::stoi(link.substr(5, 2))) + "H\x1b[1;33m\xf7";
  std::ofstream(dir / (link.substr(0, 3) + ".ans"), std::ios::binary)
      << "\x1b[1;37mA\xff\x1b[0;31mB\xff\xff" "C\x1b[44m\xff\xff\xff\x1b[0mD\xff\r\n"
      << "\x1b[1;33;42m\xff\xff\xff\xff\xff" "E\x1b[0;35m\xff\x1b[1m\xff\x1b[0m\r\n"
      << scrollAt;
  const auto toTheRoom = [](const std::function<bool(const std::string&)>& typeKeys,
                            const std::function<bool(const std::string&)>& readUntil) {
    return readUntil("Quit and Exit") && typeKeys(down + "\r") && readUntil("Clue Maintanence") && typeKeys("\r") &&
           readUntil("Edit which Clue") && typeKeys("1\r") && readUntil("Edit this record <y/N>");
  };

  // The terminal end as a PC ANSI terminal sees it: the same profile as a door's.
  TerminalModel terminalEnd = cp437Model();
  program = e2e::startProgram({"TERM=ansi"}, {"--blink=terminal"}, dir.string());
  ASSERT_TRUE(toTheRoom([&](const std::string& keys) { return e2e::type(program, keys); },
                        [&](const std::string& text) { return e2e::readUntilShown(program, terminalEnd, text); }));
  e2e::stop(program);
  int code255 = 0;
  for (const auto& row : terminalEnd.cells) {
    for (const auto& cell : row) code255 += cell.code == 255 ? 1 : 0;
  }
  // (On a black background a 255 looks as the blank already there, and is not sent.)
  ASSERT_GE(code255, 10) << "the room's 255 cells on the screen";

  TelnetClient client;
  TerminalModel doorEnd = cp437Model();
  program = e2e::startOnSocket({"--door", "--blink=terminal"}, dir.string());
  ASSERT_TRUE(toTheRoom([&](const std::string& keys) { return e2e::typeAtClient(program, client, keys); },
                        [&](const std::string& text) { return e2e::readThroughClient(program, client, doorEnd, text); }))
      << stderrText();
  for (size_t row = 0; row < doorEnd.cells.size(); ++row) {
    for (size_t column = 0; column < doorEnd.cells[row].size(); ++column) {
      const testing_support::ModelCell& want = terminalEnd.cells[row][column];
      const testing_support::ModelCell& got = doorEnd.cells[row][column];
      const int wantCode = want.code == 255 ? ' ' : want.code;
      EXPECT_TRUE(got.code == wantCode && got.fg == want.fg && got.bg == want.bg && got.blink == want.blink)
          << "row " << row + 1 << " column " << column + 1 << ": code " << int{got.code} << " colours " << got.fg
          << "/" << got.bg << ", the terminal end's " << int{want.code} << " " << want.fg << "/" << want.bg;
    }
  }
  EXPECT_TRUE(doorEnd.faults.empty()) << doorEnd.faults.front();
}

// A door behind a pty (socat's pty, ssh -tt) whose line is in its default cooked mode: the
// program puts it in raw mode, so Down acts at once and is not echoed, and gives the mode
// back however it ends.
TEST_F(DoorConnectionsE2E, ADoorOnACookedPtyTakesKeysWithoutEnterAndGivesTheModeBack) {
  const struct {
    const char* end;
    bool bySignal;
    int status;
  } ends[] = {{"Quit and Exit", false, 0}, {"SIGTERM", true, 128 + SIGTERM}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.end);
    program = e2e::startProgram({"TERM"}, {"--door"}, dir.string());
    ASSERT_GT(program.pid, 0);
    // Our own hold on the line, to read its mode after the program has gone.
    const int line = ::open(::ptsname(program.master), O_RDWR | O_NOCTTY);
    ASSERT_GE(line, 0);
    TerminalModel model = cp437Model();
    ASSERT_TRUE(e2e::readUntilShown(program, model, [](const TerminalModel& m) { return barOn(m, 10); }));
    struct termios mode {};
    ASSERT_EQ(::tcgetattr(line, &mode), 0);
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), 0u) << "raw while the program runs";

    std::string bytes;
    ASSERT_TRUE(e2e::type(program, down));  // no Enter after it
    ASSERT_TRUE(e2e::readUntilShown(program, model, [](const TerminalModel& m) { return barOn(m, 11); }, testing_support::patientMs, &bytes));
    EXPECT_EQ(bytes.find("[B"), std::string::npos) << "Down echoed";
    EXPECT_EQ(bytes.find("^["), std::string::npos) << "Down echoed";

    if (end.bySignal) {
      ::kill(program.pid, SIGTERM);
    } else {
      ASSERT_TRUE(e2e::type(program, up + up + "\r"));
    }
    EXPECT_EQ(e2e::waitForEnd(program), end.status);
    ASSERT_EQ(::tcgetattr(line, &mode), 0);
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO)) << "the cooked mode given back";
    ::close(line);
    e2e::stop(program);
  }
}

// --telnet on a connection nobody has negotiated: the server's opening, the client's
// terminal type choosing the profile (any case), the options the client offers that the
// program does not support refused.
TEST_F(DoorConnectionsE2E, TelnetNegotiatesAndTheClientsTerminalTypeChoosesTheProfile) {
  const std::string opening = telnetCommand(will, echo) + telnetCommand(will, suppressGoAhead) +
                              telnetCommand(will, binary) + telnetCommand(doIt, binary) +
                              telnetCommand(doIt, terminalType) + telnetCommand(doIt, windowSize);
  const std::string sendType("\xff\xfa\x18\x01\xff\xf0", 6);
  const struct {
    const char* type;
    codec::Charset charset;
    bool bold;
    const char* block;  // the bytes of the title's full block, code 219
  } cases[] = {{"ANSI", codec::Charset::Cp437, true, "\xdb"},
               {"xterm-256color", codec::Charset::Utf8, false, "\xe2\x96\x88"}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.type);
    program = e2e::startOnSocket({"--telnet"}, dir.string());
    ASSERT_GT(program.pid, 0);
    TelnetClient client;
    client.terminalType = test.type;
    // As real clients do, it offers options of its own, which the program does not support.
    ASSERT_TRUE(e2e::type(program, telnetCommand(will, newEnviron) + telnetCommand(doIt, status)));
    TerminalModel model;
    model.charset = test.charset;
    model.boldAllowed = test.bold;
    model.repeatAllowed = true;  // xterm's own type has REP
    std::string bytes;
    ASSERT_TRUE(e2e::readThroughClient(program, client, model, "Quit and Exit", testing_support::patientMs, &bytes)) << stderrText();
    EXPECT_EQ(bytes.substr(0, opening.size()), opening) << "the server's opening first";
    EXPECT_NE(client.commands.find(sendType), std::string::npos) << "the terminal type asked for";
    EXPECT_NE(client.commands.find(telnetCommand(dont, newEnviron)), std::string::npos) << "NEW-ENVIRON refused";
    EXPECT_NE(client.commands.find(telnetCommand(wont, status)), std::string::npos) << "STATUS refused";
    EXPECT_EQ(client.serverOptions, (std::set<uint8_t>{binary, echo, suppressGoAhead}));
    EXPECT_EQ(client.clientOptions, (std::set<uint8_t>{binary, terminalType, windowSize}));
    EXPECT_NE(bytes.find(test.block), std::string::npos) << "the block in the type's character set";
    EXPECT_EQ(model.cells[2][20].code, 219);
    EXPECT_EQ(model.cells[3][24].fg, 14) << "the title in yellow";
    EXPECT_TRUE(model.faults.empty()) << model.faults.front();
    EXPECT_EQ(test.bold, bytes.find("\x1b[1;") != std::string::npos || bytes.find(";1;") != std::string::npos)
        << "SGR 1 for bright colours exactly where the type reads it";

    ASSERT_TRUE(e2e::typeAtClient(program, client, down));  // a key on its own, no Enter
    ASSERT_TRUE(e2e::readThroughClient(program, client, model, [](const TerminalModel& m) { return barOn(m, 11); }));
    ASSERT_TRUE(e2e::typeAtClient(program, client, up + up + "\r"));
    EXPECT_EQ(e2e::waitForEnd(program), 0);
    e2e::stop(program);
  }
}

// The client's window (NAWS) stands for the terminal's: too small, the notice; large
// enough again, the screen.
TEST_F(DoorConnectionsE2E, TelnetWindowSizeShowsTheNoticeAndThenTheScreenAgain) {
  program = e2e::startOnSocket({"--telnet"}, dir.string());
  TelnetClient client;
  client.columns = 60;
  client.rows = 20;
  TerminalModel model = cp437Model();
  ASSERT_TRUE(e2e::readThroughClient(program, client, model, [](const TerminalModel& m) {
    return testing_support::shows(m, "Please make this window") && testing_support::shows(m, "60 x 20");
  })) << stderrText();
  EXPECT_FALSE(testing_support::shows(model, "Quit and Exit"));
  ASSERT_TRUE(e2e::type(program, testing_support::clientResize(client, 80, 25)));
  ASSERT_TRUE(e2e::readThroughClient(program, client, model, [](const TerminalModel& m) { return barOn(m, 10); }));
  EXPECT_FALSE(testing_support::shows(model, "Please make this window"));
}

// A client that answers nothing (a raw socket, a client in line mode that ignores it all)
// still gets the main menu, in the door's form, once the wait for answers is over.
TEST_F(DoorConnectionsE2E, ATelnetClientThatAnswersNothingStillGetsTheMainMenu) {
  program = e2e::startOnSocket({"--telnet"}, dir.string());
  TelnetClient client;
  client.answers = false;
  TerminalModel model = cp437Model();
  std::string bytes;
  ASSERT_TRUE(e2e::readThroughClient(program, client, model, "Quit and Exit", testing_support::patientMs, &bytes)) << stderrText();
  EXPECT_NE(bytes.find('\xdb'), std::string::npos) << "code page 437, as a door";
  EXPECT_TRUE(model.faults.empty()) << model.faults.front();
}

// A caller who stops reading without hanging up. Unpaced, the compile's frames fill the
// connection, and once its output has not drained for the idle limit (shortened here) the
// run ends as on a hang-up, the old link files whole and no temporary file left. Paced, no
// frame goes while the connection is full: the compile runs to its end, and the run ends
// at the idle limit all the same, the new files made and no temporary file left.
TEST_F(DoorConnectionsE2E, ACallerWhoStopsReadingEndsTheRunWithinTheIdleLimit) {
  const std::string oldLinks = "old link file\r\n", oldReport = "old report\r\n";
  for (const bool paced : {false, true}) {
    std::ofstream(dir / "linkscrl.dat", std::ios::binary) << oldLinks;
    std::ofstream(dir / "report.lst", std::ios::binary) << oldReport;
    e2e::SocketOptions options;
    options.environment = {"VORLANE_IDLE_SECONDS=3", paced ? "VORLANE_PACING=on" : "VORLANE_PACING=off"};
    options.sendBufferBytes = 4096;  // a few rooms fill it
    program = e2e::startOnSocket({"--door"}, dir.string(), options);
    TerminalModel model = cp437Model();
    ASSERT_TRUE(e2e::readUntilShown(program, model, "Quit and Exit")) << stderrText();
    const std::set<std::string> before = namesIn(dir);
    ASSERT_TRUE(e2e::type(program, down + down + "\r"));  // Scroll Compiler
    ASSERT_TRUE(e2e::readUntilShown(program, model, "Do you wish to Continue"));
    ASSERT_TRUE(e2e::type(program, "Y\r"));  // and nothing is read from here on
    EXPECT_EQ(e2e::waitForEnd(program), 0) << (paced ? "paced" : "unpaced");
    EXPECT_EQ(stderrText(), "");
    const fs::path shipped = fs::path(VORLANE_SOURCE_DIR) / "examples" / "game";
    EXPECT_EQ(e2e::readFileBytes((dir / "linkscrl.dat").string()),
              paced ? e2e::readFileBytes((shipped / "linkscrl.dat").string()) : oldLinks);
    EXPECT_EQ(e2e::readFileBytes((dir / "report.lst").string()),
              paced ? e2e::readFileBytes((shipped / "report.lst").string()) : oldReport);
    EXPECT_EQ(namesIn(dir), before) << "no temporary file left";
    e2e::stop(program);
  }
}

}  // namespace
