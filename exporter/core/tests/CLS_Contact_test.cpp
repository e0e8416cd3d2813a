/*
 * Tests the automation contact objects the exporter hands to clients: a contact list that builds
 * persons and companies, TContact2 with its typed properties, text fields, lazily made sub-lists
 * and integer handles, and TAddress. Most tests drive the objects through the client interfaces,
 * or by property name through IDispatch, and cast to the concrete classes only to reach the
 * exporter-side accessors. Reference counting ties the pieces together: a contact list holds its
 * contacts and a contact holds its lists. Releasing the last outside reference is expected to free
 * the whole tree and leave its handles resolving to nothing.
 */
#include "exporter/core/CLS_Contact2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "exporter/core/CLS_Address.h"
#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/CLS_NameValueList.h"

namespace XELT {
namespace {

// Each full name goes through AddPersonEx and is read back part by part. For "Dr Ann B Lee Jr PhD"
// the test expects Dr, Ann, B and Lee as prefix, first, middle and last names, PhD as the suffix
// and Jr kept apart as the ancestor, and the joined name must equal the input again.
TEST(AutomationContact, FullNameIsSplitAndJoinedByTheNameRecord) {
  struct Case {
    const char* fullName;
    const char* prefix;
    const char* first;
    const char* middle;
    const char* last;
    const char* suffix;    // the Post part alone
    const char* ancestor;  // shown only by FullName
    const char* joined;
  };
  const Case cases[] = {
      {"Dr John Quincy Public", "Dr", "John", "Quincy", "Public", "", "", "Dr John Quincy Public"},
      {"Mary Ann Jones", "", "Mary", "Ann", "Jones", "", "", "Mary Ann Jones"},
      {"John Smith Jr", "", "John", "", "Smith", "", "Jr", "John Smith Jr"},
      {"Dr Ann B Lee Jr PhD", "Dr", "Ann", "B", "Lee", "PhD", "Jr", "Dr Ann B Lee Jr PhD"},
      {"", "", "", "", "", "", "", ""},
  };
  // One list serves every case, so each person is a new entry in it rather than a reused contact.
  TInterfaceRef<IContactList> list(new TContactList());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fullName);
    TInterfaceRef<IContact> contact = list->AddPersonEx(c.fullName);
    EXPECT_EQ(contact->Get_NamePrefix(), c.prefix);
    EXPECT_EQ(contact->Get_FirstName(), c.first);
    EXPECT_EQ(contact->Get_MiddleName(), c.middle);
    EXPECT_EQ(contact->Get_LastName(), c.last);
    EXPECT_EQ(contact->Get_NameSuffix(), c.suffix);
    // The ancestor has no getter on IContact, so the test reaches it through the concrete
    // TContact's name record.
    EXPECT_EQ(dynamic_cast<TContact*>(contact.Get())->Name()->Ancestor, c.ancestor);
    EXPECT_EQ(contact->Get_FullName(), c.joined);
    // A person is type 0 and leaves CompanyName empty; the company below is type 1 and leaves the
    // person name empty, even though its name reads like a person's.
    EXPECT_EQ(contact->Get_ContactType(), 0);
    EXPECT_EQ(contact->Get_CompanyName(), "");
  }
  // A company's name goes into CompanyName only.
  TInterfaceRef<IContact> company = list->AddCompanyEx("John Smith Jr Inc");
  EXPECT_EQ(company->Get_ContactType(), 1);
  EXPECT_EQ(company->Get_CompanyName(), "John Smith Jr Inc");
  EXPECT_EQ(company->Get_FullName(), "");
}

TEST(AutomationContact, ValuesAreKeptAsWritten) {
  TInterfaceRef<IDispatch> contact(new TContact2());
  struct Case {
    const char* property;
    Variant written;
    Variant read;
  };
  // Because writes go by name through IDispatch, these cases check conversion as well as storage.
  // Any nonzero number or the text "True" reads back as boolean true, ContactType keeps values
  // such as -1 and 7 and Position keeps INT32_MAX unchanged, and Notes keeps its surrounding
  // spaces.
  const Case cases[] = {
      {"ReferenceOnly", 5, true},        {"ReferenceOnly", -7, true},  {"ReferenceOnly", 0, false},
      {"ReferenceOnly", "True", true},   {"ContactType", 7, 7},        {"ContactType", -1, -1},
      {"Position", 2147483647, 2147483647}, {"Notes", "  padded  ", "  padded  "},
  };
  for (const Case& c : cases) {
    DispPut(contact.Get(), c.property, c.written);
    const Variant read = DispGet(contact.Get(), c.property);
    // The failure message prints the written and read variants as text, so a wrong conversion is
    // visible.
    EXPECT_TRUE(read == c.read) << c.property << " := " << VarToStr(c.written) << " reads " << VarToStr(read);
  }
  DispPut(contact.Get(), "ReferenceOnly", 5);
  // Read as an integer, the stored true is -1, the automation convention for a true boolean, not
  // the 5 that was written.
  EXPECT_EQ(DispGet(contact.Get(), "ReferenceOnly").AsInteger(), -1);

  // A new contact holds nothing.
  TInterfaceRef<IContact> fresh(new TContact2());
  EXPECT_EQ(fresh->Get_ContactType(), 0);
  EXPECT_EQ(fresh->Get_Position(), 0);
  EXPECT_FALSE(fresh->Get_ReferenceOnly());
  EXPECT_EQ(fresh->Get_FullName(), "");
}

// Each of the fifteen texts is its own: written in turn with a value of its own, then some of
// them rewritten longer, shorter or empty, every one reads what was last written to it.
TEST(AutomationContact, EachTextKeepsWhatWasWrittenToIt) {
  // These fifteen names are read and written only by name through IDispatch; the first loop checks
  // that each one starts empty.
  const char* const properties[] = {"Title",  "Department", "Website",     "Context",   "Notes",
                                    "Biography", "User1",   "User2",       "User3",     "User4",
                                    "CreatedBy", "SIC",     "CompanyName", "SourceURL", "GroupName"};
  TInterfaceRef<IDispatch> contact(new TContact2());
  for (const char* property : properties) EXPECT_EQ(DispGet(contact.Get(), property).AsString(), "") << property;
  std::map<std::string, std::string> written;
  for (const char* property : properties) {
    // Each value starts with its own property's name, so a text stored in the wrong slot would
    // read back as another property's value.
    written[property] = std::string(property) + " of the contact";
    DispPut(contact.Get(), property, written[property]);
  }
  // The rewrites make Notes shorter, Title and GroupName empty and Website longer than before, and
  // the map is kept in step with each write.
  for (const auto& [property, value] : {std::pair{"Notes", "n"}, std::pair{"Title", ""}, std::pair{"GroupName", ""},
                                        std::pair{"Website", "http://a.much.longer.example/page"}}) {
    written[property] = value;
    DispPut(contact.Get(), property, value);
  }
  // Every property, rewritten or not, must match the last value the map recorded for it.
  for (const char* property : properties)
    EXPECT_EQ(DispGet(contact.Get(), property).AsString(), written[property]) << property;
}

// Each list getter builds its list on the first call and hands back the same object afterwards, so
// an entry added through one reference is counted through the other.
TEST(AutomationContact, ListsAreMadeOnceAndShared) {
  TInterfaceRef<IContact2> contact(new TContact2());
  TInterfaceRef<IPhoneList> first = contact->Get_PhoneList();
  TInterfaceRef<IPhoneList> second = contact->Get_PhoneList();
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(second->Get_Count(), 0);
  first->AddEx("555-1234");
  EXPECT_EQ(second->Get_Count(), 1);

  // The address, email and contact lists follow the same once-only rule, checked by pointer
  // identity.
  EXPECT_EQ(contact->Get_AddressList().Get(), contact->Get_AddressList().Get());
  EXPECT_EQ(contact->Get_EmailList().Get(), contact->Get_EmailList().Get());
  EXPECT_EQ(contact->Get_ContactList().Get(), contact->Get_ContactList().Get());

  // The three field lists are distinct, and the object the exporter moves entries with is the
  // one the client sees.
  auto* custom = dynamic_cast<TContact2*>(contact.Get());
  TInterfaceRef<INameValueList> fields = contact->Get_CustomFields();
  // CustomFieldsObject returns the concrete TNameValueList; converting it to the interface must
  // give the very pointer the client getter returned.
  EXPECT_EQ(static_cast<INameValueList*>(custom->CustomFieldsObject()), fields.Get());
  EXPECT_NE(fields.Get(), contact->Get_ExtendedFields().Get());
  EXPECT_NE(fields.Get(), contact->Get_MetaFields().Get());
  EXPECT_NE(contact->Get_ExtendedFields().Get(), contact->Get_MetaFields().Get());
  fields->SetValue("Hobby", "chess");
  // The lower-case lookup finds "Hobby", so the list compares names without regard to case unless
  // told otherwise.
  EXPECT_EQ(custom->CustomFieldsObject()->GetValue("hobby"), "chess");
  // Through the exporter's accessor first, the client then sees that list.
  TInterfaceRef<IContact2> other(new TContact2());
  // Here the exporter-side accessor runs before the client getter, the reverse of the order used
  // for custom fields above, and both must still end up on one object.
  TNameValueList* meta = dynamic_cast<TContact2*>(other.Get())->MetaFieldsObject();
  EXPECT_EQ(other->Get_MetaFields().Get(), static_cast<INameValueList*>(meta));
}

// Each case calls one accessor on a fresh contact and checks that only that field list now exists.
// The extended list is reached through the exporter-side accessor, while the other two use the
// client getters.
TEST(AutomationContact, EachFieldListIsMadeOnlyByItsOwnRead) {
  struct Case {
    const char* list;
    std::function<void(TContact2&)> read;
    bool custom, extended, meta;
  };
  const Case cases[] = {
      {"none", [](TContact2&) {}, false, false, false},
      {"custom", [](TContact2& c) { c.Get_CustomFields(); }, true, false, false},
      {"extended", [](TContact2& c) { c.ExtendedFieldsObject(); }, false, true, false},
      {"meta", [](TContact2& c) { c.Get_MetaFields(); }, false, false, true},
  };
  for (const Case& c : cases) {
    TInterfaceRef<IContact2> contact(new TContact2());
    auto* own = dynamic_cast<TContact2*>(contact.Get());
    c.read(*own);
    EXPECT_EQ(own->HasCustomFieldsObject(), c.custom) << c.list;
    EXPECT_EQ(own->HasExtendedFieldsObject(), c.extended) << c.list;
    EXPECT_EQ(own->HasMetaFieldsObject(), c.meta) << c.list;
  }
}

// Obj gives each contact an integer handle that FromObj turns back into the live TContact2. Only
// numbers the server issued, for contacts still alive, may resolve.
TEST(AutomationContact, ObjResolvesOnlyToLiveContactsTheServerMade) {
  TInterfaceRef<IContactList> list(new TContactList());
  TInterfaceRef<IContact2> a = Supports<IContact2>(list->Add().Get());
  TInterfaceRef<IContact2> b = Supports<IContact2>(list->Add().Get());
  const int32_t ida = a->Get_Obj();
  const int32_t idb = b->Get_Obj();
  EXPECT_NE(ida, idb);
  EXPECT_EQ(TContact2::FromObj(ida), dynamic_cast<TContact2*>(a.Get()));
  EXPECT_EQ(TContact2::FromObj(idb), dynamic_cast<TContact2*>(b.Get()));

  // Neither the address nor any number the server did not hand out names a contact.
  int32_t address = 0;
  const void* pa = dynamic_cast<TContact2*>(a.Get());
  // The first four bytes of the contact's pointer are copied into an int32, so the address itself,
  // cut to handle size, is also tried as a handle.
  std::memcpy(&address, &pa, sizeof address);
  for (int32_t forged : {0, -1, 1, ida + 7777, address, INT32_MAX, INT32_MIN}) {
    // A forged value that happens to equal a real handle is skipped rather than counted as a
    // failure.
    if (forged == ida || forged == idb) continue;
    EXPECT_EQ(TContact2::FromObj(forged), nullptr) << forged;
  }

  // Once its last reference goes, the contact's handle is stale.
  a.Reset();
  // After a.Reset the list's entry is the contact's last reference, so deleting index 0 frees it;
  // b, still in the list, stays resolvable.
  list->Delete(0);
  EXPECT_EQ(TContact2::FromObj(ida), nullptr);
  EXPECT_NE(TContact2::FromObj(idb), nullptr);
  TInterfaceRef<IContact2> c = Supports<IContact2>(list->Add().Get());
  // The new contact must get a fresh handle, so the freed handle cannot come to name a different
  // object.
  EXPECT_NE(c->Get_Obj(), ida);
  EXPECT_EQ(TContact2::FromObj(ida), nullptr);
}

// An address of the client's own that counts its live copies.
// Each text of an address is its own, whatever the others hold and in whatever order they were
// written: longer, shorter, empty and rewritten.
TEST(AutomationAddress, EachTextKeepsWhatWasWrittenToIt) {
  // all joins the six fields with bars in a fixed order, so one string shows every field after
  // each step.
  TInterfaceRef<IAddress> a(new TAddress());
  auto all = [&] {
    return a->Get_Line1() + "|" + a->Get_Line2() + "|" + a->Get_City() + "|" + a->Get_State() + "|" + a->Get_Zip() +
           "|" + a->Get_Country();
  };
  EXPECT_EQ(all(), "|||||");
  // Each step writes one field and gives the whole expected join, so a write that disturbed a
  // neighbouring field would show at once. Line1 is once set to a three-byte text with a NUL in
  // the middle; the expected strings carry explicit lengths of 19 and 16 because a plain literal
  // would stop at the NUL.
  const struct {
    std::function<void()> write;
    std::string reads;
  } steps[] = {
      {[&] { a->Set_Country("USA"); }, "|||||USA"},
      {[&] { a->Set_City("Springfield"); }, "||Springfield|||USA"},
      {[&] { a->Set_Line1("1 Main St"); }, "1 Main St||Springfield|||USA"},
      {[&] { a->Set_Zip("62701"); }, "1 Main St||Springfield||62701|USA"},
      {[&] { a->Set_Line2("Suite 200 at the back"); }, "1 Main St|Suite 200 at the back|Springfield||62701|USA"},
      {[&] { a->Set_State("IL"); }, "1 Main St|Suite 200 at the back|Springfield|IL|62701|USA"},
      {[&] { a->Set_Line2("2"); }, "1 Main St|2|Springfield|IL|62701|USA"},
      {[&] { a->Set_City(""); }, "1 Main St|2||IL|62701|USA"},
      {[&] { a->Set_Line1(std::string("a\0b", 3)); }, std::string("a\0b|2||IL|62701|USA", 19)},
      {[&] { a->Set_Country(""); }, std::string("a\0b|2||IL|62701|", 16)},
      {[&] { a->Set_Line1(""); }, "|2||IL|62701|"},
  };
  for (const auto& step : steps) {
    step.write();
    EXPECT_EQ(all(), step.reads);
  }
}

// Raised by each TCountedAddress constructor and lowered by its destructor, so the tree test can
// tell whether the address it handed over was freed.
int gLiveAddresses = 0;
class TCountedAddress : public TAddress {
public:
  TCountedAddress() { gLiveAddresses++; }
  ~TCountedAddress() override { gLiveAddresses--; }
};

// Builds a list, a company, a person, an address, a phone and a custom field, drops the local
// references and then the list, and expects every object to be freed along with it.
TEST(AutomationContact, ReleasingTheLastReferenceFreesTheTree) {
  int32_t company = 0, person = 0;
  {
    TInterfaceRef<IContactList> top(new TContactList());
    TInterfaceRef<IContact> c = top->AddCompanyEx("Acme");
    TInterfaceRef<IContact> p = c->Get_ContactList()->AddPersonEx("Ann Lee");
    // The address is created with new and handed over, so the address list holds its only
    // reference.
    p->Get_AddressList()->AddExisting(new TCountedAddress());
    p->Get_PhoneList()->AddEx("555-1234");
    Supports<IContact2>(p.Get())->Get_CustomFields()->SetValue("Hobby", "chess");
    company = Supports<IContact2>(c.Get())->Get_Obj();
    person = Supports<IContact2>(p.Get())->Get_Obj();
    EXPECT_EQ(gLiveAddresses, 1);
    // Dropping the local references leaves the list as the only owner of the company and, through
    // the company, of the person.
    c.Reset();
    p.Reset();
    // The list still holds the company, the company its people.
    EXPECT_NE(TContact2::FromObj(company), nullptr);
    EXPECT_NE(TContact2::FromObj(person), nullptr);
  }
  // Once the list's scope ends, both handles go stale and the address count returns to zero, which
  // requires the whole chain of held objects to be released.
  EXPECT_EQ(TContact2::FromObj(company), nullptr);
  EXPECT_EQ(TContact2::FromObj(person), nullptr);
  EXPECT_EQ(gLiveAddresses, 0);

  // An item a client still holds outlives the list it was in.
  TInterfaceRef<IAddress> kept;
  {
    TInterfaceRef<IContact> c(new TContact2());
    // AddEx returns a reference to the new address, and kept holds it after the contact and its
    // list go out of scope.
    kept = c->Get_AddressList()->AddEx("1 Main St", "", "Springfield", "IL", "62701", "USA");
  }
  EXPECT_EQ(kept->Get_City(), "Springfield");
}

}  // namespace
}  // namespace XELT
