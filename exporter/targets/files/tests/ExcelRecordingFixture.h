#pragma once
// Tests of the Excel targets against the recording fake of Excel: for each test
// "Excel.Application" is a recorder's root, with ScreenUpdating on, and the calls it took are
// read back as one log.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/automation/comobj.h"
#include "testing/support/recordingdispatch.h"

namespace filetargets {

class TExcelRecordingTest : public ::testing::Test {
protected:
  void SetUp() override {
    Recorder->Preset("ScreenUpdating", true);
    auto recorder = Recorder;
    RegisterOleClass("Excel.Application", [recorder] { return recording::NewRecordingRoot(recorder); });
  }
  void TearDown() override { UnregisterOleClass("Excel.Application"); }
  // The log with the sheet's path shortened to "Sheet".
  std::string Log() const {
    std::string out;
    for (std::string line : Recorder->Log()) {
      for (size_t at; (at = line.find("Workbooks.Add.Worksheets(1)")) != std::string::npos;)
        line.replace(at, 27, "Sheet");
      out += line + "\n";
    }
    return out;
  }
  std::shared_ptr<recording::TRecorder> Recorder = std::make_shared<recording::TRecorder>();
};

}  // namespace filetargets
