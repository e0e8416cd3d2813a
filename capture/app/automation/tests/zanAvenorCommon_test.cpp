#include "capture/app/automation/zanAvenorCommon.h"

#include <gtest/gtest.h>

TEST(AvenorVerb, ClassesAreTrimmedAndEmptyOnesDropped) {
  TAvenorVerb verb("V", " Text ; ;HTML;", "h", "c");
  ASSERT_EQ(verb.ClassCount(), 2);
  EXPECT_EQ(verb.Classes(0), "Text");
  EXPECT_EQ(verb.Classes(1), "HTML");
}
