/*
 * Plans which player records are to be marked deleted, either from given numbers or by date of
 * last call. Both planners build their changes through deletionOf, which puts the record's present
 * values into the plan's one shared string. deletionLine reads them back from there, so a change
 * must stay together with the string it was made with.
 */
#include "players/player_deletes.h"

#include "players/player_fields.h"
#include "players/player_file.h"

namespace players {

namespace {

// A real mm-dd-yyyy day as yyyymmdd, which orders as the days do.
long long dayNumber(const std::string& date) {
  // For example, 11-30-2026 gives 20260000 + 1100 + 30 = 20261130. The text must already be known
  // as a date, since stoll throws where it finds no digits.
  return std::stoll(date.substr(6, 4)) * 10000 + std::stoll(date.substr(0, 2)) * 100 + std::stoll(date.substr(3, 2));
}

}  // namespace

PlayerChange deletionOf(const PlayerRecord& record, int number, std::string& values) {
  PlayerChange change;
  change.number = number;
  change.deletes = true;
  change.changed.set(playerNameField).set(aliasField);
  change.givesDate = true;  // the record's own date: a deletion is no call
  // keptFields works from the change, so the field marks and givesDate have to be set before this
  // call.
  change.valuesAt = keepPlayerValues(values, record, keptFields(change));
  return change;
}

DeletePlan planPlayerDeletes(const std::vector<long long>& numbers, const std::vector<PlayerRecord>& records) {
  DeletePlan plan;
  const auto count = static_cast<long long>(records.size());
  // One place more than there are records, so that record numbers, which start at 1, index it
  // directly.
  std::vector<bool> seen(records.size() + 1, false);
  for (const long long n : numbers) {
    if (n < 1 || n > count) {
      plan.errors.push_back({0, "record " + std::to_string(n) + " does not exist: player.dat holds " + std::to_string(count) +
                                    (count == 1 ? " record" : " records")});
      continue;
    }
    if (seen[static_cast<size_t>(n)]) continue;
    seen[static_cast<size_t>(n)] = true;
    const PlayerRecord& record = records[static_cast<size_t>(n - 1)];
    if (isDeletedPlayer(record)) {
      plan.deletedAlready.push_back(static_cast<int>(n));
    } else {
      plan.changes.push_back(deletionOf(record, static_cast<int>(n), plan.values));
    }
  }
  return plan;
}

DeletePlan planPlayerPurge(const std::string& day, const std::vector<PlayerRecord>& records) {
  DeletePlan plan;
  const long long before = dayNumber(day);
  for (size_t i = 0; i < records.size(); ++i) {
    const PlayerRecord& record = records[i];
    if (isDeletedPlayer(record)) continue;
    if (!isLastCalledDate(record.lastCalled)) {
      // Deleted records were passed over above, so this counts live ones only.
      ++plan.undated;  // no day to judge by: a purge never guesses
    } else if (dayNumber(record.lastCalled) < before) {
      // The comparison is strict: a player who last called on the given day itself is kept.
      plan.changes.push_back(deletionOf(record, static_cast<int>(i + 1), plan.values));
    }
  }
  return plan;
}

std::string deletionLine(const PlayerChange& change, const std::string& values) {
  const PlayerRecord record = withPlayerValues(PlayerRecord{}, values, change);
  return "record " + std::to_string(change.number) + ": " + playerFieldText(record, playerNameField) +
         ", last called " + playerFieldText(record, lastCalledField);
}

}  // namespace players
