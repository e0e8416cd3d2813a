// Reads arbitrary text as an export-state XML document. Whatever the text holds, the reader
// either fails with its connector error and leaves the list as it was, or appends the
// document's contacts and names a source.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTXMLReader.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  TInterfaceRef<XELT::IContactList> list(new XELT::TContactList());
  list->AddCompany();
  TXELTXMLReader reader;
  reader.ContactList = list;
  try {
    reader.ReadText(input);
    Require(list->Get_Count() >= 1);
  } catch (const ETovaConnector&) {
    Require(list->Get_Count() == 1);
  }
  return 0;
}
