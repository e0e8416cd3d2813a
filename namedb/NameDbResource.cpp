#include "namedb/NameDbResource.h"

// The image is linked in by NameDbImage.S, between these two symbols.
extern "C" const unsigned char pellix_namedb_start[];
extern "C" const unsigned char pellix_namedb_end[];

TNameDbResourceResult FindNameDbResource(TNameDbResource& Resource) {
  const size_t size = static_cast<size_t>(pellix_namedb_end - pellix_namedb_start);
  if (size == 0) return TNameDbResourceResult::Empty;
  Resource.Data = pellix_namedb_start;
  Resource.Size = size;
  return TNameDbResourceResult::Found;
}

// The image is part of the library's mapping; there is nothing to give back.
void FreeNameDbResource(TNameDbResource& Resource) { Resource = {}; }
