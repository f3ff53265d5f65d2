// The binary as a plain process: help and version without a terminal, and the refusal of
// an unknown option, each with its exit status and its streams.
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

}  // namespace
