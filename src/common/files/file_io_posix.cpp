// The POSIX half of the file layer (common/files/file_io.h): descriptors opened close-on-exec,
// pread and pwrite, fsync, rename with a flush of the folder; links read with readlink,
// owners and modes kept with fchown and fchmod, folders listed with readdir.
#include "common/files/file_io.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

constexpr mode_t newFileMode = 0644;  // less the umask, as every data file is made

int fd(const FileHandle& file) { return static_cast<int>(file.value); }

// Opens with O_NONBLOCK, so a pipe or device planted under the name never holds the
// program up, keeps only a regular file and then takes the flag off again.
int openRegular(const std::string& name, int flags, FileHandle& file, int folder = AT_FDCWD) {
  file.value = -1;
  const int opened = ::openat(folder, name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, newFileMode);
  if (opened < 0) return errno;
  struct stat info {};
  int error = 0;
  if (::fstat(opened, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    error = ENODEV;
  } else if (::fcntl(opened, F_SETFL, 0) != 0) {
    // No status flag is wanted (none but O_NONBLOCK was given): clearing them all needs no
    // look at them first.
    error = errno;
  }
  if (error != 0) {
    ::close(opened);
    return error;
  }
  file.value = opened;
  return 0;
}

// For writing only, whatever has the name but a pipe or a socket, which would take the
// bytes away (or hold the writer up) instead of keeping them: those are refused as ENODEV,
// a FIFO without a reader too (which the system refuses as ENXIO, as it does a device
// without its driver).
int openForWritingAt(int folder, const std::string& name, bool create, FileHandle& file) {
  const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
  file.value = ::openat(folder, name.c_str(), flags, newFileMode);
  if (file.value < 0) return errno == ENXIO ? ENODEV : errno;
  struct stat info {};
  const int error = ::fstat(fd(file), &info) != 0 ? errno : S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ? ENODEV : 0;
  if (error != 0) closeFile(file);
  return error;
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

int openAnyForWriting(const std::string& name, bool create, FileHandle& file) {
  return openForWritingAt(AT_FDCWD, name, create, file);
}

int fileInfo(const FileHandle& file, FileInfo& info) {
  struct stat status {};
  if (::fstat(fd(file), &status) != 0) return errno;
  info.regular = S_ISREG(status.st_mode);
  info.links = static_cast<long long>(status.st_nlink);
  info.mode = static_cast<unsigned>(status.st_mode & 07777);
  info.owner = static_cast<long long>(status.st_uid);
  info.group = static_cast<long long>(status.st_gid);
  return 0;
}

int keepOwnerAndMode(const FileHandle& file, const FileInfo& old) {
  auto mode = static_cast<mode_t>(old.mode);
  if (::fchown(fd(file), static_cast<uid_t>(old.owner), static_cast<gid_t>(old.group)) != 0) {
    mode &= static_cast<mode_t>(~S_ISUID);
    if (::fchown(fd(file), static_cast<uid_t>(-1), static_cast<gid_t>(old.group)) != 0) mode &= static_cast<mode_t>(~S_ISGID);
  }
  return ::fchmod(fd(file), mode) == 0 ? 0 : errno;
}

int createExclusive(const std::string& name, FileHandle& file) {
  return openRegular(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, file);
}

int openExistingForReadWrite(const std::string& name, FileHandle& file) {
  return openRegular(name, O_RDWR | O_NOFOLLOW, file);
}

int isSameFile(const FileHandle& a, const FileHandle& b, bool& same) {
  struct stat first {}, second {};
  if (::fstat(fd(a), &first) != 0 || ::fstat(fd(b), &second) != 0) return errno;
  same = first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  return 0;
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

int readNext(const FileHandle& file, char* bytes, size_t count, size_t& got) {
  got = 0;
  while (got < count) {
    const ssize_t read = ::read(fd(file), bytes + got, count - got);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return errno;
    if (read == 0) break;
    got += static_cast<size_t>(read);
  }
  return 0;
}

int writeNext(const FileHandle& file, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd(file), bytes.data() + done, bytes.size() - done);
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

namespace {

// Open-file-description locks (Linux 3.15 and later). The process's own locks (F_SETLK) are
// no stand-in: any close of another descriptor of the file drops them all, and two openings
// in one process share them, so a record believed locked would not be. Without these the
// program cannot keep the door game's nodes out of what it writes, and is not built.
#ifndef F_OFD_SETLK
#error "vorlane-util needs open-file-description locks (fcntl F_OFD_SETLK, Linux 3.15 and later): the process-owned F_SETLK locks are dropped by any close of the file and cannot keep the door game's nodes out"
#endif
constexpr int setLockCommand = F_OFD_SETLK;

int setLock(const FileHandle& file, long long offset, long long length, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  lock.l_pid = 0;  // open-file-description locks want 0 here
  while (::fcntl(fd(file), setLockCommand, &lock) != 0) {
    if (errno == EINTR) continue;
    if (errno == EACCES || errno == EAGAIN) return EAGAIN;
    // A file system without locks answers one of these.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return ENOLCK;
    return errno;
  }
  return 0;
}

}  // namespace

int tryLockBytes(const FileHandle& file, long long offset, long long length, LockKind kind) {
  return setLock(file, offset, length, kind == LockKind::Shared ? F_RDLCK : F_WRLCK);
}

int unlockBytes(const FileHandle& file, long long offset, long long length) {
  return setLock(file, offset, length, F_UNLCK);
}

int flushToDisk(const FileHandle& file) { return ::fsync(fd(file)) == 0 ? 0 : errno; }

void startWriteback(const FileHandle& file) {
#ifdef SYNC_FILE_RANGE_WRITE
  ::sync_file_range(fd(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
#endif
}

int closeFile(FileHandle& file) {
  const int closing = fd(file);
  file.value = -1;
  // After EINTR the descriptor is gone all the same (Linux); trying again could close
  // another file's.
  if (::close(closing) != 0 && errno != EINTR) return errno;
  return 0;
}

int replaceFile(const std::string& from, const std::string& to) {
  if (const int error = renameFile(from, to); error != 0) return error;
  flushFolderOf(to);
  return 0;
}

int renameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The new name is only durable once the folder is on the disk. Not every file system can
// flush a folder; the file's own data is safe already.
void flushFolderOf(const std::string& name) {
  const int folder = ::open(folderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

int removeFile(const std::string& name) { return ::unlink(name.c_str()) == 0 ? 0 : errno; }

namespace {

// One step along a chain of links: whether `path` is a link, and if so where it leads (a
// relative link from the link's folder) and whose it is. 0, or the system's error.
int linkStep(const std::string& path, bool& isLink, std::string& next, uid_t& owner) {
  struct stat info {};
  isLink = ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  if (!isLink) return 0;
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
  if (length < 0) return errno;
  if (static_cast<size_t>(length) == sizeof buffer) return ENAMETOOLONG;
  const std::string link(buffer, static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  next = (!link.empty() && link.front() == '/') || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  owner = info.st_uid;
  return 0;
}

constexpr int maxLinks = 40;  // as many as the system itself follows

// Only passing through is needed to walk a path, not the right to list a folder.
#ifdef O_PATH
constexpr int walkFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int walkFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// True in `inside` when the folder `folder` is `outer` or lies below it, as the folders
// stand now: the walk goes up through ".." until it meets `outer` or the root.
int folderFdLiesIn(int folder, int outer, bool& inside) {
  inside = false;
  struct stat wanted {};
  if (::fstat(outer, &wanted) != 0) return errno;
  int current = ::openat(folder, ".", walkFlags);
  if (current < 0) return errno;
  int error = 0;
  for (int depth = 0; depth < 4096; ++depth) {
    struct stat here {};
    if (::fstat(current, &here) != 0) {
      error = errno;
      break;
    }
    if (here.st_dev == wanted.st_dev && here.st_ino == wanted.st_ino) {
      inside = true;
      break;
    }
    const int parent = ::openat(current, "..", walkFlags);
    if (parent < 0) {
      error = errno;
      break;
    }
    struct stat above {};
    const bool atTheTop = ::fstat(parent, &above) == 0 && above.st_dev == here.st_dev && above.st_ino == here.st_ino;
    ::close(current);
    current = parent;
    if (atTheTop) break;
  }
  ::close(current);
  return error;
}

// A descriptor that closes itself.
struct Fd {
  int value = -1;
  Fd() = default;
  explicit Fd(int v) : value(v) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(-1); }
  void reset(int v) {
    if (value >= 0) ::close(value);
    value = v;
  }
  int release() {
    const int v = value;
    value = -1;
    return v;
  }
};

// The names of a path, empty ones (a doubled or a last slash) left out.
std::vector<std::string> pathNames(const std::string& path) {
  std::vector<std::string> names;
  size_t from = 0;
  while (from <= path.size()) {
    const size_t slash = path.find('/', from);
    const size_t to = slash == std::string::npos ? path.size() : slash;
    if (to > from) names.push_back(path.substr(from, to - from));
    from = to + 1;
  }
  return names;
}

// What lies under `name` in the folder, not followed: its kind, its owner, and for a link
// where it leads. The link is read through one descriptor of it, so what is read is the
// link whose owner was looked at, even when the name is changed meanwhile.
struct Entry {
  bool missing = false;
  mode_t kind = 0;
  uid_t owner = 0;
  std::string leadsTo;  // a link's contents
};

int readEntry(int folder, const std::string& name, Entry& entry, Fd& opened) {
  entry = Entry{};
  struct stat info {};
#ifdef O_PATH
  opened.reset(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (opened.value < 0 || ::fstat(opened.value, &info) != 0) {
    entry.missing = errno == ENOENT;
    return entry.missing ? 0 : errno;
  }
#else
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    entry.missing = errno == ENOENT;
    return entry.missing ? 0 : errno;
  }
#endif
  entry.kind = info.st_mode & S_IFMT;
  entry.owner = info.st_uid;
  if (!S_ISLNK(info.st_mode)) return 0;
  char buffer[PATH_MAX];
#ifdef O_PATH
  const ssize_t length = ::readlinkat(opened.value, "", buffer, sizeof buffer);
#else
  const ssize_t length = ::readlinkat(folder, name.c_str(), buffer, sizeof buffer);
  struct stat again {};
  // The link read must be the one looked at: one put in its place meanwhile is refused.
  if (length >= 0 && (::fstatat(folder, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
                      again.st_ino != info.st_ino || again.st_dev != info.st_dev)) {
    return EAGAIN;
  }
#endif
  if (length < 0) return errno;
  if (static_cast<size_t>(length) == sizeof buffer) return ENAMETOOLONG;
  entry.leadsTo.assign(buffer, static_cast<size_t>(length));
  return 0;
}

// A link whose owner is not trusted, waiting for its judgement: it is judged at the folder
// where the last name it leads to is looked up, once `restLeft` names are left of the path.
struct LinkToJudge {
  std::string shown;  // the link, as named in a refusal
  size_t restLeft = 0;
};

// The walk of findWritePlace: the folder it stands in, the names still to go (the next
// last), and the links waiting for their judgement.
struct PathWalk {
  Fd game;    // the game folder: the current directory
  Fd folder;  // where the walk stands
  std::string shown;               // that folder as a path, for messages ("" at the start)
  std::vector<std::string> rest;   // the names still to go, the next one last
  std::vector<LinkToJudge> links;  // innermost last
  int hops = 0;
};

// The links whose last name is looked up in the folder where the walk stands: each must
// lead inside the game folder. 0, EPERM for one that leads out, or the system's error.
int judgeLinks(PathWalk& walk, std::string& refusedLink) {
  while (!walk.links.empty() && walk.links.back().restLeft == walk.rest.size()) {
    bool inside = false;
    if (const int error = folderFdLiesIn(walk.folder.value, walk.game.value, inside); error != 0) return error;
    if (!inside) {
      refusedLink = walk.links.back().shown;
      return EPERM;
    }
    walk.links.pop_back();
  }
  return 0;
}

// The walk goes on where the link leads: from the root for an absolute link, else from the
// link's folder. A link that the running user or root owns is trusted; any other waits for
// its judgement.
int followLink(PathWalk& walk, const Entry& link, const std::string& shown) {
  if (++walk.hops > maxLinks) return ELOOP;
  if (link.leadsTo.empty()) return ENOENT;
  if (link.leadsTo.front() == '/') {
    walk.folder.reset(::open("/", walkFlags));
    if (walk.folder.value < 0) return errno;
    walk.shown.assign(1, '/');
  }
  const bool trusted = link.owner == ::geteuid() || link.owner == 0;
  if (!trusted) walk.links.push_back(LinkToJudge{shown, walk.rest.size()});
  const std::vector<std::string> names = pathNames(link.leadsTo);
  for (auto name = names.rbegin(); name != names.rend(); ++name) walk.rest.push_back(*name);
  return 0;
}

}  // namespace

int followLinks(const std::string& name, std::string& target) {
  std::string path = name;
  for (int hops = 0; hops < maxLinks; ++hops) {
    bool isLink = false;
    std::string next;
    uid_t owner = 0;
    target = path;
    if (const int error = linkStep(path, isLink, next, owner); error != 0 || !isLink) return error;
    path = next;
  }
  target = name;
  return ELOOP;
}

int findWritePlace(const std::string& name, WritePlace& place) {
  place = WritePlace{};
  PathWalk walk;
  walk.game.reset(::open(".", walkFlags));
  if (walk.game.value < 0) return errno;
  const bool absolute = !name.empty() && name.front() == '/';
  walk.folder.reset(::open(absolute ? "/" : ".", walkFlags));
  if (walk.folder.value < 0) return errno;
  walk.shown = std::string(absolute ? 1 : 0, '/');
  const std::vector<std::string> names = pathNames(name);
  for (auto n = names.rbegin(); n != names.rend(); ++n) walk.rest.push_back(*n);
  if (walk.rest.empty()) return ENOENT;
  std::string lastLink;  // the link that led to the last name, if one did
  while (!walk.rest.empty()) {
    const std::string next = walk.rest.back();
    walk.rest.pop_back();
    const bool last = walk.rest.empty();
    if (next == "." || next == "..") {
      if (next == "..") {
        walk.folder.reset(::openat(walk.folder.value, "..", walkFlags));
        if (walk.folder.value < 0) return errno;
        walk.shown += "../";
      }
      if (const int error = judgeLinks(walk, place.refusedLink); error != 0) return error;
      if (last) return EISDIR;
      continue;
    }
    if (const int error = judgeLinks(walk, place.refusedLink); error != 0) return error;
    Entry entry;
    Fd opened;
    if (const int error = readEntry(walk.folder.value, next, entry, opened); error != 0) return error;
    const std::string shown = walk.shown + next;
    if (entry.missing) {
      if (!last) return ENOENT;
      // Nothing is ever made where a link leads to nothing: the link is named instead.
      if (!lastLink.empty()) {
        place.refusedLink = lastLink;
        return ENOENT;
      }
    } else if (S_ISLNK(entry.kind)) {
      if (last) lastLink = shown;
      if (const int error = followLink(walk, entry, shown); error != 0) return error;
      // A link to the root alone leads to no name: it is judged where it leads at once.
      if (const int error = judgeLinks(walk, place.refusedLink); error != 0) return error;
      continue;
    } else if (!last) {
      if (!S_ISDIR(entry.kind)) return ENOTDIR;
      walk.folder.reset(::openat(walk.folder.value, next.c_str(), walkFlags | O_NOFOLLOW));
      if (walk.folder.value < 0) return errno;
      walk.shown = shown + "/";
      continue;
    }
    place.name = next;
    place.path = lastLink.empty() ? name : shown;
    place.exists = !entry.missing;
    break;
  }
  // The folder held for the writer: open for reading where it may be, so that it can be
  // flushed; else as the walk holds it.
  const int readable = ::openat(walk.folder.value, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  place.folder.handle.value = readable >= 0 ? readable : walk.folder.release();
  const size_t slash = place.path.rfind('/');
  place.folder.path = slash == std::string::npos ? "." : place.path.substr(0, slash == 0 ? 1 : slash);
  return 0;
}

int openFolder(const std::string& path, FolderHandle& folder) {
  folder.path = path;
  folder.handle.value = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return folder.handle.value < 0 ? errno : 0;
}

void closeFolder(FolderHandle& folder) {
  if (isOpen(folder.handle)) closeFile(folder.handle);
}

// A file or folder this run has just made, run as root in a folder of another user: given
// to that folder's owner and group, so that a job run as root (a nightly purge, a compile)
// leaves nothing the board's own user, and the door game running as that user, cannot write.
namespace {
void giveToFolderOwner(int made, int folder) {
  struct stat info {};
  if (::geteuid() != 0 || ::fstat(folder, &info) != 0 || info.st_uid == 0) return;
  (void)::fchown(made, info.st_uid, info.st_gid);
}
}  // namespace

int createExclusiveIn(const FolderHandle& folder, const std::string& name, FileHandle& file) {
  const int error = openRegular(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, file, fd(folder.handle));
  if (error == 0) giveToFolderOwner(fd(file), fd(folder.handle));
  return error;
}

int openForUpdateIn(const FolderHandle& folder, const std::string& name, FileHandle& file) {
  return openRegular(name, O_RDWR | O_NOFOLLOW, file, fd(folder.handle));
}

int openAnyForWritingIn(const FolderHandle& folder, const std::string& name, bool create, FileHandle& file) {
  return openForWritingAt(fd(folder.handle), name, create, file);
}

int renameIn(const FolderHandle& folder, const std::string& from, const std::string& to) {
  return ::renameat(fd(folder.handle), from.c_str(), fd(folder.handle), to.c_str()) == 0 ? 0 : errno;
}

int removeIn(const FolderHandle& folder, const std::string& name) {
  return ::unlinkat(fd(folder.handle), name.c_str(), 0) == 0 ? 0 : errno;
}

void flushFolder(const FolderHandle& folder) { ::fsync(fd(folder.handle)); }

int folderLiesIn(const FolderHandle& folder, const FolderHandle& outer, bool& inside) {
  return folderFdLiesIn(fd(folder.handle), fd(outer.handle), inside);
}

int openForReadingIn(const FolderHandle& folder, const std::string& name, FileHandle& file) {
  return openRegular(name, O_RDONLY | O_NOFOLLOW, file, fd(folder.handle));
}

int openForReadWriteIn(const FolderHandle& folder, const std::string& name, FileHandle& file) {
  const int error = openRegular(name, O_RDWR | O_NOFOLLOW, file, fd(folder.handle));
  if (error != ENOENT) return error;
  // Missing: made now, unless another run made it meanwhile.
  const int made = createExclusiveIn(folder, name, file);
  return made == EEXIST ? openRegular(name, O_RDWR | O_NOFOLLOW, file, fd(folder.handle)) : made;
}

bool isRegularFile(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int folderNames(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return errno;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return 0;
}

bool runningAsRoot(long long& user) {
  user = static_cast<long long>(::geteuid());
  return user == 0;
}

long long fileSizeLimit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
  return static_cast<long long>(limit.rlim_cur);
}

int changeFolder(const std::string& folder) { return ::chdir(folder.c_str()) == 0 ? 0 : errno; }

int makeFolder(const std::string& name) {
  if (::mkdir(name.c_str(), 0777) == 0) {
    const size_t slash = name.find_last_of('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const int made = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int above = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (made >= 0 && above >= 0) giveToFolderOwner(made, above);
    if (made >= 0) ::close(made);
    if (above >= 0) ::close(above);
    return 0;
  }
  const int error = errno;
  struct stat info {};
  if (error == EEXIST && ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return 0;
  return error;
}


bool namesIgnoreCase() { return false; }

}  // namespace common
