// A stand-in for a node of the door game, for the tests of the record locks. It takes the
// same open-file-description locks (fcntl F_OFD_SETLK) that an emulator makes of the DOS
// game's region locks, and says on standard output what it has done, so a test waits for
// those words instead of for time.
//
//   record_locker hold FILE OFFSET LENGTH [shared]
//     Locks LENGTH bytes of FILE from OFFSET (LENGTH 0: to the end and on), exclusively
//     unless "shared", prints "locked", and holds the lock until a line comes on standard
//     input or it closes; then prints "released". A lock it cannot have at once: "busy",
//     status 1.
//   record_locker append FILE LENGTH COUNT NAME
//     Appends COUNT records of LENGTH bytes, each under a lock from the end of the file
//     onwards (waited for), at the end learnt under the lock, as a game node adds a
//     player, each on the disk before the lock goes; record k holds NAME and k,
//     blank-padded. Prints "appending" after the first and "appended" after the last.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int fail(const std::string& what) {
  std::fprintf(stderr, "record_locker: %s: %s\n", what.c_str(), std::strerror(errno));
  return 2;
}

void say(const char* words) {
  std::printf("%s\n", words);
  std::fflush(stdout);
}

bool lockBytes(int fd, long long offset, long long length, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0;
}

int hold(const char* file, long long offset, long long length, bool shared) {
  const int fd = ::open(file, shared ? O_RDONLY : O_RDWR);
  if (fd < 0) return fail(file);
  if (!lockBytes(fd, offset, length, shared ? F_RDLCK : F_WRLCK, false)) {
    if (errno != EAGAIN && errno != EACCES) return fail(file);
    say("busy");
    return 1;
  }
  say("locked");
  char line[256];
  (void)!std::fgets(line, sizeof line, stdin);
  lockBytes(fd, offset, length, F_UNLCK, false);
  say("released");
  ::close(fd);
  return 0;
}

// The record count as the utility computes it: the length over the record length, rounded
// half to even.
long long countOf(long long size, long long length) {
  return static_cast<long long>(std::nearbyint(static_cast<double>(size) / static_cast<double>(length)));
}

int append(const char* file, long long length, int count, const char* name) {
  const int fd = ::open(file, O_RDWR | O_CREAT, 0644);
  if (fd < 0) return fail(file);
  for (int k = 1; k <= count; ++k) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(file);
    const long long from = std::min<long long>(info.st_size, countOf(info.st_size, length) * length);
    if (!lockBytes(fd, from, 0, F_WRLCK, true)) return fail(file);
    if (::fstat(fd, &info) != 0) return fail(file);
    const long long at = countOf(info.st_size, length) * length;
    std::string record = std::string(name) + " " + std::to_string(k);
    record.resize(static_cast<size_t>(length), ' ');
    if (::pwrite(fd, record.data(), record.size(), static_cast<off_t>(at)) != static_cast<ssize_t>(record.size())) {
      return fail(file);
    }
    // On the disk before the lock goes, as the utility's own appends are: the pace of a
    // real writer.
    if (::fdatasync(fd) != 0) return fail(file);
    lockBytes(fd, from, 0, F_UNLCK, false);
    if (k == 1) say("appending");
  }
  say("appended");
  ::close(fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "hold" && (argc == 5 || argc == 6)) {
    return hold(argv[2], std::atoll(argv[3]), std::atoll(argv[4]), argc == 6 && std::string(argv[5]) == "shared");
  }
  if (mode == "append" && argc == 6) return append(argv[2], std::atoll(argv[3]), std::atoi(argv[4]), argv[5]);
  std::fprintf(stderr, "usage: record_locker hold FILE OFFSET LENGTH [shared] | append FILE LENGTH COUNT NAME\n");
  return 2;
}
