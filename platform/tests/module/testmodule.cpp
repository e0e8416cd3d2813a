// A small library for the loader tests: two exports, and an export that finds a resource in
// its own image the way the name library finds its database.
#include <cstddef>

#include "platform/dynlib.h"

extern "C" int velmora_test_add(int a, int b) { return a + b; }

extern "C" const void* velmora_test_own_resource(const char* name, const char* type, std::size_t* size) {
  dynlib::ModuleHandle self = dynlib::ModuleOfAddress(reinterpret_cast<const void*>(&velmora_test_add));
  if (!self) return nullptr;
  dynlib::ResourceHandle found = dynlib::FindResource(self, name, type);
  *size = dynlib::SizeofResource(self, found);
  const void* data = dynlib::LockResource(dynlib::LoadResource(self, found));
  // The caller holds its own load of this library, so the pointer stays valid after this.
  dynlib::FreeLibrary(self);
  return data;
}
