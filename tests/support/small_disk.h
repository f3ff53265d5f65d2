// A small memory file system mounted on a fresh folder, for the tests of a full disk and
// of a read-only one. Mounting needs the right to (root, as the tests run in CI); where it
// is missing the test skips.
#pragma once

#include <string>

namespace testing_support {

struct SmallDisk {
  std::string path;      // the mount point, empty when nothing is mounted
};

// Mounts a memory file system of `bytes` (rounded up to whole pages) on a new folder
// `folder` in the current directory; path stays empty when the system refuses.
SmallDisk mountSmallDisk(const std::string& folder, long bytes);
// Writes a filler file until the disk takes no more.
void fillSmallDisk(const SmallDisk& disk);
// Makes the mounted disk read-only; false when the system refuses.
bool makeSmallDiskReadOnly(const SmallDisk& disk);
void unmountSmallDisk(SmallDisk& disk);

}  // namespace testing_support
