#pragma once
// A log writer that keeps its lines in memory, without the time stamp, for tests that check
// what a target logged.
#include <mutex>
#include <string>
#include <vector>

#include "components/base/process/kvrLogWriter.h"

namespace testsupport {

class TRecordingLog : public TLogWriter {
public:
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> g(FLinesLock);
    return FLines;
  }

protected:
  std::string GetLinePrefix() override { return {}; }
  void WriteLine(const std::string& Line) override {
    std::lock_guard<std::mutex> g(FLinesLock);
    FLines.push_back(Line);
  }

private:
  mutable std::mutex FLinesLock;
  std::vector<std::string> FLines;
};

}  // namespace testsupport
