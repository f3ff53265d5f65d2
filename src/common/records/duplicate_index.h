// What an import's rows without a number are told apart by, against the records the file
// holds and the rows before them: a key per record (a player's name, a clue's four lines).
// The records' keys are held as a hash and the record's number, so the index of 32767
// records costs half a megabyte, not a copy of every key; the caller confirms a match of
// hashes against its record.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace common {

struct DuplicateIndex {
  std::vector<std::pair<uint64_t, int>> known;      // the records': hash, number; sorted
  std::unordered_map<std::string, int> added;       // the rows' so far: key, line
};

// A record's key, for record `number`.
void addKnownKey(DuplicateIndex& index, const std::string& key, int number);
// Once every record's key is in.
void sortKnownKeys(DuplicateIndex& index);

// The records whose key hashes as `key` does: almost always none, or the one.
std::vector<int> recordsHashedAs(const DuplicateIndex& index, const std::string& key);

// The line of a row before that gave `key`; else 0, and this row's key is kept for the
// rows after it.
int rowBefore(DuplicateIndex& index, const std::string& key, int line);

}  // namespace common
