// Windows only, and only for the files that still call POSIX's file functions themselves
// (record_file.cpp, link_file.cpp, picture_file.cpp; the build gives it to them as a forced
// include): the calls they make that the Windows C runtime lacks or does differently,
// carried out by the file layer's Win32 half. Binary always, UTF-8 names, pread and pwrite
// at a position, fsync as FlushFileBuffers, rename over an existing file. It goes once
// those files call common/file_io.h themselves.
#pragma once

// Every header whose declarations hold the names redefined below comes first, so only the
// bridged files' own calls meet the macros.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <io.h>
#include <locale>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// Flags Windows has no use for; O_DIRECTORY opens nothing (a folder is not flushed there).
#define O_CLOEXEC _O_NOINHERIT
#define O_NONBLOCK 0
#define O_NOCTTY 0
#define O_NOFOLLOW 0
#define O_DIRECTORY 0x01000000

int bridgeOpen(const char* name, int flags, int mode = 0);
ssize_t bridgePread(int fd, void* bytes, size_t count, long long offset);
ssize_t bridgePwrite(int fd, const void* bytes, size_t count, long long offset);
int bridgeFsync(int fd);
int bridgeRename(const char* from, const char* to);

#define open(...) bridgeOpen(__VA_ARGS__)
#define pread(...) bridgePread(__VA_ARGS__)
#define pwrite(...) bridgePwrite(__VA_ARGS__)
#define fsync(...) bridgeFsync(__VA_ARGS__)
#define rename(...) bridgeRename(__VA_ARGS__)
