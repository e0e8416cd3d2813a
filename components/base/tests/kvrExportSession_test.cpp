#include "components/base/process/kvrExportSession.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(ExportSession, IdleOnlyWhileNoSessionRuns) {
  EXPECT_TRUE(IsExportSessionIdle());
  BeginExportSession();
  EXPECT_FALSE(IsExportSessionIdle());
  BeginExportSession();
  EndExportSession();
  EXPECT_FALSE(IsExportSessionIdle());
  EndExportSession();
  EXPECT_TRUE(IsExportSessionIdle());
}

TEST(ExportSession, ConcurrentSessionsBalance) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 10000; ++i) {
        BeginExportSession();
        EndExportSession();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_TRUE(IsExportSessionIdle());
}

}  // namespace
