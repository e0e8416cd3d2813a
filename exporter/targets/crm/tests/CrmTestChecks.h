#pragma once
// Checks the CRM targets' tests share: what a call raised, a name of its own per call, and a
// case's result against the golden file beside it.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/exception.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/raised.h"

namespace crmtest {

// The class name and message of the Exception a call raised; "" when it raised none.
using testsupport::Raised;

// Stem and a number no earlier call gave, so that no two tests share a file, a data source or
// a cached connection.
inline std::string Unique(const std::string& Stem) {
  static std::atomic<int> n{0};
  return Stem + std::to_string(++n);
}

// Result against the ".expected" file beside the case file; with Regenerate the file is
// written instead.
inline void ExpectCaseResult(const std::filesystem::path& Case, const std::string& Result, bool Regenerate) {
  std::filesystem::path expected = Case;
  expected.replace_extension(".expected");
  if (Regenerate)
    std::ofstream(expected, std::ios::binary) << Result;
  else
    EXPECT_EQ(Result, ostest::ReadFile(expected));
}

}  // namespace crmtest
