#pragma once
// One export run of an Excel target against the program's own Excel stand-in, which saves real
// workbooks: the stand-in is registered for the run and withdrawn after it, and the workbooks
// the target asked to open are handed back (a readback test expects exactly one).

#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "platform/automation/comobj.h"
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

}  // namespace filetargets
