// Feeds the QNXML accumulator arbitrary pieces (the input split at 0x00 bytes) as a client of
// the export buffer would, then reads what it kept into a contact tree and writes the tree as
// QNXML again. Whatever the pieces hold: a refused piece leaves the kept contacts as they were,
// every record comes from one kept <Contact>, and the written document parses again into as
// many records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/QNXML_TovaContact.h"
#include "exporter/core/XELTInputDelivery.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

int ContactChildren(const TElement& contacts) {
  int n = 0;
  for (int i = 0; i < contacts.ChildCount(); ++i)
    n += SameText(contacts.GetChild(i)->Name, "Contact") ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  TQNXMLAccumulator accumulator;
  while (true) {
    size_t cut = input.find('\0');
    std::string_view piece = input.substr(0, cut);
    int before = accumulator.Contacts().ChildCount();
    try {
      accumulator.AddQNXML(piece);
    } catch (const EXML&) {
      Require(accumulator.Contacts().ChildCount() == before);
    } catch (const EAPI&) {
      Require(accumulator.Contacts().ChildCount() == before);
    }
    if (cut == std::string_view::npos) break;
    input.remove_prefix(cut + 1);
  }

  TTovaContactTree tree;
  accumulator.Fill(tree);
  Require(accumulator.RecordCount == tree.Count());
  Require(tree.Count() == ContactChildren(accumulator.Contacts()));

  NumberQNXMLHandles(tree);
  TElement out("Contacts");
  std::vector<TTovaContact*> ordered;
  tree.GetOrderedList(ordered);
  Require(static_cast<int>(ordered.size()) == tree.Count());
  TQNXMLRenderOptions options;
  for (TTovaContact* record : ordered) out.AppendChild(RenderTovaContactQNXML(*record, options));
  TQNXMLInputDelivery again;
  again.QNXML = out.GetXML(false);
  TTovaContactTree back;
  again.Fill(back);
  Require(back.Count() == tree.Count());
  return 0;
}
