#pragma once
// Where the library finds its database: the resource "NAMEDB" of type "NAMETREE" linked into
// the library's own image.

#include <cstddef>

struct TNameDbResource {
  const void* Data = nullptr;
  size_t Size = 0;
};

enum class TNameDbResourceResult { Found, NotFound, Empty };

TNameDbResourceResult FindNameDbResource(TNameDbResource& Resource);
void FreeNameDbResource(TNameDbResource& Resource);
