/*
 * Implements the three contact inputs. The contact-list input counts and prepares its contacts in
 * Prepare, then leaves the filling to FillContactTreeFromContactList. The single QNXML input
 * parses its text and loads the <Contacts> element in Fill. The accumulator merges each piece it
 * is handed into one owned <Contacts> element, which Fill loads. Both QNXML paths check the
 * per-text bound before parsing, so a text that is too large raises EAPI before any parsing.
 */
#include "exporter/core/XELTInputDelivery.h"

#include "components/base/text/kvrStrUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/CLS_Contact2.h"
#include "exporter/core/QNXML_TovaContact.h"
#include "exporter/core/XELTContactIntake.h"

using namespace XELT;

namespace {

void CheckTextSize(std::string_view text) {
  // The size is widened to int64_t to compare with the bound; a text of exactly kMaxQNXMLTextSize
  // bytes passes.
  if (static_cast<int64_t>(text.size()) > kMaxQNXMLTextSize)
    throw EAPI("QNXML text too large: " + std::to_string(text.size()) + " bytes, at most " +
               std::to_string(kMaxQNXMLTextSize));
}

// The root when it is <Contacts> (any case), else its first child of that name, else null.
TElement* FindContactsElement(TElement& root) {
  if (SameText(root.Name, "Contacts")) return &root;
  return root.FindFirst("Contacts", xfIgnoreCase);
}

}  // namespace

TInputDelivery::~TInputDelivery() = default;

void TInputDelivery::Prepare() {}

void TXELTContactListInputDelivery::Prepare() {
  // The count starts at the top-level contacts, null ones included, and each person list read
  // below adds to it. For example, 3 contacts holding 2, 0 and 1 people give 3 + 2 + 0 + 1 = 6.
  RecordCount = ContactList->Get_Count();
  for (int32_t i = 0; i < ContactList->Get_Count(); ++i) {
    TInterfaceRef<IContact> contact = ContactList->Item(i);
    if (!contact) continue;
    MoveExtendedCustomFields(contact.Get());
    // The server's own contact makes its lists on their first read; one never read is empty.
    const TContact2* own = TContact2::ServersOwn(contact.Get());
    // Reading Get_ContactList on such a contact would create its list only to find it empty, so it
    // is skipped and adds nothing to RecordCount.
    TInterfaceRef<IContactList> people = own && !own->HasContactList() ? nullptr : contact->Get_ContactList();
    if (!people) continue;
    int32_t count = people->Get_Count();
    RecordCount += count;
    for (int32_t j = 0; j < count; ++j)
      if (TInterfaceRef<IContact> person = people->Item(j)) MoveExtendedCustomFields(person.Get());
  }
}

void TXELTContactListInputDelivery::Fill(TTovaContactTree& Tree) {
  FillContactTreeFromContactList(ContactList.Get(), Tree);
}

void TQNXMLInputDelivery::Fill(TTovaContactTree& Tree) {
  CheckTextSize(QNXML);
  std::unique_ptr<TElement> root = ParseXMLString(QNXML, xoKeepContent);
  // A root that neither is nor holds <Contacts> loads nothing, and RecordCount takes the untouched
  // tree's count.
  if (TElement* contacts = FindContactsElement(*root)) LoadQNXMLContacts(*contacts, Tree);
  RecordCount = Tree.Count();
}

TQNXMLAccumulator::TQNXMLAccumulator() : FContacts(std::make_unique<TElement>("Contacts")) {}

TQNXMLAccumulator::~TQNXMLAccumulator() = default;

void TQNXMLAccumulator::AddQNXML(std::string_view Text) {
  CheckTextSize(Text);
  // The running total is checked before parsing and grows only at the end, so a rejected or
  // malformed piece leaves it as it was. For example, with 200 MiB kept, a 60 MiB piece passes the
  // per-text bound but 260 MiB exceeds the 256 MiB total.
  if (FAccumulatedSize + static_cast<int64_t>(Text.size()) > kMaxQNXMLAccumulatedSize)
    throw EAPI("QNXML input too large: more than " + std::to_string(kMaxQNXMLAccumulatedSize) +
               " bytes in all");
  std::unique_ptr<TElement> root = ParseXMLString(Text, xoKeepContent);
  if (SameText(root->Name, "Contact")) {
    FContacts->AppendChild(std::move(root));
  } else {
    TElement* contacts = FindContactsElement(*root);
    if (!contacts) throw EAPI("Invalid QNXML.  <Contacts> element not found");
    while (contacts->ChildCount() > 0) FContacts->AppendChild(contacts->ExtractChild(0));
  }
  FAccumulatedSize += static_cast<int64_t>(Text.size());
}

void TQNXMLAccumulator::Fill(TTovaContactTree& Tree) {
  // The kept element is only read, so a second Fill loads the same contacts again.
  LoadQNXMLContacts(*FContacts, Tree);
  RecordCount = Tree.Count();
}
