// Fuzzes the opening of ".dbf" tables of other products: the header checks, shapelib's reading
// and, for a table that opens, one appended record. The input is a table file whose first byte
// and index flag are set so that most inputs get past the kind checks.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/localdb/localdb.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/velmora-dbf-fuzz-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    return std::string(name);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() > 0) bytes[0] = 0x03;
  if (bytes.size() > 28) bytes[28] = static_cast<char>(bytes[28] & ~1);
  const std::string file = Folder() + "/t.dbf";
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  localdb::TAdsTable t;
  t.DatabaseName = Folder();
  t.TableName = "t.dbf";
  t.TableType = localdb::ttAdsCDX;
  try {
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
      for (const localdb::TAdsFieldDef& f : t.FieldDefs()) (void)t.FieldByName(f.Name).AsString();
    t.Insert();
    for (const localdb::TAdsFieldDef& f : t.FieldDefs()) t.FieldByName(f.Name).SetAsString("12");
    t.Post();
  } catch (const Exception&) {
  }
  return 0;
}
