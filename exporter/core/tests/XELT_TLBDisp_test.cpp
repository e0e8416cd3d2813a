// A client's own contact that answers only late-bound calls (as one across the bus does), read
// by the contact intake through the registered early-bound faces.
#include "exporter/core/XELT_TLBDisp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/CLS_Contact.h"
#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/XELTContactIntake.h"
#include "exporter/core/tests/IntakeSample.h"
#include "platform/automation/dispwrapper.h"
#include "testing/support/latebound.h"

using namespace XELT;

namespace {

using testsupport::TLateBound;

// Registers the XELT dispatch wrappers before each test. The tests rely on this so that Supports
// can find early-bound faces on a late-bound object.
class XELTDispWrappers : public ::testing::Test {
protected:
  void SetUp() override { InitXELTDispWrappers(); }
};

TEST_F(XELTDispWrappers, TheIntakeReadsALateBoundContactWithItsLists) {
  TInterfaceRef<IContact> company(new TContact());
  company->Set_ContactType(1);
  company->Set_CompanyName("Own Inc");
  company->Set_Title("t");
  company->Set_Department("d");
  company->Set_Context("ctx");
  // The sample helper sets the remaining texts, and ExpectOtherTexts checks them after the intake.
  intakesample::SetOtherTexts(company.Get());
  company->Set_Website("own.example");
  company->Get_PhoneList()->AddSpecial("555-0000", 2);
  intakesample::AddAddress(company.Get());
  company->Get_EmailList()->AddEx("info@own.example");
  // A child person. The intake should place it in the tree after its company, with that company as
  // Parent.
  TInterfaceRef<IContact> person = company->Get_ContactList()->AddPerson();
  person->Set_NamePrefix("Dr");
  person->Set_FirstName("Ann");
  person->Set_MiddleName("B");
  person->Set_LastName("Lee");
  person->Set_NameSuffix("PhD");

  // TLateBound wraps the real contact so it can be reached only through IDispatch. Supports then
  // gives an IContact face over it.
  TInterfaceRef<IDispatch> late(new TLateBound(company.Get()));
  TInterfaceRef<IContact> face = Supports<IContact>(late.Get());
  ASSERT_TRUE(face);
  EXPECT_FALSE(Supports<IContact2>(late.Get()));  // no face: its handle means nothing here
  TInterfaceRef<IContactList> list(new TContactList());
  // The face goes into a plain list, so the intake reads each property through late-bound calls.
  list->AddExisting(face);
  TTovaContactTree tree;
  FillContactTreeFromContactList(list.Get(), tree);

  // Two entries are expected: the company first, then its person.
  ASSERT_EQ(tree.Count(), 2);
  TTovaContact& r = *tree.GetContact(0);
  EXPECT_TRUE(r.IsCompany);
  EXPECT_EQ(r.CompanyName + "|" + r.JobTitle + "|" + r.Department + "|" + r.Context, "Own Inc|t|d|ctx");
  intakesample::ExpectOtherTexts(r);
  EXPECT_EQ(r.GetURL(), "own.example");
  ASSERT_EQ(r.PhoneCount(), 1);
  EXPECT_EQ(r.GetPhone(0)->GetText(), "555-0000");
  EXPECT_EQ(r.GetPhone(0)->PhoneType, 2);
  ASSERT_NO_FATAL_FAILURE(intakesample::ExpectTheAddress(r));
  ASSERT_EQ(r.EmailCount(), 1);
  EXPECT_EQ(r.GetEmailAt(0), "info@own.example");
  TTovaContact& p = *tree.GetContact(1);
  EXPECT_EQ(p.Parent, &r);
  // The full name joins the five parts with spaces.
  EXPECT_EQ(p.GetFullName(), "Dr Ann B Lee PhD");
}

TEST_F(XELTDispWrappers, WritesAndListCallsReachTheObject) {
  TInterfaceRef<IContact> real(new TContact());
  TInterfaceRef<IDispatch> late(new TLateBound(real.Get()));
  TInterfaceRef<IContact> face = Supports<IContact>(late.Get());
  ASSERT_TRUE(face);
  // Each property written through the face lands in the same property of the object.
  const struct {
    // Member pointers let one loop write each property through the face, then read it back from
    // both the object and the face.
    void (IContact::*Set)(std::string_view);
    std::string (IContact::*Get)();
  } texts[] = {
      {&IContact::Set_NamePrefix, &IContact::Get_NamePrefix}, {&IContact::Set_FirstName, &IContact::Get_FirstName},
      {&IContact::Set_MiddleName, &IContact::Get_MiddleName}, {&IContact::Set_LastName, &IContact::Get_LastName},
      {&IContact::Set_NameSuffix, &IContact::Get_NameSuffix}, {&IContact::Set_Title, &IContact::Get_Title},
      {&IContact::Set_Department, &IContact::Get_Department}, {&IContact::Set_Website, &IContact::Get_Website},
      {&IContact::Set_Context, &IContact::Get_Context},       {&IContact::Set_Notes, &IContact::Get_Notes},
      {&IContact::Set_Biography, &IContact::Get_Biography},   {&IContact::Set_User1, &IContact::Get_User1},
      {&IContact::Set_User2, &IContact::Get_User2},           {&IContact::Set_User3, &IContact::Get_User3},
      {&IContact::Set_User4, &IContact::Get_User4},           {&IContact::Set_CreatedBy, &IContact::Get_CreatedBy},
      {&IContact::Set_CompanyName, &IContact::Get_CompanyName}, {&IContact::Set_SourceURL, &IContact::Get_SourceURL},
      {&IContact::Set_SIC, &IContact::Get_SIC},               {&IContact::Set_GroupName, &IContact::Get_GroupName},
  };
  int n = 0;
  for (const auto& t : texts) {
    // The values v1, v2 and so on differ for each property, so a write that lands in the wrong
    // property fails the check.
    const std::string value = "v" + std::to_string(++n);
    ((*face).*t.Set)(value);
    EXPECT_EQ(((*real).*t.Get)(), value) << n;
    EXPECT_EQ(((*face).*t.Get)(), value) << n;
  }
  face->Set_FullName("Bob Roe");
  // The object splits the full name itself; the test checks only that the last word lands in
  // LastName.
  EXPECT_EQ(real->Get_LastName(), "Roe");
  face->Set_ContactType(1);
  face->Set_Position(3);
  face->Set_ReferenceOnly(true);
  // Type 1 and position 3 make 13, so both values are checked in one compare.
  EXPECT_EQ(real->Get_ContactType() * 10 + real->Get_Position(), 13);
  EXPECT_TRUE(real->Get_ReferenceOnly());

  // The lists' own members, and their items' faces.
  TInterfaceRef<IPhoneList> phones = face->Get_PhoneList();
  ASSERT_TRUE(phones);
  phones->AddEx("555-0100");
  TInterfaceRef<IPhone> special = phones->AddSpecial("555-0101", 2);
  special->Set_Extension("7");
  // Index 1 holds the special phone, because AddEx put one before it.
  EXPECT_EQ(real->Get_PhoneList()->Item(1)->Get_Extension(), "7");
  EXPECT_EQ(phones->Get_Count(), 2);
  EXPECT_EQ(phones->Item(0)->Get_Text(), "555-0100");
  // Past the end, the face returns an empty reference instead of raising.
  EXPECT_FALSE(phones->Item(5));  // past the end: no object
  phones->Delete(0);
  EXPECT_EQ(real->Get_PhoneList()->Get_Count(), 1);
  TInterfaceRef<IAddressList> addresses = face->Get_AddressList();
  addresses->Add()->Set_Zip("12345");
  EXPECT_EQ(real->Get_AddressList()->Item(0)->Get_Zip(), "12345");
  addresses->Clear();
  EXPECT_EQ(real->Get_AddressList()->Get_Count(), 0);
  TInterfaceRef<IEmailList> emails = face->Get_EmailList();
  emails->AddEx("a@b.example");
  EXPECT_EQ(emails->Item(0)->Get_Text(), "a@b.example");
  TInterfaceRef<IContactList> people = face->Get_ContactList();
  people->AddCompanyEx("Sub Inc");
  EXPECT_EQ(real->Get_ContactList()->Item(0)->Get_CompanyName(), "Sub Inc");
  // A failure of the object raises with its text.
  try {
    // Item 3 on a one-entry list raises. The object's message, with the index in it, arrives in
    // EOleException.Message.
    people->Item(3);
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message, "List index out of bounds (3)");
  }
}

}  // namespace
