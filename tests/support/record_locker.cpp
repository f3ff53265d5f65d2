#ifndef _WIN32

#include "support/record_locker.h"

#include <fcntl.h>

#include <cstring>

namespace testing_support {

LockerProcess startLocker(const std::vector<std::string>& arguments) {
  LockerProcess locker;
  int toChild[2] = {-1, -1};
  int fromChild[2] = {-1, -1};
  // Close-on-exec: no other program started later (a tmux server) may keep the locker's
  // input open, or closing it would never let go of the lock.
  if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return locker;
  locker.pid = ::fork();
  if (locker.pid == 0) {
    ::dup2(toChild[0], 0);
    ::dup2(fromChild[1], 1);
    for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
    std::vector<char*> argv;
    std::string program = VORLANE_RECORD_LOCKER;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  locker.input = toChild[1];
  locker.output = ::fdopen(fromChild[0], "r");
  return locker;
}

bool waitForLine(LockerProcess& locker, const std::string& word) {
  if (locker.output == nullptr) return false;
  char line[256];
  while (std::fgets(line, sizeof line, locker.output) != nullptr) {
    line[std::strcspn(line, "\n")] = '\0';
    if (word == line) return true;
  }
  return false;
}

int finishLocker(LockerProcess& locker) {
  if (locker.input >= 0) ::close(locker.input);
  locker.input = -1;
  // What it still says is read to its end, so its last words never meet a closed pipe.
  if (locker.output != nullptr) {
    char rest[256];
    while (std::fgets(rest, sizeof rest, locker.output) != nullptr) {
    }
    std::fclose(locker.output);
  }
  locker.output = nullptr;
  if (locker.pid <= 0) return -1;
  const int status = waitForChild(locker.pid);
  locker.pid = -1;
  return status;
}

StartLine makeStartLine() {
  StartLine line;
  if (::pipe(line.ends) != 0) line.ends[0] = line.ends[1] = -1;
  return line;
}

void releaseStartLine(StartLine& line) {
  ::close(line.ends[0]);
  ::close(line.ends[1]);
  line.ends[0] = line.ends[1] = -1;
}

int waitForChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support

#endif  // _WIN32
