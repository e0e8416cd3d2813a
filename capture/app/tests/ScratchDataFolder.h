#pragma once
// A per-user data folder of the test's own (the registry is the test run's scratch one): the
// file utilities start afresh and the registry's "DataPath" names the folder while the object
// lives.

#include <string>

#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace maindmtest {

class TScratchDataFolder {
public:
  TScratchDataFolder() {
    DoneFileUtils();
    TRegistry reg;
    reg.OpenKey("\\" + GetAppRegistryKey(), true);
    reg.WriteString("DataPath", Dir.path() + "/");
  }
  ~TScratchDataFolder() {
    TRegistry reg;
    if (reg.OpenKey("\\" + GetAppRegistryKey(), false)) reg.DeleteValue("DataPath");
    DoneFileUtils();
  }
  TScratchDataFolder(const TScratchDataFolder&) = delete;
  TScratchDataFolder& operator=(const TScratchDataFolder&) = delete;

  std::string File(const std::string& Name) const { return Dir / Name; }

  ostest::TempDir Dir;
};

}  // namespace maindmtest
