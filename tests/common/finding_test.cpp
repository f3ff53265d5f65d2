// A finding in the two forms the check command prints: the compilers' line and JSON.
#include <gtest/gtest.h>

#include "common/finding.h"

namespace {

using common::Finding;
using common::FindingLevel;

TEST(Finding, TheCompilersLineAndJsonLines) {
  const Finding f{"007.ans", 5, 12, FindingLevel::Warning, "scroll-colour", "colour 14 (yellow on black)"};
  EXPECT_EQ(common::findingLine(f), "007.ans:5:12: warning: colour 14 (yellow on black) [scroll-colour]\n");
  EXPECT_EQ(common::findingJson(f), "{\"file\":\"007.ans\",\"row\":5,\"column\":12,\"level\":\"warning\","
                                    "\"code\":\"scroll-colour\",\"message\":\"colour 14 (yellow on black)\"}\n");
  // Quotes, backslashes, controls and bytes beyond ASCII stay inside one valid JSON line.
  const Finding odd{"a\"b\\c\x1b\xe9.ans", 0, 0, FindingLevel::Error, "link-line", "tab\there\nnext"};
  EXPECT_EQ(common::findingJson(odd), "{\"file\":\"a\\\"b\\\\c\\u001b\\u00e9.ans\",\"row\":0,\"column\":0,"
                                      "\"level\":\"error\",\"code\":\"link-line\",\"message\":\"tab\\u0009here\\u000anext\"}\n");
}

TEST(Finding, NotesAloneAreNothingToReport) {
  const Finding note{"013.ans", 0, 0, FindingLevel::Note, "room-missing", ""};
  Finding warning = note;
  warning.level = FindingLevel::Warning;
  Finding error = note;
  error.level = FindingLevel::Error;
  EXPECT_FALSE(common::worthReporting({}));
  EXPECT_FALSE(common::worthReporting({note, note}));
  EXPECT_TRUE(common::worthReporting({note, warning}));
  EXPECT_TRUE(common::worthReporting({error}));
}

}  // namespace
