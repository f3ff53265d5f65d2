// The POSIX half of the file layer (common/file_io.h): descriptors opened close-on-exec,
// pread and pwrite, fsync, rename with a flush of the folder.
#include "common/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

constexpr mode_t newFileMode = 0644;  // less the umask, as every data file is made

int fd(const FileHandle& file) { return static_cast<int>(file.value); }

// Opens with O_NONBLOCK, so a pipe or device planted under the name never holds the
// program up, keeps only a regular file and then takes the flag off again.
int openRegular(const std::string& name, int flags, FileHandle& file) {
  file.value = -1;
  const int opened = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, newFileMode);
  if (opened < 0) return errno;
  struct stat info {};
  int error = 0;
  int status = 0;
  if (::fstat(opened, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    error = ENODEV;
  } else if ((status = ::fcntl(opened, F_GETFL)) < 0 || ::fcntl(opened, F_SETFL, status & ~O_NONBLOCK) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::close(opened);
    return error;
  }
  file.value = opened;
  return 0;
}

// The folder that holds `name`: what comes before its last slash, else the current one.
std::string folderOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

}  // namespace

bool isOpen(const FileHandle& file) { return file.value >= 0; }

int openForReading(const std::string& name, FileHandle& file) { return openRegular(name, O_RDONLY, file); }

int openForReadWrite(const std::string& name, FileHandle& file) { return openRegular(name, O_RDWR | O_CREAT, file); }

int createExclusive(const std::string& name, FileHandle& file) {
  return openRegular(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, file);
}

int readAt(const FileHandle& file, long long offset, char* bytes, size_t count, size_t& got) {
  got = 0;
  while (got < count) {
    const ssize_t read = ::pread(fd(file), bytes + got, count - got, static_cast<off_t>(offset + static_cast<long long>(got)));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return errno;
    if (read == 0) break;  // the end of the file
    got += static_cast<size_t>(read);
  }
  return 0;
}

int writeAt(const FileHandle& file, long long offset, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put =
        ::pwrite(fd(file), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + static_cast<long long>(done)));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    done += static_cast<size_t>(put);
  }
  return 0;
}

int fileSize(const FileHandle& file, long long& size) {
  struct stat info {};
  if (::fstat(fd(file), &info) != 0) return errno;
  size = static_cast<long long>(info.st_size);
  return 0;
}

int setFileSize(const FileHandle& file, long long size) {
  while (::ftruncate(fd(file), static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int flushToDisk(const FileHandle& file) { return ::fsync(fd(file)) == 0 ? 0 : errno; }

int closeFile(FileHandle& file) {
  const int closing = fd(file);
  file.value = -1;
  // After EINTR the descriptor is gone all the same (Linux); trying again could close
  // another file's.
  if (::close(closing) != 0 && errno != EINTR) return errno;
  return 0;
}

int replaceFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return errno;
  // The new name is only durable once the folder is on the disk. Not every file system can
  // flush a folder; the file's own data is safe already.
  const int folder = ::open(folderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return 0;
}

int removeFile(const std::string& name) { return ::unlink(name.c_str()) == 0 ? 0 : errno; }

}  // namespace common
