/*
 * Checks how contacts from an automation contact list become records of a TTovaContactTree. The
 * fill walks top-level contacts and their direct people in list order and numbers the records from
 * 1. It copies names, phones, addresses, e-mails and field lists, cleans the context text, and
 * stops at the first failed call with that call's message. Also checks how
 * MoveExtendedCustomFields moves custom fields that name extended fields. Small contact subclasses
 * model a client's own object, a failing read and a forged id.
 */
#include "exporter/core/XELTContactIntake.h"

#include <gtest/gtest.h>

#include <string>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/CLS_Contact2.h"
#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/CLS_NameValueList.h"
#include "exporter/core/tests/IntakeSample.h"
#include "platform/automation/oleerror.h"

namespace XELT {
namespace {

// A client's own contact: it answers IContact only.
class TClientContact : public TContact {};

// A contact whose LastName read fails, as a broken client object would.
class TFailingContact : public TContact2 {
public:
  // Throws on every LastName read, so the fill breaks off inside this record.
  std::string Get_LastName() override { throw EOleError("LastName is not available"); }
};

// A contact that answers IContact2 with an id the server never handed out.
class TForgedContact : public TContact2 {
public:
  // Shifts the id by a fixed amount so that FromObj finds no live contact for it.
  int32_t Get_Obj() override { return TContact2::Get_Obj() + 1000003; }
};

// "name=value" pairs of an automation list, or of a record's list.
template <class List>
std::string Pairs(List& list) {
  std::string out;
  // Pairs are joined with single spaces and nothing leading, so an empty list gives "".
  for (int i = 0; i < list.Count(); ++i)
    out += (out.empty() ? "" : " ") + list.GetNameByIndex(i) + "=" + list.GetValueByIndex(i);
  return out;
}

// Adds a person to the given list and sets its last name, so the tree shows which contact each
// record came from.
TInterfaceRef<IContact> AddPerson(IContactList* list, const char* last) {
  TInterfaceRef<IContact> c = list->AddPerson();
  c->Set_LastName(last);
  return c;
}

// Three companies with two people each give 9 records; the people's own people are left out. Each
// company comes before its people, and record numbers run 1 through 9 in that order.
TEST(ContactIntake, RecordsFollowTheListAndAreNumberedInThatOrder) {
  TInterfaceRef<IContactList> list(new TContactList());
  for (const char* company : {"A", "B", "C"}) {
    TInterfaceRef<IContact> c = list->AddCompanyEx(company);
    for (const char* person : {"1", "2"}) {
      TInterfaceRef<IContact> p = AddPerson(c->Get_ContactList().Get(), (std::string(company) + person).c_str());
      // People of people are not read.
      AddPerson(p->Get_ContactList().Get(), "deeper");
    }
  }
  TTovaContactTree tree;
  FillContactTreeFromContactList(list.Get(), tree);
  ASSERT_EQ(tree.Count(), 9);
  std::string seen;
  for (int i = 0; i < tree.Count(); ++i) {
    TTovaContact* r = tree.GetContact(i);
    EXPECT_EQ(r->RecordNumber, std::to_string(i + 1));
    seen += (r->IsCompany ? r->CompanyName : r->GetLastName()) + (r->Parent ? "<" + r->Parent->CompanyName : "") + " ";
  }
  EXPECT_EQ(seen, "A A1<A A2<A B B1<B B2<B C C1<C C2<C ");
  EXPECT_EQ(tree.Roots.size(), 3u);
}

TEST(ContactIntake, CopiesEveryPropertyAndTidiesTheContext) {
  TInterfaceRef<IContactList> list(new TContactList());
  TInterfaceRef<IContact> c = list->Add();
  // ContactType 2 gives a person record, while a later test uses 1 for a company.
  c->Set_ContactType(2);
  c->Set_NamePrefix("Dr");
  c->Set_FirstName("Ann");
  c->Set_MiddleName("B");
  c->Set_LastName("Lee");
  c->Set_NameSuffix("PhD");
  c->Set_CompanyName("Acme");
  c->Set_Title("CTO");
  c->Set_Department("R&D");
  // Tab and 0x01 become blanks, the bell byte becomes '|', and CR LF stays, so the length is kept.
  c->Set_Context("a\tb\x07" "c\r\nd\x01");
  intakesample::SetOtherTexts(c.Get());
  c->Set_Website("acme.example");
  // Ten digits are shown as 555-123-4567. Type 9 is no phone kind, so the record gets type 0.
  c->Get_PhoneList()->AddSpecial("5551234567", 9);
  c->Get_PhoneList()->AddSpecial("555-0000", 2);
  // A phone given as base and extension is joined as "555-1111 ext. 12".
  TInterfaceRef<IPhone> parts = c->Get_PhoneList()->Add();
  parts->Set_Base("555-1111");
  parts->Set_Extension("12");
  intakesample::AddAddress(c.Get());
  c->Get_EmailList()->AddEx("ann@acme.example");
  c->Get_EmailList()->AddEx("ann@home.example");
  TInterfaceRef<IContact2> c2 = Supports<IContact2>(c.Get());
  c2->Get_CustomFields()->SetValue("Region", "West");
  c2->Get_MetaFields()->SetValue("Origin", "test");
  c2->Get_ExtendedFields()->SetValue("Score", "7");

  TTovaContactTree tree;
  FillContactTreeFromContactList(list.Get(), tree);
  ASSERT_EQ(tree.Count(), 1);
  TTovaContact& r = *tree.GetContact(0);
  EXPECT_FALSE(r.IsCompany);
  EXPECT_EQ(r.GetFullName(), "Dr Ann B Lee PhD");
  EXPECT_EQ(r.CompanyName + "|" + r.JobTitle + "|" + r.Department, "Acme|CTO|R&D");
  EXPECT_EQ(r.Context, "a b|c\r\nd ");
  intakesample::ExpectOtherTexts(r);
  EXPECT_EQ(r.GetURL(), "acme.example");
  ASSERT_EQ(r.PhoneCount(), 3);
  EXPECT_EQ(r.GetPhone(0)->GetText(), "555-123-4567");
  EXPECT_EQ(r.GetPhone(0)->PhoneType, 0);  // 9 is no kind
  EXPECT_EQ(r.GetPhone(1)->PhoneType, 2);
  EXPECT_EQ(r.GetPhone(2)->GetText(), "555-1111 ext. 12");
  ASSERT_NO_FATAL_FAILURE(intakesample::ExpectTheAddress(r));
  EXPECT_EQ(r.EmailCount(), 2);
  EXPECT_EQ(r.GetEmailAt(1), "ann@home.example");
  EXPECT_EQ(Pairs(r.CustomFields), "Region=West");
  EXPECT_EQ(Pairs(r.MetaFields), "Origin=test");
  EXPECT_EQ(r.ExtendedFields.GetValue("Score"), "7");
  EXPECT_EQ(r.Extra().Score, "7");  // the record's own hooks put an extended field into its field
}

// Covers every byte value. Byte 7 becomes '|', other bytes below 32 except LF and CR become
// blanks, and the rest stay as they are, 127 and the high bytes included.
TEST(ContactIntake, CleanContextTextKeepsTheLength) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string clean = CleanContextText(all);
  ASSERT_EQ(clean.size(), all.size());
  for (int b = 0; b < 256; ++b) {
    char want = b == 7 ? '|' : (b < 32 && b != 10 && b != 13) ? ' ' : static_cast<char>(b);
    EXPECT_EQ(clean[b], want) << "byte " << b;
  }
}

// Without IContact2 the custom fields are not read, and moving extended fields does nothing rather
// than failing.
TEST(ContactIntake, AClientsOwnContactIsCopiedWithoutTheFieldLists) {
  TInterfaceRef<IContactList> list(new TContactList());
  TInterfaceRef<IContact> own(new TClientContact());
  own->Set_ContactType(1);
  own->Set_CompanyName("Own Inc");
  list->AddExisting(own);
  MoveExtendedCustomFields(own.Get());  // nothing to do, and no failure
  TTovaContactTree tree;
  FillContactTreeFromContactList(list.Get(), tree);
  ASSERT_EQ(tree.Count(), 1);
  EXPECT_TRUE(tree.GetContact(0)->IsCompany);
  EXPECT_EQ(tree.GetContact(0)->CompanyName, "Own Inc");
  EXPECT_EQ(tree.GetContact(0)->CustomFields.Count(), 0);
}

// The client's message comes through unchanged as the Exception's Message.
TEST(ContactIntake, AFailedCallEndsTheFillWithItsMessage) {
  TInterfaceRef<IContactList> list(new TContactList());
  list->AddCompanyEx("First");
  list->AddExisting(TInterfaceRef<IContact>(new TFailingContact()));
  list->AddCompanyEx("Never");
  TTovaContactTree tree;
  try {
    FillContactTreeFromContactList(list.Get(), tree);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "LastName is not available");
  }
  // The records made so far stay: the first one and the one that failed half-way.
  EXPECT_EQ(tree.Count(), 2);
  EXPECT_EQ(tree.GetContact(0)->CompanyName, "First");
}

// A custom field whose name matches an extended field in another letter case moves to the extended
// list under that field's spelling, such as Score or SearchSite; other names stay. When the
// extended list already holds the name, the custom field stays put and the extended value is kept,
// so Score stays 9.
TEST(ContactIntake, ExtendedCustomFieldsMoveUnderTheirCanonicalName) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> custom, extended;
    const char* customAfter;
    const char* extendedAfter;
  };
  const Case cases[] = {
      {"other letter case", {{"score", "5"}, {"Region", "W"}, {"SEARCHSITE", "s"}}, {}, "Region=W",
       "Score=5 SearchSite=s"},
      {"canonical name taken already", {{"score", "5"}, {"searchsite", "s"}}, {{"Score", "9"}}, "score=5",
       "Score=9 SearchSite=s"},
      {"no extended names", {{"Region", "W"}}, {}, "Region=W", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TInterfaceRef<IContact2> contact(new TContact2());
    for (const auto& [n, v] : c.custom) contact->Get_CustomFields()->SetValue(n, v);
    for (const auto& [n, v] : c.extended) contact->Get_ExtendedFields()->SetValue(n, v);
    MoveExtendedCustomFields(contact.Get());
    auto* own = TContact2::FromObj(contact->Get_Obj());
    EXPECT_EQ(Pairs(*own->CustomFieldsObject()), c.customAfter);
    EXPECT_EQ(Pairs(*own->ExtendedFieldsObject()), c.extendedAfter);
  }
}

TEST(ContactIntake, MovingNeedsTheServersLiveContactAndItsCustomFields) {
  // A forged id reaches no contact, so nothing moves.
  TInterfaceRef<IContact2> forged(new TForgedContact());
  forged->Get_CustomFields()->SetValue("Score", "5");
  MoveExtendedCustomFields(forged.Get());
  // The forged contact's custom field is still there, which shows nothing moved.
  EXPECT_EQ(Pairs(*dynamic_cast<TForgedContact*>(forged.Get())->CustomFieldsObject()), "Score=5");
  // Custom fields never made are not made by the move.
  TInterfaceRef<IContact2> fresh(new TContact2());
  // Calling this on a contact that has no custom fields list does not create one.
  MoveExtendedCustomFields(fresh.Get());
  EXPECT_FALSE(TContact2::FromObj(fresh->Get_Obj())->HasCustomFieldsObject());
}

// The copy reads what the server's contacts hold; the lists a contact never made stay unmade.
TEST(ContactIntake, TheCopyMakesNoListOfTheServersContacts) {
  TInterfaceRef<IContactList> list(new TContactList());
  TInterfaceRef<IContact> bare = list->AddPersonEx("Ann Lee");
  TInterfaceRef<IContact> full = list->AddCompanyEx("Acme");
  full->Get_PhoneList()->AddEx("555-0100");
  full->Get_EmailList()->AddEx("a@acme.example");
  full->Get_AddressList()->AddEx("1 Main St", "", "Boston", "MA", "02110", "USA");
  AddPerson(full->Get_ContactList().Get(), "Bo");
  Supports<IContact2>(full.Get())->Get_MetaFields()->SetValue("Source", "web");
  TTovaContactTree tree;
  FillContactTreeFromContactList(list.Get(), tree);
  // The bare person, the company and Bo make three records, and the company is the second.
  ASSERT_EQ(tree.Count(), 3);
  const TTovaContact* company = tree.GetContact(1);
  EXPECT_EQ(company->PhoneCount(), 1);
  EXPECT_EQ(company->EmailCount(), 1);
  EXPECT_EQ(company->AddressCount(), 1);
  EXPECT_EQ(company->ChildCount(), 1);
  EXPECT_EQ(company->MetaFields.GetValue("Source"), "web");
  // Reading the bare contact must not have created any list that the contact never made itself.
  const auto* own = dynamic_cast<TContact2*>(bare.Get());
  ASSERT_NE(own, nullptr);
  for (const auto& [what, made] :
       {std::pair{"people", own->HasContactList()}, std::pair{"phones", own->HasPhoneList()},
        std::pair{"e-mails", own->HasEmailList()}, std::pair{"addresses", own->HasAddressList()},
        std::pair{"custom fields", own->HasCustomFieldsObject()}, std::pair{"meta fields", own->HasMetaFieldsObject()},
        std::pair{"extended fields", own->HasExtendedFieldsObject()}})
    EXPECT_FALSE(made) << what;
}

}  // namespace
}  // namespace XELT
