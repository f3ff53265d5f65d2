// The model terminal of the byte tests: whatever it is sent, it notes a fault and goes on,
// so a test fails with what was sent instead of ending on an exception.
#include "support/terminal_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalModel, ABadParameterIsAFaultNotAnException) {
  const struct {
    std::string bytes;
    std::string fault;
  } cases[] = {
      {"\x1b[1:3m", "bad parameter \"1:3\" in CSI 1:3"},             // a sub-parameter
      {"\x1b[99999999999;1H", "bad parameter \"99999999999\""},      // past any int
      {"\x1b[2 4H", "bad parameter \"2 4\""},                         // a stray byte
      {"\x1b[;\xc3\xa9" "5H", "bad parameter \"\xc3\xa9" "5\""},      // not even ASCII
  };
  for (const auto& test : cases) {
    testing_support::TerminalModel model;
    EXPECT_NO_THROW(testing_support::feed(model, test.bytes + "x"));
    ASSERT_FALSE(model.faults.empty()) << test.fault;
    EXPECT_EQ(model.faults.front().rfind(test.fault, 0), 0u) << model.faults.front();
    EXPECT_TRUE(testing_support::shows(model, "x")) << "it goes on after the fault: " << test.fault;
  }
  testing_support::TerminalModel model;
  testing_support::feed(model, "\x1b[5;10H\x1b[;3Hok\x1b[m");
  EXPECT_TRUE(model.faults.empty()) << model.faults.front();
  EXPECT_EQ(testing_support::rowCodes(model, 1).substr(2, 2), "ok") << "an empty parameter is the default";
}

}  // namespace
