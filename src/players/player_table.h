// player.dat's records as the commands print them: one row a record, in record order, with
// its number, its deleted mark and every field by its name. `text` is a table aligned for
// reading, `csv` a table a spreadsheet opens (RFC 4180, a header row), `json` JSON Lines.
// Texts are UTF-8 without their trailing blanks; each form reads back in players import.
#pragma once

#include <string>
#include <vector>

#include "players/player_record.h"

namespace players {

std::string playersText(const std::vector<PlayerRecord>& records);
std::string playersCsv(const std::vector<PlayerRecord>& records);
std::string playersJsonLines(const std::vector<PlayerRecord>& records);

// The members of one record's JSON object, without the braces: "number", "deleted" and
// every field by its name, as playersJsonLines writes them.
std::string playerJsonMembers(const PlayerRecord& record, size_t number);

}  // namespace players
