// Writes the sample game's room pictures 000.ans to 100.ans: simple framed rooms of our
// own, each with its name, a floor pattern, and scroll and merchant marks at known places,
// so that a compile of examples/game shows real finds. A few room numbers are left out on
// purpose, as in a game still being built.
//   make_sample_rooms [output directory]   (default: examples/game)
#include <cstdio>
#include <string>

#include "sauce.h"

namespace {

const std::string esc = "\x1b";
constexpr int missingRooms[] = {13, 42, 66, 97};

std::string at(int row, int column) { return esc + "[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }
std::string colour(const std::string& sgr) { return esc + "[" + sgr + "m"; }

// The room's frame: a double line of 40 columns by 15 rows, its colour from the room.
std::string frame(int room) {
  static const char* const frameColours[] = {"0;36", "0;32", "1;34", "0;35", "1;36", "0;31"};
  std::string art = colour(frameColours[room % 6]);
  art += at(1, 1) + "\xc9" + std::string(38, '\xcd') + "\xbb";
  for (int row = 2; row <= 14; ++row) art += at(row, 1) + "\xba" + at(row, 40) + "\xba";
  art += at(15, 1) + "\xc8" + std::string(38, '\xcd') + "\xbc";
  return art;
}

// A floor of light and medium shades in the lower rows, drawn with CR LF line ends.
std::string floor(int room) {
  std::string art = colour(room % 2 == 0 ? "0;33" : "1;30") + at(11, 2);
  for (int row = 11; row <= 14; ++row) {
    for (int column = 2; column <= 39; ++column) art += (row + column + room) % 3 == 0 ? '\xb1' : '\xb0';
    art += "\r\n" + esc + "[C";
  }
  return art;
}

std::string title(int room) {
  char name[40];
  std::snprintf(name, sizeof name, " Room %d ", room);
  std::string art = colour("1;37;44") + at(2, 3) + name + colour("0");
  // A sign in the title row: its "M" is white, so it is no merchant.
  if (room % 4 == 0) art += colour("1;37") + at(3, 3) + "Merchant Row" + colour("0");
  return art;
}

// The marks: scrolls (code 247) and merchants ("M"), both yellow on brown, and merchant
// look-alikes in another colour. The sample holds no near miss of a scroll (the scroll's
// glyph in another colour, or its colour outside the scanned area of rows 1-13, columns
// 1-40), which `check` would rightly warn of; the compiler's own tests cover those.
std::string marks(int room) {
  const std::string mark = colour("1;33;43");
  std::string art;
  if (room % 3 == 0) art += mark + at(4 + room % 7, 5 + room % 30) + "\xf7";
  if (room % 10 == 7) art += mark + at(9, 36) + "\xf7" + at(6, 12) + "\xf7";  // two: row 6 is found first
  if (room % 5 == 1) art += mark + at(8, 20) + "M";
  if (room % 9 == 4) art += mark + at(5, 30) + "M" + at(12, 8) + "M";
  if (room % 11 == 5) art += colour("0;1;31;43") + at(7, 7) + "M";       // red on brown: no merchant
  if (room == 99) art += mark + at(13, 39) + "\xf7" + at(1, 1) + "\xf7"; // both corners of the area
  return art + colour("0");
}

// Every picture ends as art editors leave one: an end-of-file mark and a SAUCE record,
// which the display never shows. The date is fixed, so the files come out the same at
// every run.
std::string picture(int room) {
  std::string art = colour("0") + frame(room) + floor(room) + title(room) + marks(room) + at(16, 1);
  tools::SauceInfo sauce;
  sauce.title = "Room " + std::to_string(room);
  sauce.author = "vorlane-util";
  sauce.group = "Vorlane sample game";
  sauce.date = "20261224";
  sauce.fileSize = static_cast<uint32_t>(art.size());
  return art + tools::sauceTrailer(sauce);
}

bool isMissing(int room) {
  for (const int missing : missingRooms) {
    if (missing == room) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "examples/game";
  for (int room = 0; room <= 100; ++room) {
    if (isMissing(room)) continue;
    char name[16];
    std::snprintf(name, sizeof name, "/%03d.ans", room);
    const std::string path = dir + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      std::perror(path.c_str());
      return 1;
    }
    const std::string art = picture(room);
    const bool written = std::fwrite(art.data(), 1, art.size(), file) == art.size();
    if (std::fclose(file) != 0 || !written) {
      std::perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
