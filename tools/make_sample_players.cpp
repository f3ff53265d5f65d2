// Writes the sample game's player.dat: a handful of players at different stages of the
// game, one of them deleted, so the Player Editor opens on a real list.
//
//   make_sample_players [output]    (default: examples/game/player.dat)
#include <cstdio>
#include <string>

#include "common/text/text.h"
#include "players/player_file.h"

namespace {

// Turns a fixed table of players into one run of encoded records and writes it to a single output
// file. Each row passes through toRecord, which fits its texts to the record's field widths, and
// then through the player file encoder. The bytes are gathered in memory before the output is
// opened, so the file is written in one call.
struct SamplePlayer {
  const char* name;
  const char* alias;
  const char* lastCalled;
  int32_t gold;
  int16_t lastRoom, level;
  const char* coordinates;
  int16_t handWeapon, rangeWeapon, armor, keys;
  int32_t experience;
  int16_t health, projectiles, speed;
};

// Values are matched to fields by position: in the first row 37 is lastRoom and 3 is level.
// Swapping two neighbouring numbers would still compile. Row order becomes record order in the
// file.
const SamplePlayer samplePlayers[] = {
    {"MARA STONEWELL", "THE CARTOGRAPHER", "11-30-2026", 48210, 37, 3, "1408", 9, 6, 8, 3, 182400, 1900, 140, 8},
    {"OSWIN BRACKEN", "BRACKEN", "12-01-2026", 250, 0, 1, "0720", 1, 1, 1, 0, 0, 250, 25, 5},
    {"TALLY FENWICK", "QUICKFINGERS", "12-14-2026", 1250075, 88, 4, "2211", 18, 20, 15, 6, 9750000, 10000, 500, 12},
    {"**DELETED**", "**DELETED**", "06-02-2025", 3100, 12, 2, "0915", 4, 2, 3, 1, 5200, 640, 60, 6},
    {"IDRIS VALE", "GREYCLOAK", "12-20-2026", 15600, 54, 3, "1803", 12, 9, 11, 4, 640000, 4200, 210, 9},
    {"NELL ASHGROVE", "", "12-21-2026", 790, 5, 1, "0804", 2, 1, 2, 0, 1350, 310, 31, 5},
};

players::PlayerRecord toRecord(const SamplePlayer& p) {
  players::PlayerRecord r;
  r.playerName = common::fixedText(p.name, players::playerNameWidth);
  r.alias = common::fixedText(p.alias, players::playerNameWidth);
  r.lastCalled = common::fixedText(p.lastCalled, players::playerDateWidth);
  r.gold = p.gold;
  r.lastRoom = p.lastRoom;
  r.level = p.level;
  r.coordinates = common::fixedText(p.coordinates, players::playerCoordinatesWidth);
  r.handWeapon = p.handWeapon;
  r.rangeWeapon = p.rangeWeapon;
  r.armor = p.armor;
  r.keys = p.keys;
  r.experience = p.experience;
  r.health = p.health;
  r.projectiles = p.projectiles;
  r.speed = p.speed;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  // The default path is relative, so it depends on the working directory.
  const std::string output = argc > 1 ? argv[1] : "examples/game/player.dat";
  std::string bytes;
  for (const SamplePlayer& p : samplePlayers) bytes += players::encodePlayerRecord(toRecord(p));
  // "wb" empties an existing file and keeps the bytes free of line-end translation.
  std::FILE* file = std::fopen(output.c_str(), "wb");
  if (file == nullptr) {
    std::perror(output.c_str());
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first in the test so that the file is closed even after a short write. It also
  // flushes buffered bytes, so a full disk may show up only here.
  if (std::fclose(file) != 0 || !written) {
    std::perror(output.c_str());
    return 1;
  }
  // The count is derived from the length, which relies on each encoded record being
  // playerRecordLength bytes.
  std::printf("%s: %zu players\n", output.c_str(), bytes.size() / players::playerRecordLength);
  return 0;
}
