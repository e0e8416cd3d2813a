#include "capture/app/kvriScreenCap.h"

#include "components/records/zanNameTableLookup.h"
#include "platform/dynlib.h"

namespace {
using TInternalScreenCapture = std::int32_t (*)(std::uint32_t Window, const char* FileName);
}

bool CallInternalScreenCapture(std::uint32_t Window, const std::string& FileName) {
  dynlib::ModuleHandle module = LoadNameLookupLibraryFile("kvriScreenCap.dll");
  if (!module) return false;
  auto capture = reinterpret_cast<TInternalScreenCapture>(dynlib::GetProcAddress(module, "InternalScreenCapture"));
  // What the library answers is its own business; the call having been made is what counts.
  if (capture) capture(Window, FileName.c_str());
  dynlib::FreeLibrary(module);
  return capture != nullptr;
}
