#include "common/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "common/text/utf16.h"

namespace common {

std::vector<std::string> programArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr || count != argc) {
    // Where the system's command line cannot be split as the runtime split it, the
    // runtime's arguments are all there is.
    if (wide != nullptr) ::LocalFree(wide);
    return {argv, argv + argc};
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(utf8FromUtf16(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace common
