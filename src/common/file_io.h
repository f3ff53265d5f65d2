// The file layer's calls into the system, one small set for POSIX and for Windows:
// opening, positioned reads and writes, the size, the flush to the disk, closing, and the
// replacement of one file by another in one step. file_io_posix.cpp and file_io_win32.cpp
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

// --- reading and writing at a position ---------------------------------------------------

// Up to `count` bytes from `offset` into `bytes`; `got` falls short of `count` only where
// the file ends.
int readAt(const FileHandle& file, long long offset, char* bytes, size_t count, size_t& got);
// All of `bytes` at `offset`, the file growing as needed. When the disk takes only part of
// them (full: ENOSPC), that part may be in the file.
int writeAt(const FileHandle& file, long long offset, std::string_view bytes);
int fileSize(const FileHandle& file, long long& size);
// Cuts the file to `size` bytes, or lengthens it with zero bytes.
int setFileSize(const FileHandle& file, long long size);

// --- ending ------------------------------------------------------------------------------

// The data written so far on the disk itself, not only in the system's cache.
int flushToDisk(const FileHandle& file);
// Closes the file; the handle is closed afterwards whatever the answer.
int closeFile(FileHandle& file);

// --- names -------------------------------------------------------------------------------

// `from` takes the place of `to` in one step, so a reader opening `to` finds the old file
// or the new one, whole, never a part or nothing; the old file stays whole until then. The
// change of names is on the disk when the call answers (POSIX: the folder is flushed too,
// where its file system can; Windows: written through).
int replaceFile(const std::string& from, const std::string& to);
int removeFile(const std::string& name);

}  // namespace common
