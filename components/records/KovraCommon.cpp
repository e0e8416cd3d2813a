/*
 * Finds the shared folder of common files by reading machine-wide registry values. The vendor's
 * own "Common" value comes first; otherwise the Windows common files folder plus the vendor's
 * subfolder is used, and the result is empty unless the folder exists. InitKovraCommon adds that
 * folder to the search path once per process, and GetInstalledExporterVersion reads the version of
 * the exporter program kept in its "Exporter" subfolder.
 */
#include "components/records/KovraCommon.h"

#include "components/records/VersionInfo.h"
#include "components/base/process/kvrSysUtils.h"
#include "platform/exception.h"
#include "platform/fileutils.h"
#include "platform/registry.h"

namespace {

const char* const kVendorKey = "Software\\Velmora Technologies";
const char* const kWindowsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
// The exporter's program file (XELT.exe on Windows).
const char* const kExporterFile = "xelt";

std::string ReadMachineValue(const char* key, const char* name) {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(key)) return {};
  return reg.ReadString(name);
}

}  // namespace

std::string GetCommonFilesDir() {
  std::string result;
  try {
    result = ReadMachineValue(kVendorKey, "Common");
    // The fallback is also taken when the configured folder is missing on disk.
    if (result.empty() || !fileutils::DirectoryExists(result)) {
      result = ReadMachineValue(kWindowsKey, "CommonFilesDir");
      if (!result.empty()) result = fileutils::IncludeTrailingPathDelimiter(result) + "Velmora Technologies";
    }
    if (!fileutils::DirectoryExists(result)) result.clear();
  } catch (const Exception&) {
    // Whatever was reached so far; a non-empty text here names a folder that existed.
    if (!fileutils::DirectoryExists(result)) result.clear();
  }
  return result;
}

bool HasCommonDirSetting(std::string& Value) {
  try {
    // Only the setting is read here, and it counts even if its folder does not exist.
    Value = ReadMachineValue(kVendorKey, "Common");
  } catch (const Exception&) {
    Value.clear();
  }
  return !Value.empty();
}

void AddCommonDirToPath() {
  std::string dir = GetCommonFilesDir();
  if (!dir.empty()) PrependToPath(dir);
}

bool GetInstalledExporterVersion(std::int32_t& Major, std::int32_t& Minor, std::int32_t& Release,
                                 std::int32_t& Build) {
  Major = Minor = Release = Build = 0;
  try {
    std::string dir = fileutils::IncludeTrailingPathDelimiter(GetCommonFilesDir()) + "Exporter";
    if (!fileutils::DirectoryExists(dir)) return false;
    std::string file = fileutils::IncludeTrailingPathDelimiter(dir) + kExporterFile;
    std::uint16_t major = 0, minor = 0, release = 0, build = 0;
    // The 16-bit parts are widened to the outputs; on any failure all four stay zero.
    if (!GetFileVersionParts(file, major, minor, release, build)) return false;
    Major = major;
    Minor = minor;
    Release = release;
    Build = build;
    return true;
  } catch (const Exception&) {
    Major = Minor = Release = Build = 0;
    return false;
  }
}

void InitKovraCommon() {
  // The static flag keeps repeated calls from adding the folder to the path twice.
  static bool done = false;
  if (done) return;
  done = true;
  AddCommonDirToPath();
}
