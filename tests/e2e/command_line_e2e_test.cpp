// The binary as a plain process: help and version without a terminal, the refusal of an
// unknown option or command word, and option values in both forms, each with its exit
// status and its streams.
#include <gtest/gtest.h>

#include <string>

#include "e2e/tmux_session.h"

namespace {

struct ProcessRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the binary with `arguments`, standard input from /dev/null and output into a pipe.
ProcessRun runBinary(const std::string& arguments) {
  const std::string dir = e2e::runCommand("mktemp -d /tmp/vorlane-cli-XXXXXX");
  const std::string base = dir.substr(0, dir.size() - 1);
  ProcessRun run;
  e2e::runCommand("cd '" + base + "' && { " VORLANE_BINARY " " + arguments +
                  " </dev/null 2>err.txt; echo $? >status.txt; } | cat >out.txt");
  run.status = std::stoi(e2e::readFileBytes(base + "/status.txt"));
  run.out = e2e::readFileBytes(base + "/out.txt");
  run.err = e2e::readFileBytes(base + "/err.txt");
  e2e::runCommand("rm -rf '" + base + "'");
  return run;
}

TEST(CommandLineE2E, HelpAndVersionWorkInAPipe) {
  for (const char* arguments : {"-h", "--help"}) {
    const ProcessRun run = runBinary(arguments);
    EXPECT_EQ(run.status, 0) << arguments;
    EXPECT_EQ(run.out.rfind("Usage: vorlane-util", 0), 0u) << arguments;
    EXPECT_NE(run.out.find("OVERRIDE"), std::string::npos);
    EXPECT_EQ(run.err, "");
  }
  for (const char* arguments : {"-V", "--version"}) {
    const ProcessRun run = runBinary(arguments);
    EXPECT_EQ(run.status, 0) << arguments;
    EXPECT_EQ(run.out.rfind("vorlane-util " VORLANE_VERSION "\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("MIT"), std::string::npos);
  }
}

TEST(CommandLineE2E, AnUnknownOptionIsRefusedWithStatus2) {
  const ProcessRun run = runBinary("--bogus");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "vorlane-util: unrecognized option '--bogus'\nTry 'vorlane-util --help'.\n");
}

TEST(CommandLineE2E, CommandWordsAndOptionValues) {
  const std::string game = e2e::copySampleGame("command-words");
  const std::string c = "-C '" + game + "' ";
  const std::string tryHelp = "Try 'vorlane-util --help'.\n";
  const std::string checkJson = runBinary(c + "check --format=json").out;
  const struct {
    std::string arguments;
    int status;
    std::string outStart;  // what standard output starts with
    std::string err;       // all of standard error
  } cases[] = {
      {c + "compil", 2, "", "vorlane-util: unknown command 'compil'\ndid you mean 'compile'?\n" + tryHelp},
      {"frobnicate", 2, "",
       "vorlane-util: unknown command 'frobnicate'\nThe commands are compile, check, show, players, clues, map and scores; without one the menu "
       "starts.\n" + tryHelp},
      // The menu's word is no command: it gets as far as asking for a terminal.
      {c + "OVERRIDE", 2, "",
       "vorlane-util: standard input and output must be a terminal (run it in a terminal window of at least 80 x "
       "25)\n"},
      {c + "check --format json", 0, "{\"file\":\"013.ans\"", ""},
      {c + "check --format=json", 0, "{\"file\":\"013.ans\"", ""},
      {c + "check --format", 2, "", "vorlane-util: option '--format' requires an argument\n" + tryHelp},
      {c + "check --format xml", 2, "",
       "vorlane-util: invalid argument 'xml' for '--format'\nValid arguments are: 'text' 'json'\n" + tryHelp},
      {c + "compile", 0, "000.ans: ", ""},
  };
  for (const auto& k : cases) {
    const ProcessRun run = runBinary(k.arguments);
    EXPECT_EQ(run.status, k.status) << k.arguments;
    EXPECT_EQ(run.out.rfind(k.outStart, 0), 0u) << k.arguments << "\n" << run.out;
    if (k.outStart.empty()) {
      EXPECT_EQ(run.out, "") << k.arguments;
    }
    EXPECT_EQ(run.err, k.err) << k.arguments;
  }
  EXPECT_EQ(runBinary(c + "check --format json").out, checkJson);
  e2e::removeScratchGame(game);
}

}  // namespace
