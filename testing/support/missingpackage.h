#pragma once
// A test whose oracle or server comes from a Debian package (a Python module, PostgreSQL, ...)
// that the machine lacks. On a developer's machine the test is skipped; under CI (the variable
// CI set to "true" or "1", as .ci/run sets it) every package of debian-packages.txt is
// installed, so a missing one is a failure that names the package instead of a skip that
// passes unseen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport {

inline bool RunningUnderCI() {
  const char* ci = std::getenv("CI");
  if (ci == nullptr) return false;
  std::string value(ci);
  for (char& c : value) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return value == "true" || value == "1";
}

}  // namespace testsupport

// Ends the current test (its body or a void helper it calls): a failure under CI, else a skip.
// Package is the Debian package's name as debian-packages.txt lists it.
#define VELMORA_SKIP_WITHOUT_PACKAGE(Package, Why)                                                      \
  do {                                                                                                \
    if (::testsupport::RunningUnderCI()) {                                                            \
      FAIL() << "the Debian package " << (Package) << " is missing under CI: " << (Why);              \
    } else {                                                                                          \
      GTEST_SKIP() << (Package) << " is not installed: " << (Why);                                    \
    }                                                                                                 \
  } while (false)
