// The file layer's calls into the system, one small set for POSIX and for Windows:
// opening, positioned reads and writes, the size, the flush to the disk, closing, the
// replacement of one file by another in one step, and the little a writer needs to know of
// names (links, owners, the folder's names). file_io_posix.cpp and file_io_win32.cpp
// are the two halves; they are the place where the system's file functions are called.
//
// Files are binary on both systems: the bytes written are the bytes on the disk, and a read
// stops only at the file's end (a Windows text-mode file would turn "\n" into "\r\n" when
// written and stop reading at the first byte 26). Names are UTF-8; the Win32 half gives
// them to the system as UTF-16. No handle is inherited by a program started from this one.
//
// Every call answers 0 when it did what was asked, else an error number in errno's terms
// (ENOENT, EACCES, EEXIST, ENOSPC ...), the Win32 half mapping the system's codes to the
// nearest, so the callers report a refusal on either system alike: failFile(name, error).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// An open file: the descriptor on POSIX, the HANDLE on Windows.
struct FileHandle {
  std::intptr_t value = -1;  // -1 when closed
};

bool isOpen(const FileHandle& file);

// --- opening -----------------------------------------------------------------------------
// Only a regular file is opened, and nothing is waited for: a directory is refused with
// EISDIR, any other thing that is no regular file (a device, a pipe) with ENODEV.

// An existing file, for reading only.
int openForReading(const std::string& name, FileHandle& file);
// For reading and writing; a missing file is created empty.
int openForReadWrite(const std::string& name, FileHandle& file);
// A new file for reading and writing, made by this call: refused with EEXIST when anything
// has the name already (a file, a directory, a link even when it points nowhere), which is
// never opened or followed. The way to make a temporary file beside a game file.
int createExclusive(const std::string& name, FileHandle& file);
// An existing regular file for reading and writing, never created, and never through a
// symbolic link at the name itself (refused, ELOOP on POSIX): a file this program made
// beside a game file and comes back to (an import's journal).
int openExistingForReadWrite(const std::string& name, FileHandle& file);

// For writing only, whatever has the name: a regular file, or a device that a file is
// written to in place; a pipe or a socket is refused (ENODEV), a FIFO with a reader too.
// Never waiting, and never through a symbolic link at the name itself (refused, ELOOP on
// POSIX). A missing file is ENOENT, or created empty with `create`.
int openAnyForWriting(const std::string& name, bool create, FileHandle& file);

// What an open file is, for a writer that replaces it by another.
struct FileInfo {
  bool regular = false;     // a plain file on a disk: no folder, device or pipe
  long long links = 1;      // how many names (hard links) it has
  unsigned mode = 0;        // POSIX: its permission bits, set-id bits included; Windows: 0
  long long owner = -1;     // POSIX: its owner's and group's ids; Windows: -1
  long long group = -1;
};
int fileInfo(const FileHandle& file, FileInfo& info);

// Gives a new file the owner, the group and the mode of the `old` one it replaces, as far
// as the program may: only root gives a file to another owner, and a set-id bit goes with
// an owner or group that could not be kept. Only a refused mode is an error. Windows has
// none of these to keep: 0.
int keepOwnerAndMode(const FileHandle& file, const FileInfo& old);

// True in `same` when the two handles are openings of one file (the same file on the same
// disk), so a writer can tell that the name it made still names its own file.
int isSameFile(const FileHandle& a, const FileHandle& b, bool& same);

// --- reading and writing at a position ---------------------------------------------------

// Up to `count` bytes from `offset` into `bytes`; `got` falls short of `count` only where
// the file ends.
int readAt(const FileHandle& file, long long offset, char* bytes, size_t count, size_t& got);
// All of `bytes` at `offset`, the file growing as needed. When the disk takes only part of
// them (full: ENOSPC), that part may be in the file.
int writeAt(const FileHandle& file, long long offset, std::string_view bytes);
// The same at the file's own position, which moves on by what is read or written: a file
// read or written from its start, in pieces.
int readNext(const FileHandle& file, char* bytes, size_t count, size_t& got);
int writeNext(const FileHandle& file, std::string_view bytes);
int fileSize(const FileHandle& file, long long& size);
// Cuts the file to `size` bytes, or lengthens it with zero bytes.
int setFileSize(const FileHandle& file, long long size);

// --- locks on byte ranges ---------------------------------------------------------------
// Locks that other programs see and take too: on POSIX open-file-description locks (fcntl's
// F_OFD_SETLK), which is what an emulator running the DOS door game makes of the game's
// region locks, so the game and this program wait for each other; on Windows LockFileEx.
// A lock belongs to the opening (the handle), not to the process: two openings of one file
// exclude each other even within this program, and closing the handle lets go of its locks,
// and only its own. A POSIX system without open-file-description locks does not build the
// program: the process-owned locks that stand there would keep none of these promises.

enum class LockKind {
  Shared,     // for reading: others may read, no one may write
  Exclusive,  // for writing: no one else may read or write
};

// A length that runs from the offset to the end of the file and on, however far it grows.
constexpr long long lockToTheEnd = 0;

// Locks `length` bytes from `offset` at once or not at all, never waiting: 0; EAGAIN while
// another opening holds a lock in the way; ENOLCK where the file system takes no locks (some
// network file systems); else an error. A shared lock needs a handle open for reading, an
// exclusive one a handle open for writing. Bytes this handle holds already are not locked
// again (POSIX would change the lock, Windows refuse it).
int tryLockBytes(const FileHandle& file, long long offset, long long length, LockKind kind);
// Lets go of the lock on exactly those bytes.
int unlockBytes(const FileHandle& file, long long offset, long long length);

// --- ending ------------------------------------------------------------------------------

// The data written so far on the disk itself, not only in the system's cache.
int flushToDisk(const FileHandle& file);
// Starts writing the file's data to the disk without waiting for it, so that several files
// travel together before each is flushed; where the system has no such call, nothing.
void startWriteback(const FileHandle& file);
// Closes the file; the handle is closed afterwards whatever the answer.
int closeFile(FileHandle& file);

// --- names -------------------------------------------------------------------------------

// `from` takes the place of `to` in one step, so a reader opening `to` finds the old file
// or the new one, whole, never a part or nothing; the old file stays whole until then. The
// change of names is on the disk when the call answers (POSIX: the folder is flushed too,
// where its file system can; Windows: written through).
int replaceFile(const std::string& from, const std::string& to);
// The change of names alone, for a writer that flushes the folder itself, later: `from`
// takes the place of `to` in one step (Windows: written through).
int renameFile(const std::string& from, const std::string& to);
// The folder holding `name` flushed to the disk, so a rename in it is durable. POSIX only,
// and only where the file system can (nothing is reported); Windows writes renames through.
void flushFolderOf(const std::string& name);
int removeFile(const std::string& name);

// The file that `name` stands for, symbolic links followed as the system follows them (a
// relative link from the link's folder) to the file they lead to, which need not exist:
// 0 and `target`, or an error and in `target` the name it is about. Windows: the name
// itself (a link there is followed by the system, and replaced as the file it is).
int followLinks(const std::string& name, std::string& target);

// --- folders held open -------------------------------------------------------------------
// A folder held open: a name is found in it even when the path that led there is changed
// meanwhile (a folder renamed, a link put in its place), so a check made of the folder
// still holds when the files in it are made, renamed and removed. POSIX: a descriptor and
// the *at calls; Windows: the path alone.

struct FolderHandle {
  FileHandle handle;  // POSIX: the folder's descriptor; Windows: closed
  std::string path;   // the path it was opened by
};
int openFolder(const std::string& path, FolderHandle& folder);
void closeFolder(FolderHandle& folder);
// As createExclusive, openAnyForWriting, renameFile and removeFile, for names in `folder`.
int createExclusiveIn(const FolderHandle& folder, const std::string& name, FileHandle& file);
// An existing regular file in `folder` for reading and writing, never through a symbolic
// link at the name and never waiting: a file to be written over in place whose old bytes
// must stay at hand to be put back.
int openForUpdateIn(const FolderHandle& folder, const std::string& name, FileHandle& file);
int openAnyForWritingIn(const FolderHandle& folder, const std::string& name, bool create, FileHandle& file);
int renameIn(const FolderHandle& folder, const std::string& from, const std::string& to);
int removeIn(const FolderHandle& folder, const std::string& name);
// The folder's names flushed to the disk, where its file system can (nothing is reported).
void flushFolder(const FolderHandle& folder);
// True in `inside` when `folder` is `outer` or lies below it, as the folders stand now.
// Windows: always true (its links are not followed here).
int folderLiesIn(const FolderHandle& folder, const FolderHandle& outer, bool& inside);

// --- where a writer writes --------------------------------------------------------------
// The one rule for every file the program writes or opens for writing: a symbolic link is
// followed only when the running user (or root) owns it or it leads inside the game folder
// (the current directory), every link on the way checked, links to folders in the middle
// of the path included; and no file is ever made where a link leads to nothing. So a
// program run as root (a nightly job) in a folder that the BBS's user may write cannot be
// led to write any file of the system. A link "leads inside" when the folder in which its
// last name is looked up lies inside the game folder. The walk goes one name at a time,
// each folder held open and each link read through a descriptor of its own, so what is
// checked is what is written: the writer opens the last name in the folder held, never
// through a link (a link put there meanwhile is refused). Windows: the name itself, in the
// folder its path names (its links are the system's business).
struct WritePlace {
  FolderHandle folder;      // the folder that holds the file, held open
  std::string name;         // the file's name in it
  std::string path;         // the file's path, for messages: the name given unless a
                            // link at its last name led elsewhere
  bool exists = false;      // something has the name already
  std::string refusedLink;  // when refused by the rule: the link not followed
};
// 0; EPERM for a link not to be followed, ENOENT for a link that leads to nothing, each
// with `refusedLink`; else the system's error. The caller closes place.folder.
int findWritePlace(const std::string& name, WritePlace& place);
// An existing regular file in the folder, for reading; never through a link (ELOOP).
int openForReadingIn(const FolderHandle& folder, const std::string& name, FileHandle& file);
// A regular file in the folder for reading and writing, created empty when missing; never
// through a link (ELOOP).
int openForReadWriteIn(const FolderHandle& folder, const std::string& name, FileHandle& file);

// --- the running process -----------------------------------------------------------------

// POSIX: true when the program runs as root (its effective user), whose writes no
// permission stops; `user` its effective user's id. Windows: false, and -1.
bool runningAsRoot(long long& user);
// The largest file, in bytes, that this process may write (POSIX: its RLIMIT_FSIZE, the
// shell's ulimit -f); -1 for no limit (and on Windows).
long long fileSizeLimit();

// True where the name is that of a regular file (a link to one counts).
bool isRegularFile(const std::string& name);
// The names in `folder`, "." and ".." left out, in the system's order.
int folderNames(const std::string& folder, std::vector<std::string>& names);
// True where the system itself takes names that differ only in case for the same file
// (Windows), so a name needs no search through the folder.
bool namesIgnoreCase();
// Makes `folder` (UTF-8, as every name here) the current directory.
int changeFolder(const std::string& folder);
// Makes the folder `name` where it is missing (its parent must be there); a folder already
// there is no error, anything else of that name is (EEXIST).
int makeFolder(const std::string& name);

}  // namespace common
