// The limit of the wait for a node's lock: 5 s, or the seconds that tests set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/records/record_file.h"

namespace {

TEST(LockWait, FiveSecondsOrForTestsTheSecondsSet) {
  const struct {
    const char* seconds;  // VORLANE_LOCK_SECONDS
    long long limitMs;
  } cases[] = {{nullptr, 5000}, {"", 5000}, {"1", 1000}, {"0", 0}, {"3600", 3600000}, {"3601", 5000},
               {"1s", 5000}, {"-1", 5000}, {" 1", 5000}, {"+1", 5000}, {"99999999999999999999", 5000}};
  for (const auto& test : cases) {
    EXPECT_EQ(common::lockWaitLimitMs(test.seconds), test.limitMs) << (test.seconds != nullptr ? test.seconds : "unset");
  }
}

// The wait that the editors and commands take by default follows the environment.
TEST(LockWait, TheDefaultWaitReadsTheEnvironment) {
  const char* saved = std::getenv("VORLANE_LOCK_SECONDS");
  const std::string kept = saved != nullptr ? saved : "";
#ifdef _WIN32
  ::_putenv_s("VORLANE_LOCK_SECONDS", "2");
  EXPECT_EQ(common::LockWait{}.limitMs, 2000);
  ::_putenv_s("VORLANE_LOCK_SECONDS", kept.c_str());
#else
  ::setenv("VORLANE_LOCK_SECONDS", "2", 1);
  EXPECT_EQ(common::LockWait{}.limitMs, 2000);
  ::unsetenv("VORLANE_LOCK_SECONDS");
  EXPECT_EQ(common::LockWait{}.limitMs, 5000);
  if (saved != nullptr) ::setenv("VORLANE_LOCK_SECONDS", kept.c_str(), 1);
#endif
  EXPECT_EQ(common::noLockWait.limitMs, 0);
}

}  // namespace
