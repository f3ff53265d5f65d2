/*
 * Types all the keys ahead on a script console, runs the main loop until it returns or throws
 * ScriptExhausted, and hands back the screen left then.
 */
#include "support/program_screen.h"

#include "console/console.h"
#include "shell/context.h"
#include "shell/main_menu.h"

namespace testing_support {

screen::Screen screenAfterKeys(const std::vector<std::string>& keys) {
  shell::Context ctx;
  ctx.console = console::scriptConsole();
  shell::startUp(ctx);
  for (const std::string& key : keys) console::typeKey(ctx.console, key);
  try {
    shell::runMainLoop(ctx);
  } catch (const console::ScriptExhausted&) {
  }
  return ctx.console.screen;
}

}  // namespace testing_support
