/*
 * Checks the contact-field registry and the record's generic field access through field
 * descriptors. Each test first registers the record's field classes and then the exporter's, so
 * the registry lists them in that order and numbers them from 1. The checks cover the registry's
 * order and codes and how a descriptor derives its name, auxiliary flag and count link. They then
 * read, write and walk a filled TkvrContact through descriptors, where GetFieldValue,
 * GetFieldAsStringAt and HasFieldAt must agree, SetFieldValue touches only existing items, and
 * ForEachField visits single fields before list items.
 */
#include "components/contacts/kvrContactFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "platform/exception.h"

namespace {

// Every test registers both groups again; RegistryOrder shows a repeated registration adds
// nothing, so the list stays at 77 classes however many tests run.
class ContactFields : public ::testing::Test {
protected:
  // The programs' start-up steps, in their order.
  void SetUp() override {
    // The record's classes must come first: they take codes 1 to 34 and the exporter's start at
    // 35, which RegistryOrder and the ForEachField counts rely on.
    RegisterContactFields();
    RegisterTovaContactFields();
  }
};

// Collects names in registry order, so comparing with a vector checks the order as well as the
// members.
std::vector<std::string> RegisteredNames() {
  std::vector<std::string> names;
  for (TContactFieldClass field : GetContactFieldClasses()) names.push_back(field->FieldName());
  return names;
}

TEST_F(ContactFields, RegistryOrder) {
  // 34 record names followed by 43 exporter names, 77 in all, the size checked after
  // re-registration below.
  const std::vector<std::string> expected = {
      // The record's classes, alphabetical by class name.
      "AddressCity", "AddressCount", "AddressCountry", "AddressLine1", "AddressLine2", "AddressPostalCode",
      "AddressState", "AddressTag", "CompanyName", "Context", "ContextPost", "ContextPre", "CustomFieldCount",
      "CustomFieldName", "CustomFieldValue", "Department", "Email", "EmailCount", "FirstName", "FullName",
      "JobTitle", "LastName", "MiddleName", "NamePrefix", "NameSuffix", "PhoneCount", "PhoneText", "PhoneType",
      "SourceURL", "URL", "URLCount", "VenueCount", "VenueText", "VenueType",
      // The exporter's classes.
      "SIC", "NAICS", "Biography", "Notes", "PositionNumber", "SearchSite", "SearchKeywords",
      "ResumeSkillsText", "ResumeExperienceText", "ResumeEducationText", "ResumeText", "Revenue", "Employees",
      "Industry", "StockSymbol", "YearEstablished", "Birthday", "Nickname", "SalaryCurrent", "SalaryRequest",
      "WillingToTravel", "WillingToRelocate", "NTEE", "SchoolDegree", "SchoolDegree2", "DUNS", "ResumeHRXML",
      "CreatedBy", "GroupName", "User1", "User2", "User3", "User4", "SpouseName", "AssistantName",
      "Citizenship", "ContactOK", "DateFirstAvailable", "DateLastAvailable", "Gender", "MaritalStatus",
      "Score", "UserTags"};
  EXPECT_EQ(RegisteredNames(), expected);
  // Each class names its own value, numbered in registration order.
  const TContactFieldClassList& classes = GetContactFieldClasses();
  // Codes follow positions from 1: "AddressCity" at index 0 has code 1, and "SIC" at index 34 has
  // code 35.
  for (size_t i = 0; i < classes.size(); ++i) EXPECT_EQ(classes[i]->FieldCode(), static_cast<int>(i) + 1);
  // Index 34 is "SIC", the first exporter class; every class from there on derives from
  // TTovaContactField.
  for (size_t i = 34; i < classes.size(); ++i)
    EXPECT_TRUE(FieldClassInheritsFrom<TTovaContactField>(classes[i])) << expected[i];

  // Repeated start-up steps add nothing.
  RegisterTovaContactFields();
  // Registering again, and in the other order, still leaves 77 classes, so a class already listed
  // is not appended a second time.
  RegisterContactFields();
  EXPECT_EQ(GetContactFieldClasses().size(), 77u);
}

// Two descriptor classes that are never registered: one without the usual name prefix and one with
// it in capitals, to check how FieldName is derived.
class TOwnField : public TkvrContactField {};
class TKVRCONTACTFIELDShouting : public TkvrContactField {};

TEST_F(ContactFields, ClassOperations) {
  EXPECT_EQ(ContactFieldClass<TkvrContactFieldAddressPostalCode>()->FieldName(), "AddressPostalCode");
  EXPECT_EQ(ContactFieldClass<TkvrContactFieldURLCount>()->FieldName(), "URLCount");
  EXPECT_EQ(ContactFieldClass<TkvrContactFieldSIC>()->FieldName(), "SIC");
  // FieldName is the class name with a leading "TkvrContactField" dropped; a class without that
  // prefix keeps its whole name, and the next line shows the prefix is matched regardless of
  // letter case.
  EXPECT_EQ(ContactFieldClass<TOwnField>()->FieldName(), "TOwnField");  // no prefix: the whole name
  EXPECT_EQ(ContactFieldClass<TKVRCONTACTFIELDShouting>()->FieldName(), "Shouting");
  // A class that was never registered has no code of its own and reports cfNone.
  EXPECT_EQ(ContactFieldClass<TOwnField>()->FieldCode(), cfNone);
  // One descriptor per class.
  EXPECT_EQ(ContactFieldClass<TkvrContactFieldSIC>(), ContactFieldClass<TkvrContactFieldSIC>());

  for (TContactFieldClass field : GetContactFieldClasses()) {
    // The auxiliary classes are exactly the count classes plus CustomFieldName; every other
    // registered class, exporter classes included, must report false.
    const bool auxiliary = FieldClassInheritsFrom<TkvrContactMultiFieldCount>(field) ||
                           field == ContactFieldClass<TkvrContactFieldCustomFieldName>();
    EXPECT_EQ(field->IsAuxiliary(), auxiliary) << field->FieldName();
  }
  // FullName is a calculated field built from the name parts, not an item of any list.
  EXPECT_TRUE(FieldClassInheritsFrom<TkvrContactCalculatedField>(ContactFieldClass<TkvrContactFieldFullName>()));
  EXPECT_FALSE(FieldClassInheritsFrom<TkvrContactMultiField>(ContactFieldClass<TkvrContactFieldFullName>()));

  const struct {
    TContactFieldClass item;
    TContactFieldClass count;
  } groups[] = {
      {ContactFieldClass<TkvrContactFieldAddressTag>(), ContactFieldClass<TkvrContactFieldAddressCount>()},
      {ContactFieldClass<TkvrContactFieldAddressLine1>(), ContactFieldClass<TkvrContactFieldAddressCount>()},
      {ContactFieldClass<TkvrContactFieldURL>(), ContactFieldClass<TkvrContactFieldURLCount>()},
      {ContactFieldClass<TkvrContactFieldVenueType>(), ContactFieldClass<TkvrContactFieldVenueCount>()},
      {ContactFieldClass<TkvrContactFieldPhoneText>(), ContactFieldClass<TkvrContactFieldPhoneCount>()},
      {ContactFieldClass<TkvrContactFieldEmail>(), ContactFieldClass<TkvrContactFieldEmailCount>()},
      {ContactFieldClass<TkvrContactFieldCustomFieldName>(), ContactFieldClass<TkvrContactFieldCustomFieldCount>()},
      {ContactFieldClass<TkvrContactFieldCustomFieldValue>(), ContactFieldClass<TkvrContactFieldCustomFieldCount>()},
  };
  for (const auto& g : groups) {
    // Each item class names the count class of its list: all address fields share AddressCount,
    // and the custom-field name and value share CustomFieldCount.
    const auto* item = dynamic_cast<const TkvrContactMultiFieldItem*>(g.item);
    ASSERT_NE(item, nullptr) << g.item->FieldName();
    EXPECT_EQ(item->CountField(), g.count) << g.item->FieldName();
  }
}

// Builds a record whose list counts read back as 2 addresses, 2 phones, 1 email, 1 URL, 2 venues
// and 1 custom field; the second address holds only a city.
void Fill(TkvrContact& c) {
  c.Name.Pre = "Dr";
  c.Name.First = "John";
  c.Name.Middle = "Q";
  c.Name.Last = "Smith";
  c.Name.Post = "PhD";
  c.Name.Ancestor = "Jr";
  c.CompanyName = "Acme";
  c.JobTitle = "CTO";
  c.Department = "Labs";
  c.Context = "ctx";
  c.ContextPre = "pre";
  c.ContextPost = "post";
  c.SourceURL = "http://src";
  TkvrAddress* a = c.AddAddress();
  a->Line1 = "1 Main St";
  a->Line2 = "Suite 2";
  a->City = "Springfield";
  a->State = "IL";
  a->PostalCode = "62701";
  a->Country = "USA";
  a->Tag = "Work";
  c.AddAddress()->City = "Second City";
  // Ten plain digits, which SetText stores reformatted as "555-123-4567", the value the PhoneText
  // case expects.
  c.AddPhone()->SetText("5551234567");  // kind 0
  TkvrPhone* fax = c.AddPhone();
  fax->SetText("555-000-1111");
  fax->PhoneType = 1;
  c.AddEmail("a@acme.com");
  c.AddURL("http://acme.com");
  c.Venues.AddVenue("js", lvVenueNone);
  c.Venues.AddVenue("@js", lvVenueSocial);
  c.CustomFields.SetValue("Shoe", "42");
}

TEST_F(ContactFields, GetFieldValueOfEveryRecordClass) {
  TkvrContact c;
  Fill(c);
  // NameSuffix joins Post and Ancestor as "PhD Jr", while FullName puts Ancestor before Post: "Dr
  // John Q Smith Jr PhD". Phone kinds read as words, with kind 0 as "Default" and kind 1 as "Fax".
  const struct {
    TContactFieldClass field;
    int index;
    // An empty expected value means GetFieldValue and HasFieldAt must both answer false.
    const char* value;  // empty: no value
  } cases[] = {
      {ContactFieldClass<TkvrContactFieldCompanyName>(), 0, "Acme"},
      {ContactFieldClass<TkvrContactFieldCompanyName>(), 7, "Acme"},  // single fields ignore the index
      {ContactFieldClass<TkvrContactFieldJobTitle>(), 0, "CTO"},
      {ContactFieldClass<TkvrContactFieldDepartment>(), 0, "Labs"},
      {ContactFieldClass<TkvrContactFieldContext>(), 0, "ctx"},
      {ContactFieldClass<TkvrContactFieldContextPre>(), 0, "pre"},
      {ContactFieldClass<TkvrContactFieldContextPost>(), 0, "post"},
      {ContactFieldClass<TkvrContactFieldSourceURL>(), 0, "http://src"},
      {ContactFieldClass<TkvrContactFieldFirstName>(), 0, "John"},
      {ContactFieldClass<TkvrContactFieldMiddleName>(), 0, "Q"},
      {ContactFieldClass<TkvrContactFieldLastName>(), 0, "Smith"},
      {ContactFieldClass<TkvrContactFieldNamePrefix>(), 0, "Dr"},
      {ContactFieldClass<TkvrContactFieldNameSuffix>(), 0, "PhD Jr"},
      {ContactFieldClass<TkvrContactFieldFullName>(), 0, "Dr John Q Smith Jr PhD"},
      {ContactFieldClass<TkvrContactFieldAddressCount>(), 0, "2"},
      {ContactFieldClass<TkvrContactFieldPhoneCount>(), 0, "2"},
      {ContactFieldClass<TkvrContactFieldEmailCount>(), 0, "1"},
      {ContactFieldClass<TkvrContactFieldURLCount>(), 0, "1"},
      {ContactFieldClass<TkvrContactFieldVenueCount>(), 0, "2"},
      {ContactFieldClass<TkvrContactFieldCustomFieldCount>(), 0, "1"},
      {ContactFieldClass<TkvrContactFieldPhoneText>(), 0, "555-123-4567"},
      {ContactFieldClass<TkvrContactFieldPhoneText>(), 1, "555-000-1111"},
      {ContactFieldClass<TkvrContactFieldPhoneText>(), 2, ""},  // beyond the list: no value, no error
      {ContactFieldClass<TkvrContactFieldPhoneType>(), 0, "Default"},
      {ContactFieldClass<TkvrContactFieldPhoneType>(), 1, "Fax"},
      {ContactFieldClass<TkvrContactFieldEmail>(), 0, "a@acme.com"},
      {ContactFieldClass<TkvrContactFieldEmail>(), 1, ""},
      {ContactFieldClass<TkvrContactFieldAddressLine1>(), 0, "1 Main St"},
      {ContactFieldClass<TkvrContactFieldAddressLine2>(), 0, "Suite 2"},
      {ContactFieldClass<TkvrContactFieldAddressCity>(), 0, "Springfield"},
      {ContactFieldClass<TkvrContactFieldAddressCity>(), 1, "Second City"},
      {ContactFieldClass<TkvrContactFieldAddressCity>(), 2, ""},
      {ContactFieldClass<TkvrContactFieldAddressState>(), 0, "IL"},
      {ContactFieldClass<TkvrContactFieldAddressPostalCode>(), 0, "62701"},
      {ContactFieldClass<TkvrContactFieldAddressCountry>(), 0, "USA"},
      {ContactFieldClass<TkvrContactFieldAddressTag>(), 0, "Work"},
      {ContactFieldClass<TkvrContactFieldAddressTag>(), 1, ""},
      {ContactFieldClass<TkvrContactFieldURL>(), 0, "http://acme.com"},
      {ContactFieldClass<TkvrContactFieldVenueText>(), 1, "@js"},
      {ContactFieldClass<TkvrContactFieldVenueType>(), 0, ""},  // kind 0 has no word
      {ContactFieldClass<TkvrContactFieldVenueType>(), 1, "social"},
      {ContactFieldClass<TkvrContactFieldCustomFieldName>(), 0, "Shoe"},
      {ContactFieldClass<TkvrContactFieldCustomFieldValue>(), 0, "42"},
      {ContactFieldClass<TkvrContactFieldCustomFieldValue>(), 1, ""},
      {ContactFieldClass<TkvrContactFieldSIC>(), 0, ""},  // a plain record knows no exporter field
      {ContactFieldClass<TOwnField>(), 0, ""},
      {nullptr, 0, ""},
  };
  for (const auto& k : cases) {
    // Labels each failure with the field name and index, using "null" for the null descriptor
    // case.
    const std::string what = (k.field ? k.field->FieldName() : "null") + "@" + std::to_string(k.index);
    // Preset to non-empty text so a miss is seen to clear the out-value rather than leave it
    // alone.
    std::string value = "stale";
    // *k.value != 0 is true exactly when the expected C string is non-empty, that is, when a value
    // should be found.
    EXPECT_EQ(c.GetFieldValue(k.field, k.index, value), *k.value != 0) << what;
    EXPECT_EQ(value, k.value) << what;
    EXPECT_EQ(c.GetFieldAsStringAt(k.field, k.index), k.value) << what;
    EXPECT_EQ(c.HasFieldAt(k.field, k.index), *k.value != 0) << what;
  }
  // Without an index the first item is read, so AddressCity gives the first address's city.
  EXPECT_EQ(c.GetFieldAsString(ContactFieldClass<TkvrContactFieldAddressCity>()), "Springfield");
  EXPECT_TRUE(c.HasField(ContactFieldClass<TkvrContactFieldEmail>()));

  // A count field has a value even on an empty record: GetFieldValue returns true with "0".
  TkvrContact empty;
  std::string value;
  EXPECT_TRUE(empty.GetFieldValue(ContactFieldClass<TkvrContactFieldPhoneCount>(), 0, value));
  EXPECT_EQ(value, "0");
}

// An index past the end of a list gives no value (index 2 above), but a negative index on an item
// field raises EListError.
TEST_F(ContactFields, NegativeItemIndexesReachTheList) {
  TkvrContact c;
  Fill(c);
  std::string value;
  for (TContactFieldClass field : GetContactFieldClasses()) {
    // Only item fields index into a list; single fields and counts are expected to take -1 without
    // an error.
    if (!FieldClassInheritsFrom<TkvrContactMultiFieldItem>(field)) {
      // Single fields and counts ignore the index.
      EXPECT_NO_THROW(c.GetFieldValue(field, -1, value)) << field->FieldName();
      continue;
    }
    EXPECT_THROW(c.GetFieldValue(field, -1, value), EListError) << field->FieldName();
    // CustomFieldName is left out of the set check, since SetFieldValue never writes custom-field
    // names, as the SetFieldValue test shows.
    if (field != ContactFieldClass<TkvrContactFieldCustomFieldName>()) {
      EXPECT_THROW(c.SetFieldValue(field, -1, "x"), EListError) << field->FieldName();
    }
  }
}

TEST_F(ContactFields, SetFieldValue) {
  TkvrContact c;
  Fill(c);
  // The read-back shows how values are normalized: "Sr  MD" becomes "Sr MD", "15559998888 x 7" is
  // formatted as "1-555-999-8888 ext. 7", "Home phone" becomes kind Home, and " Blog " becomes
  // "blog".
  const struct {
    TContactFieldClass field;
    int index;
    const char* value;
    const char* readBack;
  } cases[] = {
      {ContactFieldClass<TkvrContactFieldCompanyName>(), 3, "Initech", "Initech"},
      {ContactFieldClass<TkvrContactFieldJobTitle>(), 0, "CEO", "CEO"},
      {ContactFieldClass<TkvrContactFieldDepartment>(), 0, "", ""},
      {ContactFieldClass<TkvrContactFieldContext>(), 0, "c2", "c2"},
      {ContactFieldClass<TkvrContactFieldContextPre>(), 0, "p2", "p2"},
      {ContactFieldClass<TkvrContactFieldContextPost>(), 0, "q2", "q2"},
      {ContactFieldClass<TkvrContactFieldSourceURL>(), 0, "http://x", "http://x"},
      {ContactFieldClass<TkvrContactFieldNameSuffix>(), 0, "Sr  MD", "Sr MD"},
      {ContactFieldClass<TkvrContactFieldPhoneText>(), 1, "15559998888 x 7", "1-555-999-8888 ext. 7"},
      {ContactFieldClass<TkvrContactFieldPhoneType>(), 0, "Home phone", "Home"},
      {ContactFieldClass<TkvrContactFieldEmail>(), 0, "b@acme.com", "b@acme.com"},
      {ContactFieldClass<TkvrContactFieldURL>(), 0, "http://b", "http://b"},
      {ContactFieldClass<TkvrContactFieldAddressLine1>(), 1, "9 Elm", "9 Elm"},
      {ContactFieldClass<TkvrContactFieldAddressLine2>(), 1, "Apt 1", "Apt 1"},
      {ContactFieldClass<TkvrContactFieldAddressCity>(), 1, "Capital", "Capital"},
      {ContactFieldClass<TkvrContactFieldAddressState>(), 1, "ON", "ON"},
      {ContactFieldClass<TkvrContactFieldAddressPostalCode>(), 1, "K1A", "K1A"},
      {ContactFieldClass<TkvrContactFieldAddressCountry>(), 1, "Canada", "Canada"},
      {ContactFieldClass<TkvrContactFieldAddressTag>(), 1, "Home", "Home"},
      {ContactFieldClass<TkvrContactFieldVenueText>(), 0, "skype:js", "skype:js"},
      {ContactFieldClass<TkvrContactFieldVenueType>(), 0, " Blog ", "blog"},
      {ContactFieldClass<TkvrContactFieldCustomFieldValue>(), 0, "43", "43"},
      // Counts and custom-field names are never set.
      {ContactFieldClass<TkvrContactFieldPhoneCount>(), 0, "9", "2"},
      {ContactFieldClass<TkvrContactFieldCustomFieldName>(), 0, "Hat", "Shoe"},
  };
  // All cases change one record in turn; the address cases write index 1 only, which leaves
  // address 0 as Fill made it.
  for (const auto& k : cases) {
    c.SetFieldValue(k.field, k.index, k.value);
    EXPECT_EQ(c.GetFieldAsStringAt(k.field, k.index), k.readBack) << k.field->FieldName();
  }
  EXPECT_EQ(c.CustomFields.GetNameByIndex(0), "Shoe");
  EXPECT_EQ(c.GetAddress(0)->City, "Springfield");  // only the item asked for

  // The name parts, and the full name parsed into them.
  c.SetFieldAsString(ContactFieldClass<TkvrContactFieldFullName>(), 0, "Mrs Ann Lee");
  // Setting FullName parses "Mrs Ann Lee" into all the parts, so the suffix "Sr MD" written above
  // is emptied too.
  EXPECT_EQ(c.GetFieldAsString(ContactFieldClass<TkvrContactFieldFirstName>()), "Ann");
  EXPECT_EQ(c.GetFieldAsString(ContactFieldClass<TkvrContactFieldNamePrefix>()), "Mrs");
  EXPECT_EQ(c.GetFieldAsString(ContactFieldClass<TkvrContactFieldNameSuffix>()), "");
  c.SetFieldAsString(ContactFieldClass<TkvrContactFieldMiddleName>(), 0, "B");
  c.SetFieldAsString(ContactFieldClass<TkvrContactFieldLastName>(), 0, "Ray");
  c.SetFieldAsString(ContactFieldClass<TkvrContactFieldFirstName>(), 0, "Al");
  c.SetFieldAsString(ContactFieldClass<TkvrContactFieldNamePrefix>(), 0, "Mr");
  // Setting the parts one by one rebuilds the full name from them.
  EXPECT_EQ(c.GetFullName(), "Mr Al B Ray");

  // Item fields never make an item.
  TkvrContact empty;
  // On a record without items an item index does not exist, so each write is dropped; an
  // unregistered or null descriptor is ignored too.
  empty.SetFieldValue(ContactFieldClass<TkvrContactFieldEmail>(), 0, "x@y.z");
  empty.SetFieldValue(ContactFieldClass<TkvrContactFieldAddressCity>(), 0, "X");
  empty.SetFieldValue(ContactFieldClass<TkvrContactFieldVenueText>(), 0, "X");
  empty.SetFieldValue(ContactFieldClass<TOwnField>(), 0, "X");
  empty.SetFieldValue(nullptr, 0, "X");
  EXPECT_EQ(empty.EmailCount(), 0);
  EXPECT_EQ(empty.AddressCount(), 0);
  EXPECT_EQ(empty.Venues.Count(), 0);
}

// One ForEachField callback: field name, list count, item index and the running call number. The
// defaulted == lets whole call lists be compared at once.
struct TCall {
  std::string Field;
  int Count;
  int Index;
  int Number;
  bool operator==(const TCall&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TCall& c) {
  return os << c.Field << " " << c.Index << "/" << c.Count << " #" << c.Number;
}

TEST_F(ContactFields, ForEachFieldWalksSingleFieldsThenItems) {
  TkvrContact c;
  c.CompanyName = "Acme";
  c.AddAddress();
  c.AddAddress();
  c.CustomFields.SetValue("Shoe", "42");
  std::vector<TCall> calls;
  int context = 7;
  // The callback gets the record, the context pointer as passed in, a flag it can clear to stop
  // the walk, a call number from 0, and the list count and index, which are 1 and 0 for single
  // fields.
  c.ForEachField(&context, [&](TkvrContact* contact, TContactFieldClass field, void* ctx, bool& more, int number,
                               int count, int index) {
    EXPECT_EQ(contact, &c);
    EXPECT_EQ(ctx, &context);
    EXPECT_TRUE(more);
    calls.push_back({field->FieldName(), count, index, number});
  });
  std::vector<TCall> expected;
  auto add = [&](const std::string& name, int count, int index) {
    // The expected number is the entry's own position, so calls must be numbered consecutively
    // from 0 across both passes.
    expected.push_back({name, count, index, static_cast<int>(expected.size())});
  };
  // The record's twelve single fields, in registry order; FullName and the count fields are not
  // visited.
  for (const char* single : {"CompanyName", "Context", "ContextPost", "ContextPre", "Department", "FirstName",
                             "JobTitle", "LastName", "MiddleName", "NamePrefix", "NameSuffix", "SourceURL"})
    add(single, 1, 0);
  // The exporter's fields are single fields too, whether the record holds them or not.
  const TContactFieldClassList& classes = GetContactFieldClasses();
  // Counting from index 34 covers the 43 exporter classes.
  for (size_t i = 34; i < classes.size(); ++i) add(classes[i]->FieldName(), 1, 0);
  // Then every address for one field before the next field; empty lists report nothing.
  for (const char* addressField : {"AddressCity", "AddressCountry", "AddressLine1", "AddressLine2",
                                   "AddressPostalCode", "AddressState", "AddressTag"}) {
    add(addressField, 2, 0);
    add(addressField, 2, 1);
  }
  // CustomFieldName is auxiliary and not visited, so only the value of the one custom field
  // appears.
  add("CustomFieldValue", 1, 0);
  EXPECT_EQ(calls, expected);

  int seen = 0;
  // Clearing the flag in the first call stops the walk after exactly one call.
  c.ForEachField(nullptr, [&](TkvrContact*, TContactFieldClass, void*, bool& more, int, int, int) {
    ++seen;
    more = false;
  });
  EXPECT_EQ(seen, 1);

  // Stopping inside the item pass ends the walk there too.
  seen = 0;
  c.ForEachField(nullptr, [&](TkvrContact*, TContactFieldClass field, void*, bool& more, int, int, int index) {
    ++seen;
    if (field == ContactFieldClass<TkvrContactFieldAddressCity>() && index == 1) more = false;
  });
  // 12 record singles, then 43 exporter singles, then AddressCity at index 0 and 1: 57 calls.
  // AddressCity is the first item field, so stopping at its index 1 ends the whole walk.
  EXPECT_EQ(seen, 12 + 43 + 2);
}

}  // namespace
