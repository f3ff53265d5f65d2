// The program run by the shell as a script would run it, in a scratch game folder: its exit
// status, standard output and standard error kept apart.
#pragma once

#include <string>

namespace e2e {

struct ScriptRun {
  int status = -1;
  std::string out;
  std::string err;
};

// `text` in single quotes for the shell.
std::string shellQuote(const std::string& text);

// `script` run by the shell in `dir`, with $VU standing for the program.
ScriptRun runScript(const std::string& dir, const std::string& script);

void writeFile(const std::string& path, const std::string& bytes);

bool straceAvailable();

}  // namespace e2e
