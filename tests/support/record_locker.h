// The record locker (tests/helpers/record_locker.cpp), a stand-in for a node of the door
// game, run as a process of its own with its standard input and output on pipes, and child
// processes that run the program's own code: the tests of the record locks meet real
// processes, and wait for what they say, never for time. POSIX only.
#pragma once

#ifndef _WIN32

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

struct LockerProcess {
  pid_t pid = -1;
  int input = -1;           // its standard input: a line or the end lets go of the lock
  FILE* output = nullptr;   // its standard output
};

// Starts the record locker with `arguments` ("hold", "player.dat", "200", "100").
LockerProcess startLocker(const std::vector<std::string>& arguments);
// Reads its output line by line until the line `word`: true; false at its end first.
bool waitForLine(LockerProcess& locker, const std::string& word);
// Closes its standard input (which lets go of a held lock) and waits for its end: its exit
// status, -1 when it did not end normally.
int finishLocker(LockerProcess& locker);

// Runs `body` in a child process that waits until `go` is written to, so several children
// start together; the child's exit status is what `body` returns.
struct StartLine {
  int ends[2] = {-1, -1};  // a pipe: the children read, the test writes when all are ready
};
StartLine makeStartLine();
template <typename Body>
pid_t startChild(const StartLine& line, Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(line.ends[1]);
    char go = 0;
    (void)!::read(line.ends[0], &go, 1);
    int status = 99;
    try {
      status = body();
    } catch (...) {
    }
    ::_exit(status);
  }
  return pid;
}
// Lets every child go at once (closing the pipe ends every child's read).
void releaseStartLine(StartLine& line);
// The exit status of a child, -1 when it did not end normally.
int waitForChild(pid_t pid);

}  // namespace testing_support

#endif  // _WIN32
