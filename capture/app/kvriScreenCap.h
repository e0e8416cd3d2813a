#pragma once
// The main window's screen shot, through the screen-capture library "kvriScreenCap.dll". The
// library loads as the name library does (zanNameTableLookup): from the program's own folders
// only when its SHA-256 is trusted, otherwise by bare name from the system's library search
// path; a refused library counts as a missing one.

#include <cstdint>
#include <string>

// Loads the library, calls its InternalScreenCapture(window, file name) when it has one (an
// empty name lets the library choose the file) and frees the library again. True when the
// export was called; false when the library or the export is missing.
bool CallInternalScreenCapture(std::uint32_t Window, const std::string& FileName);
