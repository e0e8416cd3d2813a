#pragma once
// The maker's common folder, which holds the shared components (the name library, the
// exporter), the version of the installed exporter, and the PATH set-up that lets shared
// libraries in the common folder load by file name alone.

#include <cstdint>
#include <string>

// The common folder: HKLM "Software\Velmora Technologies" value "Common" when it names an
// existing folder, else the system's "CommonFilesDir" + "/Velmora Technologies" when that
// exists, else empty. Read afresh on every call; never raises.
std::string GetCommonFilesDir();
// True when the "Common" value is present and not empty, whether or not the folder exists.
bool HasCommonDirSetting(std::string& Value);
// Puts a non-empty common folder in front of PATH.
void AddCommonDirToPath();
// The version of the exporter installed in the common folder's "Exporter" folder; false, with
// four zeros, when it is missing or unreadable.
bool GetInstalledExporterVersion(std::int32_t& Major, std::int32_t& Minor, std::int32_t& Release,
                                 std::int32_t& Build);

// Start-up step of both programs: AddCommonDirToPath, once.
void InitKovraCommon();
