/*
 * Loads the Bullhorn CSV batch size from the privileges file into one process-wide atomic, which
 * GetBullhornCSVBatchSize reads.
 */
#include "exporter/core/InternalPrivs.h"

#include <atomic>

#include "components/records/KovraCommon.h"
#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/fileutils.h"

namespace {
std::atomic<int> BullhornCSVBatchSize{0};
}

void LoadInternalPrivilegesFrom(const std::string& Folder) {
  // The reset comes first, so a reload that finds no folder, no file or an error leaves 0 rather
  // than an older value.
  BullhornCSVBatchSize = 0;
  try {
    if (Folder.empty()) return;
    std::string path = Folder;
    if (path.back() != '/') path += '/';
    path += "xelt_privs.ini";
    if (!fileutils::FileExists(path)) return;
    TkvrMemIniFile ini;
    ini.LoadFromFile(path);
    const std::string text = ini.ReadString("bullhorncsv", "batch_split", "0");
    BullhornCSVBatchSize = StrToIntDef(text, 0);
  } catch (...) {
    BullhornCSVBatchSize = 0;
  }
}

void LoadInternalPrivileges() {
  try {
    LoadInternalPrivilegesFrom(GetCommonFilesDir());
  } catch (...) {
  }
}

int GetBullhornCSVBatchSize() { return BullhornCSVBatchSize; }
