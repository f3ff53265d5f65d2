// The Win32 half of the file layer (common/files/file_io.h): CreateFileW handles (binary by
// nature, shared so the door game can go on reading while the utility writes), positioned
// ReadFile and WriteFile, FlushFileBuffers, MoveFileExW written through, FindFirstFileW for
// a folder's names. The system's error codes are turned into errno's terms, so the
// messages read as on POSIX. Links, owners and modes are the system's own business here.
#include "common/files/file_io.h"

#include <algorithm>
#include <cerrno>
#include <windows.h>

#include "common/text/utf16.h"

namespace common {

namespace {

// --- the system's codes in errno's terms -------------------------------------------------

struct ErrorPair {
  DWORD system;  // GetLastError's code
  int error;     // its errno
};

// The codes a file operation can meet; anything else reads as an input/output error.
constexpr ErrorPair errorPairs[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},     {ERROR_PATH_NOT_FOUND, ENOENT},     {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},        {ERROR_BAD_NET_NAME, ENOENT},       {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG}, {ERROR_INVALID_NAME, EINVAL}, {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_ACCESS_DENIED, EACCES},      {ERROR_NETWORK_ACCESS_DENIED, EACCES}, {ERROR_CANNOT_MAKE, EACCES},
    {ERROR_SHARING_VIOLATION, EBUSY},   {ERROR_LOCK_VIOLATION, EBUSY},      {ERROR_DRIVE_LOCKED, EBUSY},
    {ERROR_FILE_EXISTS, EEXIST},        {ERROR_ALREADY_EXISTS, EEXIST},     {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_DISK_FULL, ENOSPC},          {ERROR_HANDLE_DISK_FULL, ENOSPC},   {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_NOT_SAME_DEVICE, EXDEV},     {ERROR_TOO_MANY_OPEN_FILES, EMFILE}, {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},        {ERROR_INVALID_HANDLE, EBADF},      {ERROR_NO_UNICODE_TRANSLATION, EILSEQ},
};

int errorFrom(DWORD code) {
  for (const ErrorPair& pair : errorPairs) {
    if (pair.system == code) return pair.error;
  }
  return EIO;
}

int lastError() { return errorFrom(::GetLastError()); }

// --- names and handles -------------------------------------------------------------------

// The UTF-8 name as the system's UTF-16; EILSEQ for bytes that are no UTF-8.
int wideName(const std::string& name, std::wstring& wide) {
  if (name.empty()) return ENOENT;
  return utf16FromUtf8(name, wide) ? 0 : EILSEQ;
}

HANDLE handleOf(const FileHandle& file) { return reinterpret_cast<HANDLE>(file.value); }

bool isFolder(const std::wstring& wide) {
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool exists(const std::wstring& wide) { return ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Every handle shares reading, writing and deleting: the door game may hold the same file,
// and a replacement must be able to take the name of a file someone is reading.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The system refuses a folder with "access denied"; only a disk file is kept (a name such as
// CON or NUL opens a device).
int openRegular(const std::string& name, DWORD access, DWORD disposition, FileHandle& file) {
  file.value = -1;
  std::wstring wide;
  if (const int error = wideName(name, wide); error != 0) return error;
  const HANDLE opened = ::CreateFileW(wide.c_str(), access, shareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_ACCESS_DENIED) {
      if (disposition == CREATE_NEW && exists(wide)) return EEXIST;
      if (isFolder(wide)) return EISDIR;
    }
    return errorFrom(code);
  }
  if (::GetFileType(opened) != FILE_TYPE_DISK) {
    ::CloseHandle(opened);
    return ENODEV;
  }
  file.value = reinterpret_cast<std::intptr_t>(opened);
  return 0;
}

// A position for ReadFile and WriteFile, which then neither use nor need the file pointer.
OVERLAPPED at(long long offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFu);
  position.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
  return position;
}

constexpr size_t largestTransfer = 1u << 30;  // one ReadFile or WriteFile moves at most this

}  // namespace

bool isOpen(const FileHandle& file) { return file.value != -1; }

int openForReading(const std::string& name, FileHandle& file) {
  return openRegular(name, GENERIC_READ, OPEN_EXISTING, file);
}

int openForReadWrite(const std::string& name, FileHandle& file) {
  return openRegular(name, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, file);
}

// CREATE_NEW fails on any name that exists, and does not follow a link there.
int createExclusive(const std::string& name, FileHandle& file) {
  return openRegular(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, file);
}

// Windows follows no link here that another user could plant: a link is opened as the file.
int openExistingForReadWrite(const std::string& name, FileHandle& file) {
  return openRegular(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, file);
}

// Any disk file or device (NUL, COM1): a device is written to in place.
int openAnyForWriting(const std::string& name, bool create, FileHandle& file) {
  file.value = -1;
  std::wstring wide;
  if (const int error = wideName(name, wide); error != 0) return error;
  const HANDLE opened = ::CreateFileW(wide.c_str(), GENERIC_WRITE, shareAll, nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_ACCESS_DENIED && isFolder(wide)) return EISDIR;
    return errorFrom(code);
  }
  file.value = reinterpret_cast<std::intptr_t>(opened);
  return 0;
}

int fileInfo(const FileHandle& file, FileInfo& info) {
  info = FileInfo{};
  if (::GetFileType(handleOf(file)) != FILE_TYPE_DISK) return 0;
  BY_HANDLE_FILE_INFORMATION got{};
  if (!::GetFileInformationByHandle(handleOf(file), &got)) return lastError();
  info.regular = (got.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  info.links = got.nNumberOfLinks;
  return 0;
}

int keepOwnerAndMode(const FileHandle&, const FileInfo&) { return 0; }

int isSameFile(const FileHandle& a, const FileHandle& b, bool& same) {
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  if (!::GetFileInformationByHandle(handleOf(a), &first) || !::GetFileInformationByHandle(handleOf(b), &second)) {
    return lastError();
  }
  same = first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
  return 0;
}

int readAt(const FileHandle& file, long long offset, char* bytes, size_t count, size_t& got) {
  got = 0;
  while (got < count) {
    OVERLAPPED position = at(offset + static_cast<long long>(got));
    const auto asked = static_cast<DWORD>(std::min(count - got, largestTransfer));
    DWORD read = 0;
    if (!::ReadFile(handleOf(file), bytes + got, asked, &read, &position)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return lastError();
    }
    if (read == 0) break;
    got += read;
  }
  return 0;
}

int writeAt(const FileHandle& file, long long offset, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED position = at(offset + static_cast<long long>(done));
    const auto asked = static_cast<DWORD>(std::min(bytes.size() - done, largestTransfer));
    DWORD put = 0;
    if (!::WriteFile(handleOf(file), bytes.data() + done, asked, &put, &position)) return lastError();
    if (put == 0) return ENOSPC;
    done += put;
  }
  return 0;
}

int readNext(const FileHandle& file, char* bytes, size_t count, size_t& got) {
  got = 0;
  while (got < count) {
    const auto asked = static_cast<DWORD>(std::min(count - got, largestTransfer));
    DWORD read = 0;
    if (!::ReadFile(handleOf(file), bytes + got, asked, &read, nullptr)) {
      if (::GetLastError() == ERROR_HANDLE_EOF || ::GetLastError() == ERROR_BROKEN_PIPE) break;
      return lastError();
    }
    if (read == 0) break;
    got += read;
  }
  return 0;
}

int writeNext(const FileHandle& file, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const auto asked = static_cast<DWORD>(std::min(bytes.size() - done, largestTransfer));
    DWORD put = 0;
    if (!::WriteFile(handleOf(file), bytes.data() + done, asked, &put, nullptr)) return lastError();
    if (put == 0) return ENOSPC;
    done += put;
  }
  return 0;
}

int fileSize(const FileHandle& file, long long& size) {
  LARGE_INTEGER got{};
  if (!::GetFileSizeEx(handleOf(file), &got)) return lastError();
  size = got.QuadPart;
  return 0;
}

int setFileSize(const FileHandle& file, long long size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  if (!::SetFileInformationByHandle(handleOf(file), FileEndOfFileInfo, &end, sizeof end)) return lastError();
  return 0;
}

namespace {

// LockFileEx takes a length of 64 bits; "to the end and on" is as far as a file can reach.
OVERLAPPED lockRange(long long offset, long long length, DWORD& low, DWORD& high) {
  const unsigned long long bytes = length == lockToTheEnd ? 0x7FFFFFFFFFFFFFFFULL - static_cast<unsigned long long>(offset)
                                                           : static_cast<unsigned long long>(length);
  low = static_cast<DWORD>(bytes & 0xFFFFFFFFu);
  high = static_cast<DWORD>(bytes >> 32);
  return at(offset);
}

int lockError(DWORD code) {
  if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return EAGAIN;
  if (code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION) return ENOLCK;
  return errorFrom(code);
}

}  // namespace

int tryLockBytes(const FileHandle& file, long long offset, long long length, LockKind kind) {
  DWORD low = 0, high = 0;
  OVERLAPPED position = lockRange(offset, length, low, high);
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(handleOf(file), flags, 0, low, high, &position)) return 0;
  return lockError(::GetLastError());
}

int unlockBytes(const FileHandle& file, long long offset, long long length) {
  DWORD low = 0, high = 0;
  OVERLAPPED position = lockRange(offset, length, low, high);
  if (::UnlockFileEx(handleOf(file), 0, low, high, &position)) return 0;
  return lockError(::GetLastError());
}

int flushToDisk(const FileHandle& file) { return ::FlushFileBuffers(handleOf(file)) ? 0 : lastError(); }

// Windows writes back on its own; FlushFileBuffers is the one wait.
void startWriteback(const FileHandle&) {}

int closeFile(FileHandle& file) {
  const HANDLE closing = handleOf(file);
  file.value = -1;
  return ::CloseHandle(closing) ? 0 : lastError();
}

int replaceFile(const std::string& from, const std::string& to) { return renameFile(from, to); }

int renameFile(const std::string& from, const std::string& to) {
  std::wstring wideFrom, wideTo;
  if (const int error = wideName(from, wideFrom); error != 0) return error;
  if (const int error = wideName(to, wideTo); error != 0) return error;
  if (!::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return lastError();
  }
  return 0;
}

// MoveFileExW wrote the change of names through already.
void flushFolderOf(const std::string&) {}

int removeFile(const std::string& name) {
  std::wstring wide;
  if (const int error = wideName(name, wide); error != 0) return error;
  return ::DeleteFileW(wide.c_str()) ? 0 : lastError();
}

int followLinks(const std::string& name, std::string& target) {
  target = name;
  return 0;
}

namespace {

std::string nameIn(const FolderHandle& folder, const std::string& name) {
  return folder.path.empty() || folder.path == "." ? name : folder.path + "\\" + name;
}

}  // namespace

int openFolder(const std::string& path, FolderHandle& folder) {
  folder.path = path;
  folder.handle.value = -1;
  std::wstring wide;
  if (const int error = wideName(path, wide); error != 0) return error;
  return isFolder(wide) ? 0 : ENOENT;
}

void closeFolder(FolderHandle&) {}

int createExclusiveIn(const FolderHandle& folder, const std::string& name, FileHandle& file) {
  return createExclusive(nameIn(folder, name), file);
}

int openForUpdateIn(const FolderHandle& folder, const std::string& name, FileHandle& file) {
  return openRegular(nameIn(folder, name), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, file);
}

int openAnyForWritingIn(const FolderHandle& folder, const std::string& name, bool create, FileHandle& file) {
  return openAnyForWriting(nameIn(folder, name), create, file);
}

int renameIn(const FolderHandle& folder, const std::string& from, const std::string& to) {
  return renameFile(nameIn(folder, from), nameIn(folder, to));
}

int removeIn(const FolderHandle& folder, const std::string& name) { return removeFile(nameIn(folder, name)); }

// MoveFileExW writes the change of names through already.
void flushFolder(const FolderHandle&) {}

int folderLiesIn(const FolderHandle&, const FolderHandle&, bool& inside) {
  inside = true;
  return 0;
}

// The folder its path names, the last name in it: the system follows its links itself.
int findWritePlace(const std::string& name, WritePlace& place) {
  place = WritePlace{};
  const size_t slash = name.find_last_of("/\\");
  place.name = slash == std::string::npos ? name : name.substr(slash + 1);
  place.path = name;
  if (place.name.empty() || place.name == "." || place.name == "..") return EISDIR;
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? name.substr(0, 1) : name.substr(0, slash);
  if (const int error = openFolder(folder, place.folder); error != 0) return error;
  std::wstring wide;
  place.exists = wideName(name, wide) == 0 && exists(wide);
  return 0;
}

int openForReadingIn(const FolderHandle& folder, const std::string& name, FileHandle& file) {
  return openForReading(nameIn(folder, name), file);
}

int openForReadWriteIn(const FolderHandle& folder, const std::string& name, FileHandle& file) {
  return openForReadWrite(nameIn(folder, name), file);
}

bool isRegularFile(const std::string& name) {
  std::wstring wide;
  if (wideName(name, wide) != 0) return false;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

int folderNames(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  std::wstring pattern;
  if (const int error = wideName(folder, pattern); error != 0) return error;
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    return code == ERROR_FILE_NOT_FOUND ? 0 : errorFrom(code);  // an empty folder (a drive's root)
  }
  do {
    const std::string name = utf8FromUtf16(entry.cFileName);
    if (!name.empty() && name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return 0;
}

int makeFolder(const std::string& name) {
  std::wstring wide;
  if (const int error = wideName(name, wide); error != 0) return error;
  if (::CreateDirectoryW(wide.c_str(), nullptr)) return 0;
  const int error = lastError();
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (error == EEXIST && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return 0;
  return error;
}

bool runningAsRoot(long long& user) {
  user = -1;
  return false;
}

long long fileSizeLimit() { return -1; }

int changeFolder(const std::string& folder) {
  std::wstring wide;
  if (const int error = wideName(folder, wide); error != 0) return error;
  return ::SetCurrentDirectoryW(wide.c_str()) ? 0 : lastError();
}

bool namesIgnoreCase() { return true; }

}  // namespace common
