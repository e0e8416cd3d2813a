#pragma once
// Loading shared libraries at run time and reading the resources linked into their images,
// in place of LoadLibrary, GetProcAddress, FreeLibrary and the module resource functions.
//
// The system names its libraries by their Windows file names ("Pellix32.dll"); LoadLibrary
// turns such a name into the Linux one ("libpellix32.so") through LinuxLibraryName. A bare
// name goes through the dynamic linker's search path; a name with a folder is loaded from
// that folder.
//
// Resources are blobs that velmora_add_resource (cmake/Velmora.cmake) links into an image with
// their name and type. FindResource looks them up in the image of a loaded module; the
// pointer LockResource returns points into the mapped image, valid while the module stays
// loaded, and is never a copy.

#include <cstddef>
#include <string>

namespace dynlib {

// A loaded module; nullptr is "none".
using ModuleHandle = void*;

// One resource in an image (its entry of the image's resource table).
struct ResourceEntry;
using ResourceHandle = const ResourceEntry*;

// The Linux file name of a library the system names by its Windows file name: the names of
// the table in dynlib.cpp first, then any other "Name.dll" as "libname.so". The folder part,
// if any, is kept; names that are no Windows library names are returned unchanged.
std::string LinuxLibraryName(const std::string& fileName);

// Loads a library by path or bare name (after LinuxLibraryName). nullptr on failure, with
// the reason in LastErrorText. Each successful load must be matched by FreeLibrary.
ModuleHandle LoadLibrary(const std::string& fileName);
// The address of an export, or nullptr when the module has none of that name.
void* GetProcAddress(ModuleHandle module, const char* name);
// Releases one load of the module; false when the handle is none or the release failed.
bool FreeLibrary(ModuleHandle module);
// The module whose image holds an address (a library asks for its own handle with the
// address of one of its functions). The handle counts as a load: release it with FreeLibrary.
ModuleHandle ModuleOfAddress(const void* address);
// Why the last LoadLibrary, GetProcAddress or FreeLibrary of this thread failed.
std::string LastErrorText();

// The resource of that name and type in the module's image (both compared without regard to
// the case of ASCII letters), or nullptr.
ResourceHandle FindResource(ModuleHandle module, const std::string& name, const std::string& type);
// Its size in bytes; 0 for nullptr.
std::size_t SizeofResource(ModuleHandle module, ResourceHandle resource);
// A resource is mapped with its image, so loading it only hands the entry back.
ResourceHandle LoadResource(ModuleHandle module, ResourceHandle resource);
// The first byte of the resource in the image, or nullptr.
const void* LockResource(ResourceHandle loaded);
// Nothing to release: the bytes belong to the image. Kept so callers pair their calls.
void FreeResource(ResourceHandle loaded);

}  // namespace dynlib
