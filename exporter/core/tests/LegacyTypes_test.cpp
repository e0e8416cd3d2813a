/*
 * Tests the adapter view that BuildAdapterContactList lays over a TTovaContactTree: top-level
 * records form the list, and each company's people sit in its own contact list. The adapters read
 * and write the records directly, so a change shows on both sides, while the list's add, delete
 * and clear calls leave the tree alone, AddExisting apart. Further cases cover how coded
 * properties are stored, the address, phone and email lists, the name-value lists, which parts an
 * adapter keeps between calls, the extended-field helpers that fall back to a parent, and the
 * reference counts left once the view is dropped.
 */
#include "exporter/core/LegacyTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/ExtendedFieldSupport.h"

namespace {

// A company with two people, then a person without a company.
class AdapterTreeTest : public ::testing::Test {
protected:
  // Ann's Territory is set but empty against the company's North, so the fallback test can tell an
  // empty value from an absent one. The list is built last, over the finished tree.
  void SetUp() override {
    RegisterTovaContactFields();
    company = tree.NewContact(nullptr);
    company->IsCompany = true;
    company->CompanyName = "Acme";
    company->ExtendedFields.SetValue("Industry", "Tools");
    company->ExtendedFields.SetValue("Territory", "North");
    ann = tree.NewContact(company);
    ann->SetFullName("Ann Smith");
    ann->JobTitle = "Buyer";
    ann->ExtendedFields.SetValue("Territory", "");
    bob = tree.NewContact(company);
    bob->SetFullName("Bob Jones");
    loose = tree.NewContact(nullptr);
    loose->SetFullName("Cy Loose");
    list = BuildAdapterContactList(tree);
  }

  // Item hands its result back through an out reference, and out-of-range indexes throw
  // EListError, as checked below.
  IXELT1Adapter_ContactRef Item(IXELT1Adapter_ContactList* from, int index) {
    IXELT1Adapter_ContactRef c;
    from->Item(index, c);
    return c;
  }

  TTovaContactTree tree;
  TTovaContact* company = nullptr;
  TTovaContact* ann = nullptr;
  TTovaContact* bob = nullptr;
  TTovaContact* loose = nullptr;
  TInterfaceRef<IXELT1Adapter_ContactList> list;
};

TEST_F(AdapterTreeTest, MirrorsTheTreeWithPeopleUnderTheirCompany) {
  // Only the two top-level records are listed; Ann and Bob appear only under Acme.
  ASSERT_EQ(list->Count(), 2);
  IXELT1Adapter_ContactRef acme = Item(list.Get(), 0);
  // ContactType reads 1 for a company and 0 for a person.
  EXPECT_EQ(acme->Get_ContactType(), 1);
  EXPECT_EQ(acme->_Obj(), company);
  TInterfaceRef<IXELT1Adapter_ContactList> people = acme->ContactList();
  ASSERT_EQ(people->Count(), 2);
  EXPECT_EQ(Item(people.Get(), 0)->Get_FullName(), "Ann Smith");
  EXPECT_EQ(Item(people.Get(), 1)->Get_FullName(), "Bob Jones");
  // A company's people list is the same object on a second call.
  EXPECT_EQ(acme->ContactList().Get(), people.Get());

  IXELT1Adapter_ContactRef cy = Item(list.Get(), 1);
  EXPECT_EQ(cy->Get_ContactType(), 0);
  // A contact without people answers an empty list each time; the list is not kept with it.
  TInterfaceRef<IXELT1Adapter_ContactList> none = cy->ContactList();
  ASSERT_TRUE(none);
  EXPECT_EQ(none->Count(), 0);
  TInterfaceRef<IXELT1Adapter_ContactList> again = cy->ContactList();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Count(), 0);
  EXPECT_THROW(Item(list.Get(), 2), EListError);
  EXPECT_THROW(Item(list.Get(), -1), EListError);
}

TEST_F(AdapterTreeTest, TheViewIsLiveBothWays) {
  IXELT1Adapter_ContactRef cy = Item(list.Get(), 1);
  loose->Department = "Sales";
  EXPECT_EQ(cy->Get_Department(), "Sales");
  cy->Set_Notes(" kept as written ");
  EXPECT_EQ(loose->Extra().Notes, " kept as written ");
  cy->Set_Website("http://example.com");
  EXPECT_EQ(loose->GetURL(), "http://example.com");
  cy->Set_FullName("Dee Dunn");
  EXPECT_EQ(loose->GetLastName(), "Dunn");
}

TEST_F(AdapterTreeTest, ListChangeOperationsChangeNothingButAddExisting) {
  IXELT1Adapter_ContactRef got = Item(list.Get(), 0);
  // Add clears the reference passed in and adds nothing, and the other add, delete and clear calls
  // below also leave the count at 2.
  list->Add(got);
  EXPECT_FALSE(got);
  got = Item(list.Get(), 0);
  list->AddPerson(got);
  list->AddCompanyEx("Other", got);
  list->AddPersonEx("Someone", got);
  list->Delete(0);
  list->Clear();
  EXPECT_FALSE(got);
  EXPECT_EQ(list->Count(), 2);
  // AddExisting is the one call that grows the list, here with a second reference to Cy.
  list->AddExisting(Item(list.Get(), 1).Get());
  EXPECT_EQ(list->Count(), 3);
}

TEST_F(AdapterTreeTest, CodedPropertiesStoreByTheirRules) {
  IXELT1Adapter_ContactRef acme = Item(list.Get(), 0);
  struct Case {
    const char* what;
    std::function<void()> write;
    std::function<bool()> holds;
  };
  // The cases run in order on the same company: the first turns it into a person and the second
  // turns it back. A non-zero ReferenceOnly such as 5 reads back as -1.
  const Case cases[] = {
      {"ContactType 2 makes a person", [&] { acme->Set_ContactType(2); }, [&] { return !company->IsCompany && acme->Get_ContactType() == 0; }},
      {"ContactType 1 makes a company", [&] { acme->Set_ContactType(1); }, [&] { return company->IsCompany; }},
      {"ReferenceOnly 5 reads -1", [&] { acme->Set_ReferenceOnly(5); }, [&] { return acme->Get_ReferenceOnly() == -1; }},
      {"ReferenceOnly 0 reads 0", [&] { acme->Set_ReferenceOnly(0); }, [&] { return acme->Get_ReferenceOnly() == 0; }},
      {"Position", [&] { acme->Set_Position(7); }, [&] { return company->Position == 7; }},
  };
  for (const Case& c : cases) {
    c.write();
    EXPECT_TRUE(c.holds()) << c.what;
  }
}

TEST_F(AdapterTreeTest, ItemListsHandOutNewAdaptersBelowCount) {
  TkvrAddress* address = loose->AddAddress();
  address->PostalCode = "12345";
  TkvrPhone* phone = loose->AddPhone();
  phone->SetText("555-123-4567");
  loose->AddEmail("cy@example.com");
  IXELT1Adapter_ContactRef cy = Item(list.Get(), 1);

  TInterfaceRef<IXELT1Adapter_AddressList> addresses = cy->AddressList();
  ASSERT_EQ(addresses->Count(), 1);
  TInterfaceRef<IXELT1Adapter_Address> a;
  // Index 1, equal to Count, yields a null adapter, while -1 throws.
  addresses->Item(1, a);
  EXPECT_FALSE(a);
  addresses->Item(0, a);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Get_Zip(), "12345");
  a->Set_City("Springfield");
  EXPECT_EQ(address->City, "Springfield");
  EXPECT_THROW(addresses->Item(-1, a), EListError);

  TInterfaceRef<IXELT1Adapter_PhoneList> phones = cy->PhoneList();
  EXPECT_EQ(phones->Count(), 1);
  TInterfaceRef<IXELT1Adapter_Phone> p;
  // AddSpecial adds nothing and hands back null.
  phones->AddSpecial("1", 2, p);
  EXPECT_FALSE(p);
  EXPECT_EQ(phones->Count(), 1);
  phones->Item(0, p);
  ASSERT_TRUE(p);
  // A phone type of 9 is expected to read back as 0, while 6 is stored on the record.
  p->Set_PhoneType(9);
  EXPECT_EQ(p->Get_PhoneType(), 0);
  p->Set_PhoneType(6);
  EXPECT_EQ(phone->PhoneType, 6);
  EXPECT_EQ(p->Get_Base(), "555-123-4567");

  TInterfaceRef<IXELT1Adapter_EmailList> emails = cy->EmailList();
  EXPECT_EQ(emails->Count(), 1);
  TInterfaceRef<IXELT1Adapter_Email> e;
  emails->Item(0, e);
  ASSERT_TRUE(e);
  e->Set_Text("new@example.com");
  EXPECT_EQ(loose->GetEmailAt(0), "new@example.com");
  // The email adapter keeps a position, not a copy: once the record's emails are cleared, reading
  // it throws. Index -1 also gives an adapter, and it throws only when read.
  loose->ClearEmails();
  EXPECT_THROW(e->Get_Text(), EListError);
  emails->Item(-1, e);
  ASSERT_TRUE(e);
  EXPECT_THROW(e->Get_Text(), EListError);
}

TEST_F(AdapterTreeTest, NameValueAdaptersAreTheRecordsLists) {
  IXELT1Adapter_ContactRef cy = Item(list.Get(), 1);
  TInterfaceRef<IXELT1Adapter_NameValueList> custom;
  GetAdapterCustomFields(cy.Get(), custom);
  custom->SetValue("Colour", "Blue");
  EXPECT_EQ(loose->CustomFields.GetValue("Colour"), "Blue");
  // RemoveValue leaves the value in place, so it still exists at index 0.
  custom->RemoveValue("Colour");
  EXPECT_TRUE(custom->ValueExists("Colour"));
  EXPECT_EQ(custom->IndexOfName("Colour"), 0);
  TInterfaceRef<IXELT1Adapter_NameValueList> meta;
  GetAdapterMetaFields(cy.Get(), meta);
  meta->SetValue("origin", "web");
  EXPECT_EQ(loose->MetaFields.GetValue("origin"), "web");
  // The record's hooks answer for its own extended field names.
  loose->EditExtra().User1 = "u1";
  TInterfaceRef<IXELT1Adapter_NameValueList> extended;
  GetAdapterExtendedFields(cy.Get(), extended);
  EXPECT_EQ(extended.Get(), cy->ExtendedFields().Get());
}

// The people list and the three list adapters are kept together once one of them is asked
// for: each is then the same on every call, whichever came first.
TEST_F(AdapterTreeTest, KeptPartsAreTheSameOnEveryCall) {
  IXELT1Adapter_ContactRef acme = Item(list.Get(), 0);
  IXELT1Adapter_ContactRef cy = Item(list.Get(), 1);
  for (IXELT1Adapter_Contact* contact : {acme.Get(), cy.Get()}) {
    TInterfaceRef<IXELT1Adapter_NameValueList> meta = contact->MetaFields();
    TInterfaceRef<IXELT1Adapter_ContactList> people = contact->ContactList();
    EXPECT_EQ(contact->MetaFields().Get(), meta.Get());
    EXPECT_EQ(contact->CustomFields().Get(), contact->CustomFields().Get());
    EXPECT_NE(contact->CustomFields().Get(), meta.Get());
    EXPECT_NE(contact->ExtendedFields().Get(), meta.Get());
    EXPECT_EQ(contact->ExtendedFields().Get(), contact->ExtendedFields().Get());
    // The people list is kept only for a contact that has children; a childless one gets a new
    // list on each call.
    EXPECT_EQ(contact->_Obj()->ChildCount() > 0, contact->ContactList().Get() == people.Get());
  }
  EXPECT_EQ(acme->ContactList()->Count(), 2);
  EXPECT_EQ(cy->ContactList()->Count(), 0);
}

TEST_F(AdapterTreeTest, ExtendedFieldOrParent) {
  IXELT1Adapter_ContactRef acme = Item(list.Get(), 0);
  TInterfaceRef<IXELT1Adapter_ContactList> people = acme->ContactList();
  IXELT1Adapter_ContactRef annAdapter = Item(people.Get(), 0);
  IXELT1Adapter_ContactRef bobAdapter = Item(people.Get(), 1);
  std::string value = "x";
  // Bob lacks the name: the company answers.
  EXPECT_TRUE(TryGetExtendedFieldOrParent(bobAdapter.Get(), acme.Get(), "Territory", value));
  EXPECT_EQ(value, "North");
  EXPECT_EQ(GetExtendedFieldOrParent(bobAdapter.Get(), acme.Get(), "Territory"), "North");
  // Ann has it, empty: the company is not asked.
  EXPECT_TRUE(TryGetExtendedFieldOrParent(annAdapter.Get(), acme.Get(), "Territory", value));
  EXPECT_EQ(value, "");
  // Without a parent the lookup fails and clears the value.
  EXPECT_FALSE(TryGetExtendedFieldOrParent(bobAdapter.Get(), nullptr, "Territory", value));
  EXPECT_EQ(value, "");
  // An unknown name reads as empty.
  EXPECT_EQ(GetExtendedFieldValue(bobAdapter.Get(), "Nothing here"), "");
}

TEST_F(AdapterTreeTest, ExtendedFieldAccessorsReadAdapterContacts) {
  IXELT1Adapter_ContactRef acme = Item(list.Get(), 0);
  company->ExtendedFields.SetValue("YearEstablished", "Founded in 1999");
  company->ExtendedFields.SetValue("SMS", "555-0100");
  std::string text;
  // The accessors take both the reference wrapper and the raw interface pointer.
  GetIndustry(acme, text);
  EXPECT_EQ(text, "Tools");
  GetIndustry(acme.Get(), text);
  EXPECT_EQ(text, "Tools");
  // Cleaning takes 1999 out of "Founded in 1999".
  GetYearEstablished(acme, true, text);
  EXPECT_EQ(text, "1999");
  std::unique_ptr<TVenueList> venues = GetExtendedVenues(acme);
  ASSERT_TRUE(venues);
  // Of the company's extended fields, only SMS is expected to give a venue.
  EXPECT_EQ(venues->Count(), 1);
}

TEST_F(AdapterTreeTest, HasDetails) {
  IXELT1Adapter_ContactRef cy = Item(list.Get(), 1);
  loose->CompanyName = "Some Co";
  // A company name alone does not count as a detail, but a user text or an email does.
  EXPECT_FALSE(AdapterContactHasDetails(cy.Get()));
  loose->EditExtra().User4 = "x";
  EXPECT_TRUE(AdapterContactHasDetails(cy.Get()));
  loose->EditExtra().User4.clear();
  loose->AddEmail("a@b.c");
  EXPECT_TRUE(AdapterContactHasDetails(cy.Get()));
}

TEST_F(AdapterTreeTest, FieldByIdAndRecordLifetime) {
  IXELT1Adapter_ContactRef cy = Item(list.Get(), 1);
  // FieldByID(0) answers an empty string for this person.
  EXPECT_EQ(cy->FieldByID(0), "");
  // The count is read while the list and Cy's adapter still hold the record, so the drop below
  // shows that their references went with them.
  const int32_t before = loose->RefCount();
  list.Reset();
  cy.Reset();
  // The tree keeps its own reference; the adapters dropped theirs.
  EXPECT_LT(loose->RefCount(), before);
  EXPECT_EQ(loose->RefCount(), 1);
}

}  // namespace
