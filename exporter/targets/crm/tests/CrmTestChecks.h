#pragma once
// Checks the CRM targets' tests share: what a call raised, and a case's result against the
// golden file beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/exception.h"
#include "testing/support/os_test_helpers.h"

namespace crmtest {

// The class name and message of the Exception Call raised; "" when it raised none.
template <class F>
std::string Raised(F&& Call) {
  try {
    Call();
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + ": " + e.Message;
  }
  return "";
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
