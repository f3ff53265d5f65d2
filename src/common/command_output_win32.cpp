#include "common/command_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <string>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace common {

namespace {

// What the console had before, for the exit.
UINT savedCodePage = 0;
HANDLE savedOutput = nullptr;
DWORD savedMode = 0;

// The first refusal met writing standard output (errno's terms), 0 while none.
int outputError = 0;

void noteOutputError() {
  if (outputError == 0) outputError = errno != 0 ? errno : EIO;
}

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
  const bool output = stream == stdout;
  if (!isConsole(handle)) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() && output) noteOutputError();
    return;
  }
  std::fflush(stream);
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    const auto asked = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    if (!::WriteFile(handle, bytes.data() + done, asked, &put, nullptr) || put == 0) {
      if (output && outputError == 0) outputError = EIO;
      return;
    }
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
  if (std::fflush(stdout) != 0) noteOutputError();
  print(stderr, STD_ERROR_HANDLE, bytes);
}

int finishOutput(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) noteOutputError();
  if (std::fclose(stdout) != 0) noteOutputError();
  if (outputError == 0) return status;
  const bool doneOtherwise = status == 0 || status == 3;
  // A pipe whose reader has gone: EPIPE, or EINVAL where the runtime maps the pipe's closing so.
  if (outputError == EPIPE || outputError == EINVAL) return doneOtherwise ? closedPipeStatus : status;
  const std::string message = "vorlane-util: cannot write standard output: " + std::string(std::strerror(outputError)) + "\n";
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fflush(stderr);
  return doneOtherwise ? 1 : status;
}

}  // namespace common
