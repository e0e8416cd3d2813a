// Feeds random export-map texts to the map reader and checks what it promises whatever the
// input: it never fails on content, every column has at least one field with a known code and
// a width of 0 or more, and a copy of the map describes the same columns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exporter/targets/files/OutputMap.h"
#include "testing/fuzz/FuzzRequire.h"

using fuzzsupport::Require;

// The character classes the reader compares through are set up at start-up, as the program does
// (the shared foundation start-up this target links).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  TOutputMap map;
  map.LoadFromText(text);
  TOutputMap copy;
  copy.Assign(&map);
  Require(copy.Columns->GetCount() == map.Columns->GetCount());
  for (int32_t i = 0; i < map.Columns->GetCount(); ++i) {
    const TOutputMapColumn* c = map.Columns->GetItem(i);
    Require(c->FieldCount >= 1 && c->Width >= 0);
    for (int32_t f = 0; f < c->FieldCount; ++f) Require(c->GetField(f) >= 0 && c->GetField(f) <= OutputMapFieldCount);
    Require(copy.Columns->GetItem(i)->Caption == c->Caption);
  }
  int pos = 1;
  while (pos <= static_cast<int>(text.size())) {
    const int before = pos;
    const int code = MatchOutputFieldName(text, pos);
    Require(pos > before && code >= 0 && code <= OutputMapFieldCount);
  }
  return 0;
}
