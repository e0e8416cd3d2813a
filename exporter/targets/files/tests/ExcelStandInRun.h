#pragma once
// One export run of an Excel target against the program's own Excel stand-in, which saves real
// workbooks: the stand-in is registered for the run and withdrawn after it, and the workbooks
// the target asked to open are handed back (a readback test expects exactly one).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "platform/automation/comobj.h"
#include "testing/support/os_test_helpers.h"
#include "tovaconn/ExcelApplication.h"

namespace filetargets {

// The exporter, a new Target, is gone before the stand-in is withdrawn.
template <class Target>
std::vector<std::string> RunWithExcelStandIn(TConnectorConfiguration* Config, std::string_view Sketch) {
  std::vector<std::string> opened;
  SetExcelWorkbookOpener([&opened](const std::string& Path) { opened.push_back(Path); });
  RegisterExcelStandIn();
  {
    Target exporter;
    RunExport(exporter, Config, Sketch);
  }
  UnregisterOleClass("Excel.Application");
  SetExcelWorkbookOpener({});
  return opened;
}

// The private runtime folder of a run against the stand-in: XDG_RUNTIME_DIR while it lives.
struct TStandInRuntime {
  ostest::TempDir Dir;
  ostest::ScopedEnv Env{"XDG_RUNTIME_DIR", Dir.path()};
};

// The cells of the one workbook a run against the stand-in left, as the reader Script prints
// them (it needs openpyxl); none when Python or openpyxl is missing. A run that left no
// workbook or more than one, or a reader that fails, fails the test.
template <class Target>
std::optional<std::string> StandInWorkbookCells(TConnectorConfiguration* Config, std::string_view Sketch,
                                                const std::string& Script) {
  const std::vector<std::string> opened = RunWithExcelStandIn<Target>(Config, Sketch);
  if (opened.size() != 1u) {
    ADD_FAILURE() << opened.size() << " workbooks: " << LastExcelStandInResult().Error;
    return std::string();
  }
  const TPythonResult r = RunPython(Script, {opened[0]}, "openpyxl");
  if (!r.Available) return std::nullopt;
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  return r.Output;
}

}  // namespace filetargets
