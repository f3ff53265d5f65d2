// libFuzzer target for the record decoders of player.dat and clue.dat and for the item
// rule that every line of linkscrl.dat is read with: any bytes, whole records or torn
// ones, decode without fault, and a decoded record written back and read again is the
// same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/text/text.h"
#include "console/read_line.h"
#include "players/player_file.h"
#include "scrolls/clue_file.h"

namespace {

bool sameRecord(const players::PlayerRecord& a, const players::PlayerRecord& b) {
  return a.playerName == b.playerName && a.alias == b.alias && a.lastCalled == b.lastCalled && a.gold == b.gold &&
         a.lastRoom == b.lastRoom && a.level == b.level && a.coordinates == b.coordinates &&
         a.handWeapon == b.handWeapon && a.rangeWeapon == b.rangeWeapon && a.armor == b.armor && a.keys == b.keys &&
         a.experience == b.experience && a.health == b.health && a.projectiles == b.projectiles && a.speed == b.speed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const players::PlayerRecord player = players::decodePlayerRecord(bytes.substr(0, 100));
  const std::string playerBytes = players::encodePlayerRecord(player);
  if (playerBytes.size() != 100 || !sameRecord(players::decodePlayerRecord(playerBytes), player)) std::abort();

  const scrolls::ClueRecord clue = scrolls::decodeClue(bytes.substr(0, 160));
  const std::string clueBytes = scrolls::encodeClue(clue);
  const scrolls::ClueRecord again = scrolls::decodeClue(clueBytes);
  if (clueBytes.size() != 160 || again.line1 != clue.line1 || again.line2 != clue.line2 ||
      again.line3 != clue.line3 || again.line4 != clue.line4) {
    std::abort();
  }

  std::string rest;
  const std::string item = common::takeItem(bytes, rest);
  if (item.size() + rest.size() > bytes.size()) std::abort();
  return 0;
}
