// The fixture of the tools' tests on the scripted console: each test in a scratch game
// directory of its own with a program-wide context started up as the program starts it,
// keys typed into its script, and the tool run until it returns or the keys run out.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/screen_checks.h"

namespace testing_support {

class ScriptedTool : public InScratchDir {
 protected:
  void SetUp() override {
    InScratchDir::SetUp();
    restart();
  }

  // A fresh context, nothing typed: for each case of a table of cases.
  void restart() { ctx = scriptedContext(); }

  void type(const std::string& text) { console::typeText(ctx.console, text); }
  void key(const std::string& k) { console::typeKey(ctx.console, k); }

  // Runs the tool (`body`) to its return; a script run out of keys or a file failure is a
  // test failure that shows the screen.
  template <typename Body>
  void run(Body body) {
    RUN_SCRIPTED(ctx.console, body());
  }
  // The same, and every key typed must have been read.
  template <typename Body>
  void runUsingEveryKey(Body body) {
    run(body);
    EXPECT_EQ(ctx.console.script.next, ctx.console.script.keys.size()) << "keys left over";
  }
  // Runs the tool on the keys typed until they run out, where it waits for the next: the
  // screen is then as the user sees it.
  template <typename Body>
  void runUntilKeysRunOut(Body body) {
    EXPECT_THROW(body(), console::ScriptExhausted);
  }

  shell::Context ctx;
};

}  // namespace testing_support
