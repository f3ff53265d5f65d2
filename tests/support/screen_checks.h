// Helpers for tests that look at the virtual screen: a context on the scripted console,
// cell checks that print the whole screen when they fail, and a scratch game directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "common/files/file_failure.h"
#include "shell/context.h"

namespace testing_support {

// A fresh program-wide context on the test end, started up like the program.
shell::Context scriptedContext(const std::string& date = "12-22-2026");

// Checks that the cells of `row` from `column` hold `text` (CP437 bytes) in `colour`.
// On failure the message shows the whole screen.
::testing::AssertionResult cellsAre(const console::Console& c, int row, int column, const std::string& text,
                                    int colour);
// Checks the characters only.
::testing::AssertionResult charsAre(const console::Console& c, int row, int column, const std::string& text);
// Checks that every cell of the rectangle has `colour` (and `ch` when ch >= 0).
::testing::AssertionResult blockIs(const console::Console& c, int top, int left, int bottom, int right, int ch,
                                   int colour);

// The characters of a row as a byte string (CP437 codes), columns first to last.
std::string rowBytes(const console::Console& c, int row, int first = 1, int last = 80);

// Runs `body` and reports a script that ran out of keys or a file failure as a test
// failure with the screen, instead of an escaping exception.
#define RUN_SCRIPTED(console_, body)                                                              \
  do {                                                                                            \
    try {                                                                                         \
      body;                                                                                       \
    } catch (const console::ScriptExhausted& e) {                                                 \
      FAIL() << "the script ran out of keys at " << e.where << "\n" << screen::dumpScreen((console_).screen); \
    } catch (const common::FileFailure& e) {                                                     \
      FAIL() << "file failure: " << e.message << "\n" << screen::dumpScreen((console_).screen);  \
    }                                                                                             \
  } while (0)

// A scratch directory that becomes the current directory for the test's life and is
// removed afterwards. Plain functions: enter at the start, leave at the end (TearDown).
struct ScratchDir {
  std::string path;      // the directory
  std::string previous;  // the current directory before
};
ScratchDir enterScratchDir();
void leaveScratchDir(ScratchDir& dir);

// A fixture whose tests each run in a scratch directory of their own.
class InScratchDir : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = enterScratchDir(); }
  void TearDown() override { leaveScratchDir(dir_); }
  ScratchDir dir_;
};

// Whole-file helpers for fixtures.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// The names in a folder, sorted: on Windows every case of a name finds a file, so only the
// listing tells under which name a file lies.
std::vector<std::string> folderNames(const std::string& path = ".");

}  // namespace testing_support
