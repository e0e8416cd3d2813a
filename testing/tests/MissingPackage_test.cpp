// The rule for tests whose oracle or server comes from a Debian package: skipped where the
// package is missing, failed under CI; and every package a test names this way is one that
// debian-packages.txt installs.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "testing/support/missingpackage.h"
#include "testing/support/os_test_helpers.h"

namespace {

namespace fs = std::filesystem;

// A function of its own so that EXPECT_FATAL_FAILURE can run the macro, whose fatal failure under
// CI returns from here and not from the test.
void NeedTheToyPackage() { VELMORA_SKIP_WITHOUT_PACKAGE("toy-package", "a test of the rule itself"); }

// Reads the whole file as bytes; a file that cannot be opened gives an empty text, which the
// package list then reads as listing nothing.
std::string ReadAll(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Only "true" in any letter case and "1" count as CI; an empty value, "0", "false" and "yes" do
// not.
TEST(MissingPackage, CIIsTrueOrOne) {
  const struct {
    const char* Value;  // null: not set
    bool UnderCI;
  } cases[] = {{nullptr, false}, {"true", true}, {"TRUE", true}, {"1", true}, {"", false}, {"false", false},
               {"0", false},     {"yes", false}};
  for (const auto& c : cases) {
    ostest::ScopedEnv ci("CI", c.Value);
    EXPECT_EQ(testsupport::RunningUnderCI(), c.UnderCI) << (c.Value ? c.Value : "(not set)");
  }
}

TEST(MissingPackage, UnderCIAMissingPackageFailsAndNamesIt) {
  ostest::ScopedEnv ci("CI", "true");
  EXPECT_FATAL_FAILURE(NeedTheToyPackage(), "the Debian package toy-package is missing under CI");
}

TEST(MissingPackage, EveryPackageATestNeedsIsInThePackageList) {
  const fs::path root = VELMORA_SOURCE_DIR;
  std::set<std::string> listed;
  std::istringstream list(ReadAll(root / "debian-packages.txt"));
  for (std::string line; std::getline(list, line);) {
    // Trims blanks at both ends and a trailing CR, so indented or CRLF lines still match; an
    // all-blank line ends up empty and is skipped with the '#' comments.
    line.erase(0, line.find_first_not_of(" \t"));
    line.erase(line.find_last_not_of(" \t\r") + 1);
    if (!line.empty() && line[0] != '#') listed.insert(line);
  }
  // Captures the first string argument of each use, allowing white space after the parenthesis.
  const std::regex named(R"re(VELMORA_SKIP_WITHOUT_PACKAGE\(\s*"([^"]+)")re");
  int uses = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.rfind("build", 0) == 0 || name[0] == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || (it->path().extension() != ".cpp" && it->path().extension() != ".h")) continue;
    const std::string text = ReadAll(it->path());
    for (std::sregex_iterator m(text.begin(), text.end(), named), end; m != end; ++m) {
      const std::string package = (*m)[1];
      // The toy package exists only for the test above and stands in this file's own text, so it
      // is not counted.
      if (package == "toy-package") continue;
      ++uses;
      EXPECT_TRUE(listed.count(package)) << package << " (" << it->path().string() << ") is not in debian-packages.txt";
    }
  }
  // Guards the scan itself: if the pattern or the walk found nothing, every check above would pass
  // with zero uses.
  EXPECT_GT(uses, 20);
}
