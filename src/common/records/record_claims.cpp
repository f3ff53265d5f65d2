#include "common/records/record_claims.h"

#include "common/records/record_count.h"

namespace common {

namespace {

constexpr long long maxRecords = maxRecordCount;

}  // namespace

RecordClaims recordClaims(long long count, const char* fileName, const char* noun) {
  RecordClaims claims;
  claims.count = count;
  claims.fileName = fileName;
  claims.noun = noun;
  claims.lineOfRecord.assign(static_cast<size_t>(count) + 1, 0);
  return claims;
}

int claimRecord(RecordClaims& claims, bool numbered, long long number, int line, std::vector<std::string>& errors) {
  const std::string noun = claims.noun;
  if (!numbered) {
    if (claims.count + claims.added >= maxRecords) {
      errors.push_back("no room for another " + noun + ": " + claims.fileName + " holds the most there can be (" +
                       std::to_string(maxRecords) + ")");
      return -1;
    }
    ++claims.added;
    return 0;
  }
  const std::string named = noun + " " + std::to_string(number);
  if (number < 1) {
    errors.push_back("number: " + std::to_string(number) + " is no " + noun + " number; they start at 1");
  } else if (number > claims.count) {
    errors.push_back(named + " does not exist: " + claims.fileName + " holds " + std::to_string(claims.count) + " " + noun +
                     (claims.count == 1 ? "" : "s"));
  } else if (const int earlier = claims.lineOfRecord[static_cast<size_t>(number)]; earlier != 0) {
    errors.push_back(named + " a second time: line " + std::to_string(earlier) + " changes it already");
  } else {
    claims.lineOfRecord[static_cast<size_t>(number)] = line;
    return static_cast<int>(number);
  }
  return -1;
}

}  // namespace common
