/*
 * Supports tests that run the program on a scripted console and in a folder of their own. The cell
 * checks walk the virtual screen and stop at the first wrong cell, adding a dump of the whole
 * screen to the message. The scratch folder functions change the current directory of the whole
 * process, so each enterScratchDir needs its leaveScratchDir.
 */
#include "support/screen_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "shell/main_menu.h"

namespace testing_support {

shell::Context scriptedContext(const std::string& date) {
  shell::Context ctx;
  ctx.console = console::scriptConsole(date);
  shell::startUp(ctx);
  return ctx;
}

namespace {

std::string describe(int row, int column, const screen::Cell& cell) {
  char text[80];
  std::snprintf(text, sizeof text, "(%d,%d) holds char %d colour %d", row, column, cell.ch, cell.colour);
  return text;
}

}  // namespace

::testing::AssertionResult cellsAre(const console::Console& c, int row, int column, const std::string& text,
                                    int colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int col = column + static_cast<int>(i);
    const screen::Cell& cell = screen::cellAt(c.screen, row, col);
    // The cast matters for CP437 codes above 127: where char is signed they would be negative and
    // never equal a cell. A negative colour, as charsAre passes, leaves the colour unchecked.
    if (cell.ch != static_cast<uint8_t>(text[i]) || (colour >= 0 && cell.colour != colour)) {
      return ::testing::AssertionFailure() << describe(row, col, cell) << ", expected char "
                                           << static_cast<int>(static_cast<uint8_t>(text[i])) << " colour " << colour
                                           << "\n" << screen::dumpScreen(c.screen);
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult charsAre(const console::Console& c, int row, int column, const std::string& text) {
  return cellsAre(c, row, column, text, -1);
}

::testing::AssertionResult blockIs(const console::Console& c, int top, int left, int bottom, int right, int ch,
                                   int colour) {
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const screen::Cell& cell = screen::cellAt(c.screen, row, column);
      // Only the character can be left out of the check; the colour is compared in every cell.
      if ((ch >= 0 && cell.ch != ch) || cell.colour != colour) {
        return ::testing::AssertionFailure() << describe(row, column, cell) << ", expected char " << ch << " colour "
                                             << colour << "\n" << screen::dumpScreen(c.screen);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Both ends are included, so columns 1 to 80 give 80 bytes.
std::string rowBytes(const console::Console& c, int row, int first, int last) {
  std::string bytes;
  for (int column = first; column <= last; ++column) bytes += static_cast<char>(console::cellChar(c, row, column));
  return bytes;
}

ScratchDir enterScratchDir() {
  ScratchDir dir;
#ifdef _WIN32
  // No mkdtemp: a random name in the temporary folder, taken only when it is new.
  std::random_device random;
  for (int tries = 0; dir.path.empty(); ++tries) {
    // A folder that already exists makes create_directory return false and costs one try; after
    // 100 the test program ends.
    if (tries == 100) std::abort();
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("vorlane-test-" + std::to_string(random()));
    std::error_code failed;
    if (std::filesystem::create_directory(candidate, failed)) dir.path = candidate.string();
  }
#else
  // A writable array, because mkdtemp puts the name it made in place of the X's.
  char templ[] = "/tmp/vorlane-test-XXXXXX";
  const char* made = ::mkdtemp(templ);
  if (made == nullptr) std::abort();
  dir.path = made;
#endif
  // Must be read before the change of directory, or there would be no way back.
  dir.previous = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path);
  return dir;
}

void leaveScratchDir(ScratchDir& dir) {
  // An empty path means already left, so a second call does nothing.
  if (dir.path.empty()) return;
  // The folder is left before it is removed, as Windows does not delete a current directory.
  std::filesystem::current_path(dir.previous);
  std::error_code ignored;
  // A test may have taken away the folder's permissions; without them remove_all could not list or
  // empty it.
  std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(dir.path, ignored);
  dir.path.clear();
}

// A missing file reads as "", just like an empty one; fileExists tells them apart.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> folderNames(const std::string& path) {
  std::vector<std::string> names;
  // The iterator gives names in no set order and leaves out "." and ".."; subfolders are listed
  // too.
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testing_support
