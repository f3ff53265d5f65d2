#include "common/records/duplicate_index.h"

#include <algorithm>
#include <functional>

namespace common {

namespace {

uint64_t hashOf(const std::string& key) { return static_cast<uint64_t>(std::hash<std::string>{}(key)); }

}  // namespace

void addKnownKey(DuplicateIndex& index, const std::string& key, int number) { index.known.emplace_back(hashOf(key), number); }

void sortKnownKeys(DuplicateIndex& index) { std::sort(index.known.begin(), index.known.end()); }

std::vector<int> recordsHashedAs(const DuplicateIndex& index, const std::string& key) {
  const uint64_t hash = hashOf(key);
  std::vector<int> numbers;
  for (auto at = std::lower_bound(index.known.begin(), index.known.end(), std::make_pair(hash, 0));
       at != index.known.end() && at->first == hash; ++at) {
    numbers.push_back(at->second);
  }
  return numbers;
}

int rowBefore(DuplicateIndex& index, const std::string& key, int line) {
  const auto [at, added] = index.added.emplace(key, line);
  return added ? 0 : at->second;
}

}  // namespace common
