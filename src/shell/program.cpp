#include "shell/program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "common/file_failure.h"
#include "console/console.h"
#include "shell/check_command.h"
#include "shell/command_line.h"
#include "shell/compile_command.h"
#include "shell/main_menu.h"
#include "shell/show_command.h"

namespace shell {

namespace {

int fail(const std::string& message, int status) {
  std::fprintf(stderr, "vorlane-util: %s\n", message.c_str());
  return status;
}

// The menu program on the terminal: whatever ends it, the terminal is given back before
// anything is printed, so the message stands below the last screen.
int runInteractive(Context& ctx, const CommandLine& line) {
  const std::string refusal = console::startTerminal(ctx.console, terminalSetup(line));
  if (!refusal.empty()) return fail(refusal, 2);
  int status = 0;
  try {
    startUp(ctx);
    runMainLoop(ctx);
  } catch (const common::FileFailure& failure) {
    console::stopTerminal(ctx.console);
    std::fprintf(stderr, "%s\n", failure.message.c_str());
    status = 1;
  } catch (const console::ProgramEnd& end) {
    status = end.status;
  } catch (const console::NoKeyboard& missing) {
    console::stopTerminal(ctx.console);
    status = fail(missing.where + " needs a keyboard, and this run has none", 2);
  }
  console::stopTerminal(ctx.console);
  std::fflush(stderr);
  return status;
}

// A command for scripts: no terminal but show's own, output to standard output, messages
// to standard error, and the same exit statuses as the menu program.
int runCommand(const CommandLine& line) {
  try {
    switch (line.command) {
      case Command::Compile: return runCompileCommand(line.quiet);
      case Command::Check: return runCheckCommand(line.format);
      case Command::Show: return runShowCommand(line);
      default: return fail("no such command", 2);
    }
  } catch (const common::FileFailure& failure) {
    std::fflush(stdout);
    return fail(failure.message, 1);
  } catch (const console::NoKeyboard& missing) {
    return fail(missing.where + " needs a keyboard, and this run has none", 2);
  }
}

}  // namespace

int runProgram(int argc, char** argv) {
  CommandLine line;
  const std::string error = parseCommandLine(argc, argv, line);
  if (!error.empty()) {
    std::fprintf(stderr, "vorlane-util: %s\nTry 'vorlane-util --help'.\n", error.c_str());
    return 2;
  }
  switch (line.command) {
    case Command::Help:
      std::fputs(usageText, stdout);
      return 0;
    case Command::Version:
      std::printf("vorlane-util %s\n"
                  "Licence: MIT (see the LICENSE file, or /usr/share/doc/vorlane-util/copyright when installed).\n"
                  "Report bugs on the project's issue tracker.\n",
                  VORLANE_VERSION);
      return 0;
    default:
      break;
  }
  if (!line.directory.empty() && ::chdir(line.directory.c_str()) != 0) {
    return fail(common::fileFailureMessage(line.directory, errno), 1);
  }
  if (line.command != Command::Menu) return runCommand(line);
  // The context lives for the whole run; static, so its screens are not on the stack.
  static Context ctx;
  ctx.console.commandTail = line.menuWords;
  return runInteractive(ctx, line);
}

}  // namespace shell
