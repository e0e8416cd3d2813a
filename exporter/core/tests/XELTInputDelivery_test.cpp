/*
 * Tests the input deliveries, which fill a contact tree either from a contact-list object or from
 * QNXML text, and the accumulator that gathers QNXML pieces under one contacts element. Each
 * delivery is prepared, then filled, and RecordCount is checked against the tree. The helpers list
 * an element's children with their last names, build a minimal contact element, and turn a raised
 * error into "Class: message" text.
 */
#include "exporter/core/XELTInputDelivery.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/CLS_Contact2.h"
#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/CLS_NameValueList.h"
#include "testing/support/raised.h"

using namespace XELT;

namespace {

std::string ChildNames(const TElement& e) {
  std::string out;
  for (int i = 0; i < e.ChildCount(); ++i) {
    // The path is searched ignoring case. A child with no last name lists as "Name:".
    TElement* last = e.GetChild(i)->FindPath("Fields;LastName", xfIgnoreCase);
    out += (out.empty() ? "" : " ") + e.GetChild(i)->Name + ":" + (last ? last->Text : "");
  }
  return out;
}

// The optional name lets tests write the element in lower or upper case.
std::string Contact(const char* last, const char* name = "Contact") {
  return std::string("<") + name + "><Fields><LastName>" + last + "</LastName></Fields></" + name + ">";
}

// Raised gives "(nothing)" when f raises nothing; the loop in BoundsTheTextItKeepsInAll relies on
// that.
std::string Raised(const std::function<void()>& f) { return testsupport::Raised(f, ": ", "(nothing)"); }

// The count is 6: three top-level contacts (A, B and solo) plus A's three people. The people's own
// people are not counted.
TEST(ContactListDelivery, CountsTopLevelContactsAndTheirPeople) {
  TInterfaceRef<IContactList> list(new TContactList());
  TInterfaceRef<IContact> a = list->AddCompanyEx("A");
  for (int i = 0; i < 3; ++i) {
    TInterfaceRef<IContact> p = a->Get_ContactList()->AddPerson();
    p->Get_ContactList()->AddPerson();  // not counted
  }
  list->AddCompanyEx("B");
  TInterfaceRef<IContact> solo = list->AddPerson();
  // The key is set in lower case here, but it is read below as "Score" among the extended fields.
  Supports<IContact2>(solo.Get())->Get_CustomFields()->SetValue("score", "3");
  TInterfaceRef<IContact> child = a->Get_ContactList()->Item(1);
  Supports<IContact2>(child.Get())->Get_CustomFields()->SetValue("SearchSite", "x");

  TXELTContactListInputDelivery delivery;
  delivery.ContactList = list;
  delivery.Prepare();
  EXPECT_EQ(delivery.RecordCount, 6);
  // Preparing moved the extended custom fields of the top level and of the people.
  EXPECT_EQ(Supports<IContact2>(solo.Get())->Get_ExtendedFields()->GetValue("Score"), "3");
  EXPECT_EQ(Supports<IContact2>(child.Get())->Get_ExtendedFields()->GetValue("SearchSite"), "x");

  TTovaContactTree tree;
  delivery.Fill(tree);
  EXPECT_EQ(tree.Count(), 6);
  EXPECT_EQ(delivery.RecordCount, 6);
  // The sixth contact in the tree is solo, and its moved score reaches Extra.
  EXPECT_EQ(tree.GetContact(5)->Extra().Score, "3");
}

TEST(QNXMLDelivery, FindsTheContactsElementOrNothing) {
  struct Case {
    const char* what;
    std::string text;
    int records;
  };
  // The contacts element is found ignoring case, either as the root or as the first child of the
  // root with that name. Here that is CONTACTS, which holds one contact. No such element gives
  // zero records and no error.
  const Case cases[] = {
      {"root", "<Contacts>" + Contact("A") + Contact("B") + "</Contacts>", 2},
      {"root in lower case", "<contacts>" + Contact("A") + "</contacts>", 1},
      {"first child of that name", "<Export><Other/><CONTACTS>" + Contact("A") + "</CONTACTS><Contacts>" +
                                       Contact("B") + Contact("C") + "</Contacts></Export>",
       1},
      {"empty", "<Contacts/>", 0},
      {"none", "<Export><Contact/></Export>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TQNXMLInputDelivery delivery;
    delivery.QNXML = c.text;
    delivery.Prepare();
    TTovaContactTree tree;
    delivery.Fill(tree);
    EXPECT_EQ(tree.Count(), c.records);
    EXPECT_EQ(delivery.RecordCount, c.records);
  }
  TQNXMLInputDelivery broken;
  broken.QNXML = "<Contacts><Contact></Contacts>";
  TTovaContactTree tree;
  // Broken XML raises only when Fill parses it.
  EXPECT_EQ(Raised([&] { broken.Fill(tree); }), "EXML: Unexpected end tag: Contacts");
}

// Pieces can be single contacts, contacts elements in any case, or one nested one level down.
// Their children are kept in the order they were added, with names as written.
TEST(QNXMLAccumulator, KeepsThePiecesInOrder) {
  TQNXMLAccumulator acc;
  acc.AddQNXML(Contact("A"));
  acc.AddQNXML("<Contacts>" + Contact("B") + Contact("C") + "</Contacts>");
  acc.AddQNXML("<contacts>" + Contact("D", "contact") + "</contacts>");
  acc.AddQNXML("<Export><Contacts>" + Contact("E") + "</Contacts></Export>");
  acc.AddQNXML(Contact("F", "CONTACT"));
  EXPECT_EQ(ChildNames(acc.Contacts()), "Contact:A Contact:B Contact:C contact:D Contact:E CONTACT:F");

  TTovaContactTree tree;
  acc.Fill(tree);
  EXPECT_EQ(acc.RecordCount, 6);
  EXPECT_EQ(tree.GetContact(3)->GetLastName(), "D");
  // Fill copies the contacts and leaves the accumulated children in place.
  EXPECT_EQ(acc.Contacts().ChildCount(), 6);  // the pieces stay
}

// Each refused piece leaves the list as it was; the final check below shows only A.
TEST(QNXMLAccumulator, RefusedPiecesChangeNothing) {
  TQNXMLAccumulator acc;
  acc.AddQNXML(Contact("A"));
  EXPECT_EQ(Raised([&] { acc.AddQNXML("<Export><Other/></Export>"); }),
            "EAPI: Invalid QNXML.  <Contacts> element not found");
  EXPECT_EQ(Raised([&] { acc.AddQNXML("<Contacts>" + Contact("B")); }), "EXML: Unexpected end of file");
  std::string deep;
  for (int i = 0; i < kMaxXMLDepth + 1; ++i) deep += "<a>";
  EXPECT_EQ(Raised([&] { acc.AddQNXML(deep); }), "EXML: Elements nested too deeply");
  // An entity of a document type is not expanded.
  acc.AddQNXML("<!DOCTYPE c [<!ENTITY x \"xxxxxxxx\">]><Contact><Fields><LastName>&x;</LastName></Fields></Contact>");
  // The entity reference stays as the literal text "&x;".
  EXPECT_EQ(ChildNames(acc.Contacts()), "Contact:A Contact:&x;");
  // The entity's contact is removed so that only A is left for the final check.
  acc.Contacts().ExtractChild(1);
  // One byte over the limit for a single piece is refused, whatever the text holds.
  std::string huge(static_cast<size_t>(kMaxQNXMLTextSize) + 1, ' ');
  EXPECT_EQ(Raised([&] { acc.AddQNXML(huge); }),
            "EAPI: QNXML text too large: " + std::to_string(huge.size()) + " bytes, at most " +
                std::to_string(kMaxQNXMLTextSize));
  EXPECT_EQ(ChildNames(acc.Contacts()), "Contact:A");
}

TEST(QNXMLAccumulator, BoundsTheTextItKeepsInAll) {
  TQNXMLAccumulator acc;
  // Padding after the root is blank space, which the parser accepts.
  std::string piece = Contact("A") + std::string(static_cast<size_t>(kMaxQNXMLTextSize) - 64, ' ');
  // Contact("A") is 58 bytes, so each piece is 6 bytes under the single-piece limit and passes
  // that check.
  int accepted = 0;
  std::string error;
  while (error.empty()) {
    error = Raised([&] { acc.AddQNXML(piece); });
    if (error == "(nothing)") {
      error.clear();
      ++accepted;
    }
  }
  // Pieces are accepted while the total stays within the limit for everything added. The refused
  // piece adds nothing, so the child count equals the number accepted.
  EXPECT_EQ(accepted, static_cast<int>(kMaxQNXMLAccumulatedSize / static_cast<int64_t>(piece.size())));
  EXPECT_EQ(error, "EAPI: QNXML input too large: more than " + std::to_string(kMaxQNXMLAccumulatedSize) +
                       " bytes in all");
  EXPECT_EQ(acc.Contacts().ChildCount(), accepted);
}

}  // namespace
