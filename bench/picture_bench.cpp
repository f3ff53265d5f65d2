// Two figures for the room pictures.
//
// 1. Picture display throughput on the 28 real ANSI pictures of the corpus, in MB/s, and
//    beside it in the same run libvterm (when bench/vterm.cmake found it) fed the same
//    pictures converted to UTF-8. Goal: at least 8 times libvterm's throughput. Before it,
//    a checksum of the 28 screens drawn whole (the quick path) and a byte at a time (the
//    state table alone): the two must be equal, and equal to the checksum before the
//    quick path was rebuilt for speed, which changed no rule.
// 2. A whole compile of the sample game (all 101 rooms, both output files written and
//    flushed) with the terminal output going to /dev/null, against the time merely to open
//    and read the 101 picture files. Goal: the compile within 3 times the read time. The renderer's share (the rooms scanned on the
//    terminal end against the headless end) is printed apart, and so are the parts of the
//    flush to the disk, each system call of the link files' closing timed on its own in
//    the same folder: what the disk charges for durability.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/files/game_files.h"
#include "compiler/link_file.h"
#include "compiler/scroll_compiler.h"
#include "console/picture_drawing.h"
#include "screen/cp437.h"
#include "shell/context.h"
#include "shell/main_menu.h"
#include "terminal/terminal.h"

#ifdef VORLANE_HAVE_VTERM
#include <vterm.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// The corpus screens' checksum before the interpreter's quick path was rebuilt for speed.
constexpr uint64_t checksumBefore = 0xe0a9e3e533a770a2ULL;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The corpus in the order of the file names, so the checksum below is the same on every
// machine.
std::vector<std::string> loadCorpus(const std::string& dir) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return {};
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".ans") names.push_back(name);
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  std::vector<std::string> pictures;
  for (const std::string& name : names) pictures.push_back(readWhole(dir + "/" + name));
  return pictures;
}

// --- the screens the pictures leave --------------------------------------------------------

// FNV-1a over every cell (character, colour) of each screen in turn.
uint64_t addScreen(uint64_t hash, const screen::Screen& screen) {
  for (const auto& row : screen.cells) {
    for (const screen::Cell& cell : row) {
      for (const uint8_t byte : {cell.ch, cell.colour}) hash = (hash ^ byte) * 0x100000001b3ULL;
    }
  }
  return hash;
}

// The 28 screens drawn the way the program draws a picture (whole, so the quick path reads
// most sequences), or a byte at a time (every sequence split, so the state table alone
// reads them: the plain path).
uint64_t corpusChecksum(const std::vector<std::string>& pictures, bool byteAtATime) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const std::string& picture : pictures) {
    console::Console c = console::scriptConsole();
    if (byteAtATime) {
      screen::PictureState p = screen::beginPicture(c.screen);
      for (size_t at = 0; at < picture.size(); ++at) {
        screen::feedPictureBytes(c.screen, p, std::string_view(picture).substr(at, 1));
      }
      screen::endPicture(c.screen, p);
    } else {
      console::drawPictureBytes(c, picture);
    }
    hash = addScreen(hash, c.screen);
  }
  return hash;
}

// Draws every picture over and over for at least `seconds`; MB/s of picture bytes.
double ourThroughput(const std::vector<std::string>& pictures, double seconds) {
  static console::Console c = console::scriptConsole();
  size_t bytes = 0;
  int rounds = 0;
  const Clock::time_point start = Clock::now();
  while (rounds < 3 || secondsSince(start) < seconds) {
    for (const std::string& picture : pictures) {
      console::clearScreen(c);
      console::drawPictureBytes(c, picture);
      bytes += picture.size();
    }
    ++rounds;
  }
  return static_cast<double>(bytes) / 1e6 / secondsSince(start);
}

#ifdef VORLANE_HAVE_VTERM
// The picture as a UTF-8 terminal would be sent it: up to the end-of-file mark, the
// characters of 128 and up as their Unicode glyphs, everything else as it is.
std::string utf8Picture(const std::string& picture) {
  std::string text;
  for (const char ch : picture) {
    const auto code = static_cast<uint8_t>(ch);
    if (code == 26) break;
    if (code < 128) {
      text += ch;
    } else {
      text += screen::glyphUtf8(code);
    }
  }
  return text;
}

double vtermThroughput(const std::vector<std::string>& pictures, double seconds, size_t& sourceBytes) {
  std::vector<std::string> converted;
  for (const std::string& picture : pictures) converted.push_back(utf8Picture(picture));
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  size_t bytes = 0;
  sourceBytes = 0;
  int rounds = 0;
  const Clock::time_point start = Clock::now();
  while (rounds < 3 || secondsSince(start) < seconds) {
    for (size_t i = 0; i < converted.size(); ++i) {
      vterm_screen_reset(screen, 1);
      vterm_input_write(vt, converted[i].data(), converted[i].size());
      bytes += converted[i].size();
      sourceBytes += pictures[i].size();
    }
    ++rounds;
  }
  const double elapsed = secondsSince(start);
  vterm_free(vt);
  sourceBytes = static_cast<size_t>(static_cast<double>(sourceBytes) / elapsed);
  return static_cast<double>(bytes) / 1e6 / elapsed;
}
#endif

// --- the compile of the sample game ------------------------------------------------------

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Opens and reads each room picture by its name, as the least a reader must do.
double readRoomsSeconds() {
  const Clock::time_point start = Clock::now();
  std::vector<char> buffer(64 * 1024);
  size_t total = 0;
  for (int room = compiler::firstRoom; room <= compiler::lastRoom; ++room) {
    const std::string path = compiler::roomFileName(room);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) total += static_cast<size_t>(got);
    ::close(fd);
  }
  if (total == 0) std::fprintf(stderr, "no room pictures read\n");
  return secondsSince(start);
}

// The terminal end on a door connection whose caller sends nothing: its input a pipe held
// open and empty (the compile's waits read the connection, where an input at its end would
// be a hang-up), its output /dev/null.
struct NullDoor {
  int in = -1;
  int held = -1;  // the pipe's other end, kept open
  int sink = -1;
};

NullDoor openNullDoor(console::Console& c) {
  NullDoor door;
  int ends[2];
  if (::pipe(ends) != 0) std::exit(1);
  door.in = ends[0];
  door.held = ends[1];
  door.sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (!console::startTerminal(c, terminal::TerminalSetup{door.in, door.sink, true}).empty()) std::exit(1);
  return door;
}

void closeNullDoor(NullDoor& door) {
  for (const int fd : {door.in, door.held, door.sink}) {
    if (fd >= 0) ::close(fd);
  }
  door = NullDoor{};
}

// A whole compile as the tool runs it once the operator has answered Y: every room shown
// on the terminal end (a door connection to /dev/null), scanned, both files written,
// flushed to the disk and put in place. The question before it and the closing pause
// after it wait for the operator: they are no part of the figure.
double compileSeconds() {
  static shell::Context ctx;
  ctx = shell::Context{};
  ctx.console = console::headlessConsole();
  NullDoor door = openNullDoor(ctx.console);
  shell::startUp(ctx);
  const Clock::time_point start = Clock::now();
  compiler::compileRooms(ctx.console);
  const double elapsed = secondsSince(start);
  console::stopTerminal(ctx.console);
  closeNullDoor(door);
  return elapsed;
}

// The same run in its two parts (as compileRooms runs it): the 101 rooms shown and
// scanned, their pictures read ahead, with both files written; then the flush of both
// files to the disk and their renames. Without `render`
// the screens are never turned into terminal bytes (the headless end of the console).
void compileParts(bool render, double& scanSeconds, double& flushSeconds) {
  static shell::Context ctx;
  ctx = shell::Context{};
  // Rendered: the terminal end on a door connection to /dev/null; else the headless end.
  ctx.console = console::headlessConsole();
  NullDoor door;
  if (render) door = openNullDoor(ctx.console);
  shell::startUp(ctx);
  const Clock::time_point start = Clock::now();
  compiler::CompileRun run;
  screen::startPictureReadAhead(run.pictures, compiler::roomFileNames());
  run.files = compiler::createLinkFiles(ctx.console);
  console::clearScreen(ctx.console);
  for (int room = compiler::firstRoom; room <= compiler::lastRoom; ++room) compiler::scanRoom(ctx.console, run, room);
  screen::stopPictureReadAhead(run.pictures);
  scanSeconds = secondsSince(start);
  const Clock::time_point flushStart = Clock::now();
  compiler::closeLinkFiles(ctx.console, run.files);
  flushSeconds = secondsSince(flushStart);
  console::stopTerminal(ctx.console);
  closeNullDoor(door);
}

// The parts of closeLinkFiles (finishReplacements, common/files/file_replacement.cpp) one by one,
// in the same order, on two new files of the sizes the compile writes, in the folder the
// compile ran in; and a flush of a file with nothing new to write, the disk's cache flush
// alone.
void measureFlushParts(double read) {
  const char* names[] = {"write both files",
                         "start both writebacks (sync_file_range)",
                         "fsync report.lst",
                         "fsync linkscrl.dat",
                         "rename report.lst over the old one",
                         "rename linkscrl.dat over the old one",
                         "fsync the folder",
                         "(an fsync with nothing to write)"};
  constexpr size_t partCount = sizeof names / sizeof names[0];
  std::vector<std::vector<double>> parts(partCount);
  const std::string links = readWhole(compiler::linkFileName);
  const std::string report = readWhole(compiler::reportFileName);
  for (int run = 0; run < 21; ++run) {
    const int linksFd = ::open("linkscrl.dat.parts", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const int reportFd = ::open("report.lst.parts", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (linksFd < 0 || reportFd < 0) return;
    std::vector<Clock::time_point> at{Clock::now()};
    bool ok = ::write(reportFd, report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ok = ok && ::write(linksFd, links.data(), links.size()) == static_cast<ssize_t>(links.size());
    at.push_back(Clock::now());
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(reportFd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::sync_file_range(linksFd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    at.push_back(Clock::now());
    ok = ok && ::fsync(reportFd) == 0;
    at.push_back(Clock::now());
    ok = ok && ::fsync(linksFd) == 0;
    at.push_back(Clock::now());
    ::close(reportFd);
    ::close(linksFd);
    ok = ok && ::rename("report.lst.parts", compiler::reportFileName) == 0;
    at.push_back(Clock::now());
    ok = ok && ::rename("linkscrl.dat.parts", compiler::linkFileName) == 0;
    at.push_back(Clock::now());
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && folder >= 0 && ::fsync(folder) == 0;
    at.push_back(Clock::now());
    ok = ok && ::fsync(folder) == 0;
    at.push_back(Clock::now());
    if (folder >= 0) ::close(folder);
    if (!ok) return;
    for (size_t i = 0; i < partCount; ++i) parts[i].push_back(std::chrono::duration<double>(at[i + 1] - at[i]).count());
  }
  std::printf("  the flush's parts (median of 21 each, the same calls on files of the same sizes):\n");
  double sum = 0;
  for (size_t i = 0; i < partCount; ++i) {
    const double ms = median(parts[i]) * 1e3;
    if (i + 1 < partCount) sum += ms;
    std::printf("    %-42s %8.3f ms (%.2f x the read time)\n", names[i], ms, ms / read);
  }
  std::printf("    %-42s %8.3f ms (%.2f x the read time)\n", "together", sum, sum / read);
}

// The compile of the sample game against the mere reading of its rooms, in a scratch copy
// below `base`.
void measureCompile(const std::string& base, const char* where) {
  const std::filesystem::path sample = std::filesystem::path(VORLANE_SOURCE_DIR) / "examples" / "game";
  std::string pattern = base + "/vorlane-picture-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return;
  const std::filesystem::path dir = pattern;
  std::filesystem::copy(sample, dir, std::filesystem::copy_options::recursive);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::vector<double> reads;
  std::vector<double> compiles;
  std::vector<double> scans;
  std::vector<double> flushes;
  std::vector<double> bareScans;
  for (int run = 0; run < 21; ++run) {
    reads.push_back(readRoomsSeconds());
    compiles.push_back(compileSeconds());
    double scan = 0;
    double flush = 0;
    compileParts(true, scan, flush);
    scans.push_back(scan);
    flushes.push_back(flush);
    compileParts(false, scan, flush);
    bareScans.push_back(scan);
  }
  const double read = median(reads) * 1e3;
  const double compile = median(compiles) * 1e3;
  std::printf("compile of the sample game %s:\n", where);
  std::printf("read 101 rooms:  %8.3f ms (median of 21)\n", read);
  std::printf("whole compile:   %8.3f ms (median of 21, output discarded)\n", compile);
  std::printf("ratio:           %8.1f x the read time (goal: within 3 x) %s\n", compile / read,
              compile <= 3 * read ? "MET" : "NOT MET");
  const double scan = median(scans) * 1e3;
  std::printf("  of which rooms shown, scanned, files written: %8.3f ms (%.1f x the read time)\n", scan, scan / read);
  const double flush = median(flushes) * 1e3;
  std::printf("  of which both files flushed to the disk and renamed: %8.3f ms (%.1f x the read time)\n", flush,
              flush / read);
  measureFlushParts(read);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  const double bare = median(bareScans) * 1e3;
  std::printf("rooms shown and scanned without terminal rendering: %8.3f ms (%.1f x the read time)\n", bare,
              bare / read);
  std::printf("  so the renderer: %8.3f ms (%.0f %% of the whole compile, %.1f x the read time)\n", scan - bare,
              (scan - bare) / compile * 100, (scan - bare) / read);
}

}  // namespace

int main() {
  const std::vector<std::string> pictures = loadCorpus(VORLANE_CORPUS_DIR);
  if (pictures.empty()) {
    std::printf("picture corpus not found at %s: throughput skipped\n", VORLANE_CORPUS_DIR);
  } else {
    size_t corpusBytes = 0;
    for (const std::string& picture : pictures) corpusBytes += picture.size();
    std::printf("corpus: %zu pictures, %zu bytes\n", pictures.size(), corpusBytes);
    const uint64_t plain = corpusChecksum(pictures, true);
    const uint64_t fast = corpusChecksum(pictures, false);
    std::printf("screens' checksum: %016llx plain path, %016llx fast path %s, %s\n", static_cast<unsigned long long>(plain),
                static_cast<unsigned long long>(fast), plain == fast ? "EQUAL" : "DIFFERENT",
                fast == checksumBefore ? "as before" : "NOT AS BEFORE");
    const double ours = ourThroughput(pictures, 2.0);
    std::printf("picture display: %8.1f MB/s\n", ours);
#ifdef VORLANE_HAVE_VTERM
    size_t sourcePerSecond = 0;
    const double theirs = vtermThroughput(pictures, 2.0, sourcePerSecond);
    const double theirsSource = static_cast<double>(sourcePerSecond) / 1e6;
    std::printf("libvterm:        %8.1f MB/s of UTF-8 (%.1f MB/s of the CP437 pictures)\n", theirs, theirsSource);
    std::printf("ratio:           %8.1f x on the same pictures (goal: at least 8 x) %s\n", ours / theirsSource,
                ours >= 8 * theirsSource ? "MET" : "NOT MET");
#else
    std::printf("libvterm:        not built (install libvterm-dev and configure again)\n");
#endif
  }

  measureCompile("/tmp", "on the work disk");
  // On a memory file system the flush to the disk costs nothing, which shows the program's
  // own share of the compile apart from what the disk charges for durability.
  if (std::filesystem::is_directory("/dev/shm")) measureCompile("/dev/shm", "on a memory file system (/dev/shm)");
  return 0;
}
