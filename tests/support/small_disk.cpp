/*
 * Provides a size-limited tmpfs for tests on systems other than Windows; on Windows the same
 * functions mount nothing. The path in SmallDisk carries the state between the calls: it is set
 * only after the mount succeeded, and unmountSmallDisk clears it, so a second unmount does
 * nothing.
 */
#include "support/small_disk.h"

#ifdef _WIN32

// Windows mounts no memory file system for a program: every test that wants one skips.
namespace testing_support {

SmallDisk mountSmallDisk(const std::string&, long) { return SmallDisk{}; }
void fillSmallDisk(const SmallDisk&) {}
bool makeSmallDiskReadOnly(const SmallDisk&) { return false; }
void unmountSmallDisk(SmallDisk& disk) { disk.path.clear(); }

}  // namespace testing_support

#else

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace testing_support {

SmallDisk mountSmallDisk(const std::string& folder, long bytes) {
  SmallDisk disk;
  const std::string path = (std::filesystem::current_path() / folder).string();
  // mkdir fails on a name that already exists, so an existing folder is not mounted over and
  // unmounting removes only a folder made here.
  if (::mkdir(path.c_str(), 0755) != 0) return disk;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    ::rmdir(path.c_str());
    return disk;
  }
  disk.path = path;
  return disk;
}

void fillSmallDisk(const SmallDisk& disk) {
  const int fd = ::open((disk.path + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string block(512, 'f');
  // A short write still counts as progress; the loop ends when write fails, as it does on a full
  // disk.
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // The last pieces of the last page.
  while (::write(fd, "f", 1) > 0) {
  }
  ::close(fd);
}

bool makeSmallDiskReadOnly(const SmallDisk& disk) {
  return ::mount("tmpfs", disk.path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void unmountSmallDisk(SmallDisk& disk) {
  if (disk.path.empty()) return;
  ::umount2(disk.path.c_str(), MNT_DETACH);
  ::rmdir(disk.path.c_str());
  disk.path.clear();
}

}  // namespace testing_support

#endif  // _WIN32
