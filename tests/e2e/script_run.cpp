/*
 * Runs a shell script against the program and gathers its results through three files in the game
 * folder, read back and then unlinked.
 */
#include "e2e/script_run.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "e2e/tmux_session.h"

namespace e2e {

std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and reopens
  // it: it's becomes 'it'\''s'.
  for (const char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

ScriptRun runScript(const std::string& dir, const std::string& script) {
  const std::string out = dir + "/.out", err = dir + "/.err", status = dir + "/.status";
  // `dir` must be absolute: the redirections open their files after the cd.
  const std::string command = "cd " + shellQuote(dir) + " && VU=" + shellQuote(VORLANE_BINARY) + " sh -c " +
                              shellQuote(script) + " >" + shellQuote(out) + " 2>" + shellQuote(err) +
                              " </dev/null; echo $? >" + shellQuote(status);
  std::system(command.c_str());
  ScriptRun run;
  const std::string code = readFileBytes(status);
  // No status text gives -1, which no shell status equals.
  run.status = code.empty() ? -1 : std::stoi(code);
  run.out = readFileBytes(out);
  run.err = readFileBytes(err);
  for (const std::string& file : {out, err, status}) ::unlink(file.c_str());
  return run;
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool straceAvailable() { return std::system("strace -V >/dev/null 2>&1") == 0; }

}  // namespace e2e
