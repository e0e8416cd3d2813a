#include "platform/dynlib.h"

#include "platform/ansicase.h"
#include "platform/fileutils.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace dynlib {

// Layout of an entry of an image's resource table, as velmora_add_resource writes it.
struct ResourceEntry {
  const char* name;
  const char* type;
  const unsigned char* begin;
  const unsigned char* end;
};

namespace {

struct ResourceTable {
  unsigned magic;
  unsigned version;
  const ResourceEntry* begin;
  const ResourceEntry* end;
};

constexpr unsigned kTableMagic = 0x53455256u;
constexpr const char* kTableSymbol = "velmora_resource_table";

// The Windows file names of the system's libraries and the Linux files that stand in for them.
struct NameMapping {
  const char* windowsName;  // lower case
  const char* linuxName;
};
constexpr NameMapping kLibraryNames[] = {
    {"pellix32.dll", "libpellix32.so"},
    {"pellix.dll", "libpellix.so"},
    {"dornap32.dll", "libdornap32.so"},
    {"dravik.dll", "libdravik.so"},
    {"kvrkeyhook32.dll", "libkvrkeyhook32.so"},
    {"kvriscreencap.dll", "libkvriscreencap.so"},
};

thread_local std::string lastError;

void NoteDlError(const char* fallback) {
  const char* why = dlerror();
  lastError = why ? why : fallback;
}

}  // namespace

std::string LinuxLibraryName(const std::string& fileName) {
  std::size_t slash = fileName.rfind('/');
  std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string folder = fileName.substr(0, start);
  std::string lower = AsciiLowerCase(fileName.substr(start));
  for (const auto& m : kLibraryNames)
    if (lower == m.windowsName) return folder + m.linuxName;
  constexpr std::size_t kExtLen = 4;  // ".dll"
  if (lower.size() > kExtLen && lower.compare(lower.size() - kExtLen, kExtLen, ".dll") == 0)
    return folder + "lib" + lower.substr(0, lower.size() - kExtLen) + ".so";
  return fileName;
}

ModuleHandle LoadLibrary(const std::string& fileName) {
  if (fileName.empty()) {
    lastError = "No library name given";
    return nullptr;
  }
  std::string name = LinuxLibraryName(fileName);
  dlerror();
  // A name with a folder is program text like every file name (platform/fileutils).
  void* handle = dlopen(fileutils::ToSystemName(name).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) NoteDlError("The library could not be loaded");
  return handle;
}

void* GetProcAddress(ModuleHandle module, const char* name) {
  // dlsym with a null handle would search the whole process (RTLD_DEFAULT).
  if (!module || !name) {
    lastError = "No module or no export name given";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(module, name);
  if (!address) NoteDlError("The export was not found");
  return address;
}

bool FreeLibrary(ModuleHandle module) {
  if (!module) {
    lastError = "No module given";
    return false;
  }
  dlerror();
  if (dlclose(module) != 0) {
    NoteDlError("The library could not be released");
    return false;
  }
  return true;
}

ModuleHandle ModuleOfAddress(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) {
    lastError = "The address lies in no loaded module";
    return nullptr;
  }
  dlerror();
  // The program itself has an empty name in the link map; dlopen(nullptr) is its handle.
  const char* path = map->l_name && map->l_name[0] ? map->l_name : nullptr;
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (!handle) NoteDlError("The module could not be opened");
  return handle;
}

std::string LastErrorText() { return lastError; }

ResourceHandle FindResource(ModuleHandle module, const std::string& name, const std::string& type) {
  if (!module) return nullptr;
  dlerror();
  const auto* table = static_cast<const ResourceTable*>(dlsym(module, kTableSymbol));
  if (!table) return nullptr;
  // dlsym also searches the module's dependencies; only the module's own table counts.
  link_map* moduleMap = nullptr;
  link_map* tableMap = nullptr;
  Dl_info info{};
  if (dlinfo(module, RTLD_DI_LINKMAP, &moduleMap) != 0 ||
      !dladdr1(table, &info, reinterpret_cast<void**>(&tableMap), RTLD_DL_LINKMAP) || tableMap != moduleMap)
    return nullptr;
  if (table->magic != kTableMagic || table->version != 1 || !table->begin || table->end < table->begin)
    return nullptr;
  for (const ResourceEntry* e = table->begin; e != table->end; ++e)
    if (AsciiSameText(e->name, name) && AsciiSameText(e->type, type)) return e;
  return nullptr;
}

std::size_t SizeofResource(ModuleHandle, ResourceHandle resource) {
  return resource ? static_cast<std::size_t>(resource->end - resource->begin) : 0;
}

ResourceHandle LoadResource(ModuleHandle, ResourceHandle resource) { return resource; }

const void* LockResource(ResourceHandle loaded) { return loaded ? loaded->begin : nullptr; }

void FreeResource(ResourceHandle) {}

}  // namespace dynlib
