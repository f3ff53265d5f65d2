// The players' scores for the board: the best players by one of the record's number fields,
// and the bulletin that shows them, as the board's bulletin menu shows ANSI, plain ASCII
// for callers without it, a web page of the same cells, or JSON Lines for the board's own
// scripts. Pure: the records come from the caller, the bytes go back to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "players/player_record.h"
#include "screen/screen.h"

namespace players {

constexpr size_t defaultScoreTop = 10;
constexpr const char* defaultScoreField = "experience";

// A player on the list: its place, its record number in player.dat and the record.
struct RankedPlayer {
  int rank = 0;        // from 1; players equal in every value that ranks share a place
  int number = 0;      // record number, from 1
  PlayerRecord record;
};

// The field a list may be ranked by (a number field of the record, by its name as
// `players list` prints it), or -1 for any other name.
int scoreField(std::string_view name);

// The names scoreField takes, "|" between, for --help and the completion.
std::string scoreFieldNames();

// The best `top` players by `field`, highest first; ties broken by experience, then level,
// then gold (each where it is not the field itself), then by the lower record number.
// Deleted records are left out.
std::vector<RankedPlayer> rankPlayers(const std::vector<PlayerRecord>& records, int field, size_t top);

// The bulletin as cells, 80 columns and as many rows as the list takes: a double frame in
// the game's colours, the title over a shaded band, the date it was made (`date`,
// "mm-dd-yyyy"), a row a player with its place, name, level and the field's value.
std::vector<screen::CellRow> bulletinRows(const std::vector<RankedPlayer>& ranked, int field, const std::string& date);

// The bulletin as an ANSI picture in code page 437 with a SAUCE record naming it, as a
// board's bulletin menu shows it.
std::string bulletinAns(const std::vector<screen::CellRow>& rows, const std::string& date);
// The same cells as plain ASCII, CR LF line ends.
std::string bulletinAscii(const std::vector<screen::CellRow>& rows);
// A page of its own for the board's web site: the same cells, the page's encoding declared,
// nothing fetched and no script.
std::string bulletinHtml(const std::vector<screen::CellRow>& rows);
// One JSON object a line: "rank", then the members of `players list --format=json`.
std::string bulletinJsonLines(const std::vector<RankedPlayer>& ranked);

}  // namespace players
