#include "common/command_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace common {

namespace {

// What the console had before, for the exit.
UINT savedCodePage = 0;
HANDLE savedOutput = nullptr;
DWORD savedMode = 0;

void giveConsoleBack() {
  if (savedOutput != nullptr) ::SetConsoleMode(savedOutput, savedMode);
  if (savedCodePage != 0) ::SetConsoleOutputCP(savedCodePage);
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

void print(std::FILE* stream, DWORD which, std::string_view bytes) {
  const HANDLE handle = ::GetStdHandle(which);
  if (!isConsole(handle)) {
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    return;
  }
  std::fflush(stream);
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    const auto asked = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    if (!::WriteFile(handle, bytes.data() + done, asked, &put, nullptr) || put == 0) return;
    done += put;
  }
}

}  // namespace

void prepareOutput() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD outputMode = 0;
  const bool outputIsConsole = ::GetConsoleMode(output, &outputMode) != 0;
  if (!outputIsConsole && !isConsole(::GetStdHandle(STD_ERROR_HANDLE))) return;
  savedCodePage = ::GetConsoleOutputCP();
  ::SetConsoleOutputCP(CP_UTF8);
  // A line feed still returns to column 1 (no DISABLE_NEWLINE_AUTO_RETURN).
  if (outputIsConsole &&
      ::SetConsoleMode(output, outputMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    savedOutput = output;
    savedMode = outputMode;
  }
  std::atexit(giveConsoleBack);
}

void printOut(std::string_view bytes) { print(stdout, STD_OUTPUT_HANDLE, bytes); }

void printError(std::string_view bytes) {
  std::fflush(stdout);
  print(stderr, STD_ERROR_HANDLE, bytes);
}

}  // namespace common
