// The privileges file: the Bullhorn CSV batch size and what a bad or missing file leaves.
#include "exporter/core/InternalPrivs.h"

#include <gtest/gtest.h>

#include "testing/support/os_test_helpers.h"

namespace {

TEST(InternalPrivs, BatchSplitFromThePrivilegesFile) {
  ostest::TempDir dir;
  struct Row {
    const char* contents;
    int size;
  };
  // The file is rewritten and reloaded for each row. The size falls back to 0 when the value is
  // not a number, is empty, or sits outside the bullhorncsv section, and CRLF line ends are read.
  const Row rows[] = {
      {"[bullhorncsv]\r\nbatch_split=250\r\n", 250},
      {"[bullhorncsv]\nbatch_split=ten\n", 0},
      {"[bullhorncsv]\nbatch_split=\n", 0},
      {"[other]\nbatch_split=5\n", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.contents);
    ostest::WriteFile(dir.path() + "/xelt_privs.ini", row.contents);
    LoadInternalPrivilegesFrom(dir.path());
    EXPECT_EQ(GetBullhornCSVBatchSize(), row.size);
  }
  // A missing directory and an empty path both leave the size at 0.
  LoadInternalPrivilegesFrom(dir.path() + "/missing");
  EXPECT_EQ(GetBullhornCSVBatchSize(), 0);
  LoadInternalPrivilegesFrom("");
  EXPECT_EQ(GetBullhornCSVBatchSize(), 0);
}

}  // namespace
