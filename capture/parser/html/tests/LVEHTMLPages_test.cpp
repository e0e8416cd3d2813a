// Saved pages: every html/tests/data/NAME.html is converted as a capture of that page and must
// give NAME.expected byte for byte. NAME.source, when there is one, holds the page's address.
// VELMORA_REGENERATE=1 rewrites the .expected files; read the difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "capture/parser/html/LVEHTMLConverter.h"
#include "components/base/text/kvrStrUtils.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HTMLPages, ConvertToTheirExpectedText) {
  const fs::path dir = "html/tests/data";
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".html") continue;
    ++count;
    fs::path expectedPath = entry.path();
    expectedPath.replace_extension(".expected");
    fs::path sourcePath = entry.path();
    sourcePath.replace_extension(".source");
    const std::string source = fs::exists(sourcePath) ? Trim(ReadBytes(sourcePath)) : std::string();
    const std::string text = ConvertHTMLForCapture(ReadBytes(entry.path()), source);
    if (std::getenv("VELMORA_REGENERATE")) {
      std::ofstream(expectedPath, std::ios::binary) << text;
      continue;
    }
    ASSERT_TRUE(fs::exists(expectedPath)) << expectedPath;
    EXPECT_EQ(text, ReadBytes(expectedPath)) << entry.path();
  }
  EXPECT_GE(count, 4);
}

}  // namespace
