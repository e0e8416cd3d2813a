// Feeds random CSV or tab text through the table parser as a capture hands it over (blank rows
// and columns removed), with the engine's extractor settings and names from the real name
// library: nothing outside a cell is read (the sanitizers watch that), a parse never makes more
// contacts than the table had data rows, and every phone it keeps has a text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/extractor/fuzz/ScratchNameLibraryEnv.h"
#include "capture/parser/table/zanStringTable.h"
#include "capture/parser/table/zanTableContactParser.h"
#include "components/base/process/kvrStartup.h"
#include "platform/mainthread.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFoundation();
  mainthread::InitMainThread();
  UseScratchNameLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  static TCaptureEngine engine;  // its shared extractor, set up as captures use it
  auto table = data[0] & 1 ? LoadTabbedTextTable(text) : LoadCsvTextTable(text);
  table->DeleteEmptyRows();
  table->DeleteEmptyColumns();
  const int rows = table->GetRowCount();
  TzanTableContactParser parser;
  parser.SetixoParser(engine.SharedParser());
  parser.CallProcessMessages = false;
  parser.ReportEnabled = data[0] & 2;
  parser.SetTable(*table);
  parser.Parse();
  Require(parser.Contacts().Count() <= rows);
  for (int i = 0; i < parser.Contacts().Count(); ++i) {
    const TzanContact* c = parser.Contacts().GetItem(i);
    Require(c != nullptr);
    for (int k = 0; k < c->PhoneCount(); ++k) Require(!c->GetPhoneText(k).empty());
  }
  // A second parse works on what the first left and must not fail either.
  parser.Parse();
  return 0;
}
