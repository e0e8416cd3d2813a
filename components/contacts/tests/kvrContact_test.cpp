/*
 * Checks the contact entities: addresses, phones and the contact record that holds lists of them.
 * Address checks cover copying between entities of one class, exact field equality and emptiness.
 * Phone checks cover how digit-only numbers are formatted and how Text, Number and Extension
 * rebuild one another. Record checks use ContactFill and ExpectFilled as a pair, ExpectFilled
 * verifying every value ContactFill sets; they cover clearing, assignment and cloning that keep
 * the items' own classes, first-item accessors, index errors, and the comparisons CompareKind and
 * Compare.
 */
#include "components/contacts/kvrContact.h"

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/exception.h"

namespace {

// All seven fields are non-empty and distinct, so a field missed by Assign or Equals shows up.
TkvrAddress Filled() {
  TkvrAddress a;
  a.Line1 = "12 Main St";
  a.Line2 = "Suite 4";
  a.City = "Springfield";
  a.State = "IL";
  a.PostalCode = "62701";
  a.Country = "USA";
  a.Tag = "Work";
  return a;
}

// An entity class that is neither address, phone nor record, used to try assignment between
// classes.
class TOtherEntity : public TkvrContactEntity {};

TEST(kvrAddress, AssignCopiesAllSevenFields) {
  const TkvrAddress src = Filled();
  TkvrAddress dst;
  dst.Assign(&src);
  EXPECT_TRUE(dst.Equals(&src));
  EXPECT_EQ(dst.Tag, "Work");

  // Cloning, as the record's lists do.
  auto clone = src.NewInstance();
  clone->Assign(&src);
  // NewInstance gives an object of src's class, which Assign then fills; this is how the record's
  // lists copy their items.
  EXPECT_TRUE(src.Equals(dynamic_cast<TkvrAddress*>(clone.get())));
}

TEST(kvrAddress, AssignFromAnotherClassRaisesTheConversionError) {
  TkvrAddress dst = Filled();
  TOtherEntity other;
  try {
    dst.Assign(&other);
    FAIL();
  } catch (const EConvertError& e) {
    // The message names the source class first and then the target class.
    EXPECT_EQ(e.Message, "Cannot assign a TOtherEntity to a TkvrAddress");
  }
  // A null source also raises, and so does assigning an address into an entity of another class.
  EXPECT_THROW(dst.Assign(nullptr), EConvertError);
  EXPECT_THROW(other.Assign(&dst), EConvertError);
  const TkvrAddress original = Filled();
  // Every failed Assign left the address as it was.
  EXPECT_TRUE(dst.Equals(&original));  // unchanged
}

TEST(kvrAddress, EqualsComparesEveryFieldExactly) {
  const TkvrAddress a = Filled();
  EXPECT_FALSE(a.Equals(nullptr));
  const TAddressField fields[] = {&TkvrAddress::PostalCode, &TkvrAddress::State, &TkvrAddress::Tag,
                                  &TkvrAddress::Line2,      &TkvrAddress::Line1, &TkvrAddress::Country,
                                  &TkvrAddress::City};
  for (auto field : fields) {
    TkvrAddress b = Filled();
    EXPECT_TRUE(a.Equals(&b));
    // Changing one field at a time shows that Equals checks each field on its own.
    field.Set(b, field.Get(a) + "x");
    EXPECT_FALSE(a.Equals(&b));
    b = Filled();
    std::string lowered = field.Get(b);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    field.Set(b, lowered);
    // Lowering only tests something where the text has letters; "62701" is unchanged by it and is
    // skipped.
    if (field.Get(b) != field.Get(a)) {
      EXPECT_FALSE(a.Equals(&b)) << "letter case counts";
    }
  }
}

TEST(kvrAddress, IsEmptyIgnoresTheTag) {
  TkvrAddress a;
  EXPECT_TRUE(a.IsEmpty());
  a.Tag = "Home";
  // The tag alone does not make an address non-empty; any other field does.
  EXPECT_TRUE(a.IsEmpty());
  a.Country = "France";
  EXPECT_FALSE(a.IsEmpty());
}

TEST(kvrAddress, StreetLines) {
  // GetStreetLines joins the two lines with one blank, and an empty line adds no blank.
  struct Case { const char* line1; const char* line2; const char* lines; } cases[] = {
      {"", "", ""}, {"12 Main St", "", "12 Main St"}, {"", "Suite 4", "Suite 4"}, {"12 Main St", "Suite 4", "12 Main St Suite 4"},
  };
  for (const auto& c : cases) {
    TkvrAddress a;
    a.Line1 = c.line1;
    a.Line2 = c.line2;
    EXPECT_EQ(a.GetStreetLines(), c.lines);
  }
}

// ---- Phones ----

TEST(kvrPhone, FormatPlainPhoneDigits) {
  // Only trimmed text of exactly ten digits, or eleven digits starting with 1, gets dashes; any
  // other length or any other character leaves the trimmed text as it is.
  const struct {
    const char* text;
    const char* formatted;
  } cases[] = {
      {"5551234567", "555-123-4567"},
      {"  5551234567\t", "555-123-4567"},
      {"15551234567", "1-555-123-4567"},
      {"25551234567", "25551234567"},     // eleven digits not starting with 1
      {"555123456789", "555123456789"},   // twelve digits
      {"555123456", "555123456"},         // nine
      {"(555) 1234567", "(555) 1234567"},  // separators: never reformatted
      {"555 123 4567", "555 123 4567"},
      {"555-123-4567", "555-123-4567"},
      {"555123456x", "555123456x"},       // ten characters, nine digits
      {" abc ", "abc"},                   // always trimmed
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPlainPhoneDigits(c.text), c.formatted) << "'" << c.text << "'";
}

TEST(kvrPhone, SetTextSplitsAndFormats) {
  // SetText splits off an extension after a keyword, formats the number, and rebuilds Text only
  // when formatting changed the number.
  const struct {
    const char* text;
    const char* number;
    const char* extension;
    const char* kept;  // Text afterwards
  } cases[] = {
      {"5551234567", "555-123-4567", "", "555-123-4567"},
      // The untrimmed number differs from its formatted form, so Text is rebuilt.
      {"  5551234567  ", "555-123-4567", "", "555-123-4567"},
      {"(555) 123-4567", "(555) 123-4567", "", "(555) 123-4567"},
      {"555 123 4567", "555 123 4567", "", "555 123 4567"},
      {"15551234567", "1-555-123-4567", "", "1-555-123-4567"},
      {"25551234567", "25551234567", "", "25551234567"},
      {"5551234567 ext 12", "555-123-4567", "12", "555-123-4567 ext. 12"},
      // Nothing reformatted: Text stays as it was set, keyword and spacing included.
      {"555-123-4567  x 9", "555-123-4567", "9", "555-123-4567  x 9"},
      {"(555) 123-4567 Extension 800", "(555) 123-4567", "800", "(555) 123-4567 Extension 800"},
      // Without a keyword the number is the whole text; its formatted form is trimmed, so the
      // text is rebuilt from it.
      {"  call me  ", "call me", "", "call me"},
      {"", "", "", ""},
  };
  // GetText shows whether Text was rebuilt as number, " ext. " and extension, or kept exactly as
  // set.
  for (const auto& c : cases) {
    TkvrPhone p;
    p.SetText(c.text);
    EXPECT_EQ(p.GetNumber(), c.number) << "'" << c.text << "'";
    EXPECT_EQ(p.GetExtension(), c.extension) << "'" << c.text << "'";
    EXPECT_EQ(p.GetText(), c.kept) << "'" << c.text << "'";
  }
}

// Setting the extension or the number rebuilds Text as number plus " ext. " plus extension, or the
// number alone when the extension is empty; SetNumber applies no formatting.
TEST(kvrPhone, NumberAndExtensionRebuildTheText) {
  TkvrPhone p;
  p.SetText("555-123-4567 x 9");
  p.SetExtension("42");
  EXPECT_EQ(p.GetText(), "555-123-4567 ext. 42");
  p.SetNumber("555 000 1111");  // stored as given, no formatting
  EXPECT_EQ(p.GetNumber(), "555 000 1111");
  EXPECT_EQ(p.GetText(), "555 000 1111 ext. 42");
  p.SetExtension("");
  EXPECT_EQ(p.GetText(), "555 000 1111");
}

// SetTypeText maps "Mobile" to kind 2, which reads back as "Cell"; an unknown word gives the kind
// that reads back as "Default".
TEST(kvrPhone, TypeTextAssignAndEquals) {
  TkvrPhone a;
  a.SetText("5551234567 ext 3");
  a.SetTypeText("Mobile");
  EXPECT_EQ(a.PhoneType, 2);
  EXPECT_EQ(a.GetTypeText(), "Cell");
  a.SetTypeText("whatever");
  EXPECT_EQ(a.GetTypeText(), "Default");
  a.PhoneType = 1;

  TkvrPhone b;
  b.Assign(&a);
  EXPECT_EQ(b.GetText(), a.GetText());
  EXPECT_EQ(b.GetNumber(), "555-123-4567");
  EXPECT_EQ(b.GetExtension(), "3");
  EXPECT_EQ(b.PhoneType, 1);
  // Equals compares Text exactly and PhoneType, so "EXT. 3", which is kept as set, differs from
  // "ext. 3".
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(nullptr));
  b.PhoneType = 6;
  EXPECT_FALSE(a.Equals(&b));
  b.PhoneType = 1;
  b.SetText("555-123-4567 EXT. 3");  // the same number written otherwise is another text
  EXPECT_FALSE(a.Equals(&b));

  TkvrAddress address;
  // Phones and addresses cannot be assigned to each other in either direction.
  EXPECT_THROW(b.Assign(&address), EConvertError);
  EXPECT_THROW(address.Assign(&b), EConvertError);
}

// ---- The contact record ----

class TSpecialAddress : public TkvrAddress {
public:
  // Gives the class a NewInstance of its own, so clones made through it keep the class, as the
  // Assign and CloneEntity tests check.
  VELMORA_NEW_INSTANCE(TSpecialAddress)
};
class TSpecialPhone : public TkvrPhone {
public:
  VELMORA_NEW_INSTANCE(TSpecialPhone)
};
// A record whose factories make their own item classes.
class TSpecialContact : public TkvrContact {
public:
  VELMORA_NEW_INSTANCE(TSpecialContact)
  std::unique_ptr<TkvrAddress> NewAddress() const override { return std::make_unique<TSpecialAddress>(); }
  std::unique_ptr<TkvrPhone> NewPhone() const override { return std::make_unique<TSpecialPhone>(); }
};

// SetFullName parses "Dr John Q Smith Jr" into the name parts; the first phone's ten digits are
// stored formatted as "555-123-4567".
void ContactFill(TkvrContact& c) {
  c.SetFullName("Dr John Q Smith Jr");
  c.CompanyName = "Acme";
  c.JobTitle = "CTO";
  c.Department = "R&D";
  c.Context = "ctx";
  c.ContextPre = "before";
  c.ContextPost = "after";
  c.SourceURL = "http://example.com/team";
  TkvrAddress* a = c.AddAddress();
  a->Line1 = "12 Main St";
  a->City = "Springfield";
  c.AddAddress()->City = "Shelbyville";
  TkvrPhone* p = c.AddPhone();
  p->SetText("5551234567");
  p->PhoneType = 3;
  c.AddPhone()->SetText("555-000-1111");
  c.AddEmail("john@acme.com");
  c.AddEmail("js@example.org");
  c.AddURL("http://acme.com");
  c.Venues.AddVenue("jsmith", lvVenueIM);
  c.CustomFields.SetValue("Shoe", "42");
  c.Tags = {"hot", "cold"};
  c.Meta.SetValue("FullNameIn", "1");
  c.PageNumber = "3";
  c.Handle = "h1";
  c.ParentHandle = "h0";
}

void ExpectFilled(const TkvrContact& c) {
  EXPECT_EQ(c.GetFullName(), "Dr John Q Smith Jr");
  EXPECT_EQ(c.Name.Pre, "Dr");
  EXPECT_EQ(c.CompanyName, "Acme");
  EXPECT_EQ(c.JobTitle, "CTO");
  EXPECT_EQ(c.Department, "R&D");
  EXPECT_EQ(c.Context, "ctx");
  EXPECT_EQ(c.ContextPre, "before");
  EXPECT_EQ(c.ContextPost, "after");
  EXPECT_EQ(c.SourceURL, "http://example.com/team");
  ASSERT_EQ(c.AddressCount(), 2);
  EXPECT_EQ(c.GetAddress(0)->Line1, "12 Main St");
  EXPECT_EQ(c.GetAddress(1)->City, "Shelbyville");
  ASSERT_EQ(c.PhoneCount(), 2);
  EXPECT_EQ(c.GetPhone(0)->GetText(), "555-123-4567");
  EXPECT_EQ(c.GetPhone(0)->PhoneType, 3);
  EXPECT_EQ(c.Emails, (std::vector<std::string>{"john@acme.com", "js@example.org"}));
  EXPECT_EQ(c.URLs, (std::vector<std::string>{"http://acme.com"}));
  ASSERT_EQ(c.Venues.Count(), 1);
  EXPECT_EQ(c.Venues.GetText(0), "jsmith");
  EXPECT_EQ(c.Venues.GetKind(0), lvVenueIM);
  // The custom field set as "Shoe" is found under "shoe".
  EXPECT_EQ(c.CustomFields.GetValue("shoe"), "42");
  EXPECT_EQ(c.Tags, (std::vector<std::string>{"hot", "cold"}));
  EXPECT_EQ(c.Meta.GetValue("FullNameIn"), "1");
  EXPECT_EQ(c.PageNumber, "3");
  EXPECT_EQ(c.Handle, "h1");
  EXPECT_EQ(c.ParentHandle, "h0");
}

void ExpectEmpty(const TkvrContact& c) {
  EXPECT_TRUE(c.Name.IsEmpty());
  EXPECT_EQ(c.GetFullName(), "");
  for (const std::string* text : {&c.CompanyName, &c.JobTitle, &c.Department.Str(), &c.Context.Str(),
                                  &c.ContextPre.Str(), &c.ContextPost.Str(), &c.SourceURL.Str(), &c.PageNumber.Str(),
                                  &c.Handle.Str(), &c.ParentHandle.Str()})
    EXPECT_EQ(*text, "");
  EXPECT_EQ(c.AddressCount(), 0);
  EXPECT_EQ(c.PhoneCount(), 0);
  EXPECT_EQ(c.EmailCount(), 0);
  EXPECT_EQ(c.URLCount(), 0);
  EXPECT_EQ(c.Venues.Count(), 0);
  EXPECT_EQ(c.CustomFields.Count(), 0);
  EXPECT_TRUE(c.Tags.empty());
  EXPECT_EQ(c.Meta.Count(), 0);
  // The first-item getters answer empty text on an empty record.
  EXPECT_EQ(c.GetEmail(), "");
  EXPECT_EQ(c.GetURL(), "");
  EXPECT_EQ(c.GetPhoneText(), "");
  for (auto get : {&TkvrContact::GetAddressLine1, &TkvrContact::GetAddressLine2, &TkvrContact::GetCity,
                   &TkvrContact::GetState, &TkvrContact::GetPostalCode, &TkvrContact::GetCountry,
                   &TkvrContact::GetAddressTag})
    EXPECT_EQ((c.*get)(), "");
}

TEST(kvrContact, NewRecordIsEmptyAndClearEmptiesEverything) {
  TkvrContact c;
  ExpectEmpty(c);
  ContactFill(c);
  ExpectFilled(c);
  c.Clear();
  ExpectEmpty(c);
}

// TSpecialContact's factories make every item in TSpecialAddress and TSpecialPhone.
TEST(kvrContact, AssignCopiesEverythingAndClonesItemsInTheirOwnClasses) {
  TSpecialContact source;
  ContactFill(source);
  EXPECT_EQ(source.GetAddress(0)->ClassName(), "TSpecialAddress");

  TkvrContact copy;
  copy.CompanyName = "stale";
  copy.AddPhone()->SetText("999");
  // Assign replaces the copy's stale company name and its phone with everything from the source.
  copy.Assign(&source);
  ExpectFilled(copy);
  // Clones of the source's items, not the items themselves, and of the source's classes.
  EXPECT_NE(copy.GetAddress(0), source.GetAddress(0));
  EXPECT_EQ(copy.GetAddress(0)->ClassName(), "TSpecialAddress");
  EXPECT_EQ(copy.GetPhone(1)->ClassName(), "TSpecialPhone");
  // New items still come from the record's own factories.
  EXPECT_EQ(copy.AddAddress()->ClassName(), "TkvrAddress");
  EXPECT_EQ(source.AddPhone()->ClassName(), "TSpecialPhone");

  // The copy is independent of the source.
  source.Clear();
  EXPECT_EQ(copy.GetAddress(0)->Line1, "12 Main St");
  EXPECT_EQ(copy.CompanyName, "Acme");
}

TEST(kvrContact, AssignFromAnotherClassOrItselfChangesNothing) {
  TkvrContact c;
  ContactFill(c);
  TkvrAddress address;
  // Unlike addresses and phones, a record assigned from another class or from null ignores it
  // without an error.
  c.Assign(&address);  // no error
  c.Assign(nullptr);
  ExpectFilled(c);
  // Assigning a record to itself keeps its data.
  c.Assign(&c);
  ExpectFilled(c);
}

TEST(kvrContact, CloneEntityMakesTheEntitysOwnClass) {
  TSpecialContact c;
  ContactFill(c);
  // CloneEntity makes an object of the entity's own class and copies its content into it.
  std::unique_ptr<TkvrContactEntity> clone = CloneEntity(c);
  EXPECT_EQ(clone->ClassName(), "TSpecialContact");
  ExpectFilled(*dynamic_cast<TkvrContact*>(clone.get()));

  TkvrPhone phone;
  phone.SetText("15551234567");
  auto phoneClone = CloneEntity(phone);
  EXPECT_TRUE(phone.Equals(dynamic_cast<TkvrPhone*>(phoneClone.get())));
}

TEST(kvrContact, NameAccessors) {
  TkvrContact c;
  c.SetFullName("Mrs Jane Ann Doe PhD");
  EXPECT_EQ(c.GetNamePrefix(), "Mrs");
  EXPECT_EQ(c.GetFirstName(), "Jane");
  EXPECT_EQ(c.GetMiddleName(), "Ann");
  EXPECT_EQ(c.GetLastName(), "Doe");
  // The suffix is split at blanks into Post "PhD" and Ancestor "III", and read back joined by one
  // blank.
  c.SetNameSuffix("PhD  III");
  EXPECT_EQ(c.Name.Post, "PhD");
  EXPECT_EQ(c.Name.Ancestor, "III");
  EXPECT_EQ(c.GetNameSuffix(), "PhD III");
  c.SetFirstName("Janet");
  c.SetLastName("Roe");
  c.SetMiddleName("");
  c.SetNamePrefix("Dr");
  // The full name puts Ancestor before Post, and the empty middle name adds no blank.
  EXPECT_EQ(c.GetFullName(), "Dr Janet Roe III PhD");
}

// The first-address setters make an address only for a non-empty value; an empty value later
// clears just that field.
TEST(kvrContact, FirstAddressSettersCreateOnlyForAValue) {
  TkvrContact c;
  c.SetCity("");
  EXPECT_EQ(c.AddressCount(), 0);
  EXPECT_EQ(c.GetFirstAddress(false), nullptr);
  c.SetCity("Springfield");
  ASSERT_EQ(c.AddressCount(), 1);
  c.SetState("IL");
  c.SetState("");  // empties only State
  EXPECT_EQ(c.AddressCount(), 1);
  EXPECT_EQ(c.GetState(), "");
  EXPECT_EQ(c.GetCity(), "Springfield");

  using Setter = void (TkvrContact::*)(std::string_view);
  using Getter = std::string (TkvrContact::*)() const;
  const struct {
    Setter set;
    Getter get;
    TAddressField field;
  } fields[] = {
      {&TkvrContact::SetAddressLine1, &TkvrContact::GetAddressLine1, &TkvrAddress::Line1},
      {&TkvrContact::SetAddressLine2, &TkvrContact::GetAddressLine2, &TkvrAddress::Line2},
      {&TkvrContact::SetCity, &TkvrContact::GetCity, &TkvrAddress::City},
      {&TkvrContact::SetState, &TkvrContact::GetState, &TkvrAddress::State},
      {&TkvrContact::SetPostalCode, &TkvrContact::GetPostalCode, &TkvrAddress::PostalCode},
      {&TkvrContact::SetCountry, &TkvrContact::GetCountry, &TkvrAddress::Country},
      {&TkvrContact::SetAddressTag, &TkvrContact::GetAddressTag, &TkvrAddress::Tag},
  };
  for (const auto& f : fields) {
    TkvrContact r;
    (r.*f.set)("");
    EXPECT_EQ(r.AddressCount(), 0);
    (r.*f.set)("v");
    ASSERT_EQ(r.AddressCount(), 1);
    EXPECT_EQ((r.*f.get)(), "v");
    EXPECT_EQ(f.field.Get(*r.GetAddress(0)), "v");
    f.field.Set(*r.AddAddress(), "second");
    (r.*f.set)("w");  // always the first address
    EXPECT_EQ(f.field.Get(*r.GetAddress(0)), "w");
    EXPECT_EQ(f.field.Get(*r.GetAddress(1)), "second");
  }
}

TEST(kvrContact, FirstItemsAndPhonesByKind) {
  TkvrContact c;
  EXPECT_EQ(c.GetFirstPhone(false), nullptr);
  // With true, GetFirstPhone makes a phone when there is none, and later calls return that same
  // phone.
  TkvrPhone* made = c.GetFirstPhone(true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(c.GetFirstPhone(true), made);
  EXPECT_EQ(c.PhoneCount(), 1);
  made->SetText("555-1000");
  made->PhoneType = 1;
  c.AddPhone()->PhoneType = 3;
  TkvrPhone* secondFax = c.AddPhone();
  secondFax->PhoneType = 1;
  EXPECT_EQ(c.GetPhoneText(), "555-1000");
  // FindPhoneByType(kind, n) returns the n-th phone of that kind, counting from 0: the kind-1
  // phones are made (0) and secondFax (1), so n = 2 finds none, and kind 6 has no phone.
  EXPECT_EQ(c.FindPhoneByType(1, 0), made);
  EXPECT_EQ(c.FindPhoneByType(1, 1), secondFax);
  EXPECT_EQ(c.FindPhoneByType(1, 2), nullptr);
  EXPECT_EQ(c.FindPhoneByType(6, 0), nullptr);
  TkvrAddress* address = c.GetFirstAddress(true);
  EXPECT_EQ(address, c.GetAddress(0));
  EXPECT_EQ(c.GetFirstAddress(true), address);
  c.ClearPhones();
  c.ClearAddresses();
  EXPECT_EQ(c.PhoneCount(), 0);
  EXPECT_EQ(c.AddressCount(), 0);
}

TEST(kvrContact, FirstEmailAndURL) {
  using Set = void (TkvrContact::*)(std::string_view);
  using Get = std::string (TkvrContact::*)() const;
  using Count = int (TkvrContact::*)() const;
  using At = std::string (TkvrContact::*)(int) const;
  const struct {
    Set set;
    Get get;
    Count count;
    At at;
    Set add;
  } lists[] = {
      {&TkvrContact::SetEmail, &TkvrContact::GetEmail, &TkvrContact::EmailCount, &TkvrContact::GetEmailAt,
       &TkvrContact::AddEmail},
      {&TkvrContact::SetURL, &TkvrContact::GetURL, &TkvrContact::URLCount, &TkvrContact::GetURLAt,
       &TkvrContact::AddURL},
  };
  for (const auto& l : lists) {
    TkvrContact c;
    (c.*l.set)("");  // nothing on an empty list
    EXPECT_EQ((c.*l.count)(), 0);
    (c.*l.set)("a");
    EXPECT_EQ((c.*l.count)(), 1);
    (c.*l.set)("b");  // replaces the first
    EXPECT_EQ((c.*l.count)(), 1);
    EXPECT_EQ((c.*l.get)(), "b");
    (c.*l.add)("");  // empty entries are appended too
    (c.*l.add)("c");
    EXPECT_EQ((c.*l.count)(), 3);
    (c.*l.set)("");  // the first entry becomes empty and stays
    EXPECT_EQ((c.*l.count)(), 3);
    EXPECT_EQ((c.*l.get)(), "");
    EXPECT_EQ((c.*l.at)(2), "c");
  }
}

TEST(kvrContact, IndexedAccessorsRaiseTheListIndexError) {
  TkvrContact c;
  ContactFill(c);
  auto expectIndexError = [](auto&& call, int index) {
    try {
      call();
      ADD_FAILURE() << "no error for index " << index;
    } catch (const EListError& e) {
      // The message includes the bad index.
      EXPECT_EQ(e.Message, "List index out of bounds (" + std::to_string(index) + ")");
    }
  };
  // Two addresses, phones and emails make 2 the first index out of range; -1 is out of range for
  // all of them.
  for (int index : {-1, 2}) {
    expectIndexError([&] { c.GetAddress(index); }, index);
    expectIndexError([&] { c.GetPhone(index); }, index);
    expectIndexError([&] { c.GetEmailAt(index); }, index);
    expectIndexError([&] { c.SetEmailAt(index, "x"); }, index);
  }
  // The record has one URL, so index 1 is already out of range.
  expectIndexError([&] { c.GetURLAt(1); }, 1);
  expectIndexError([&] { c.SetURLAt(1, "x"); }, 1);
  c.SetEmailAt(1, "new@x.org");
  c.SetURLAt(0, "http://new");
  EXPECT_EQ(c.GetEmailAt(1), "new@x.org");
  EXPECT_EQ(c.GetURL(), "http://new");
}

// ---- Comparison ----

struct TCompareCase {
  const char* what;
  std::function<void(TkvrContact&)> self;
  std::function<void(TkvrContact&)> other;
  int kind;
  // The answer of CompareKind called in the other direction.
  int mirrored;  // the other record's answer
};

// From the cases: 1 when everything held matches; 0 on any conflicting or one-sided single field;
// 3 when only the other holds more list items; 2 when self holds more, and also when each side has
// a list the other lacks.
TEST(kvrContact, CompareKind) {
  auto none = [](TkvrContact&) {};
  auto address = [](TkvrContact& c) { c.SetCity("Springfield"); };
  auto phone = [](TkvrContact& c) { c.AddPhone()->SetText("555-1000"); };
  // Full names are compared after trimming but with letter case counting, company names are not
  // trimmed, and address tags and phone kinds take part in equality.
  const TCompareCase cases[] = {
      {"two empty records", none, none, 1, 1},
      {"company only against title only", [](TkvrContact& c) { c.CompanyName = "Acme"; },
       [](TkvrContact& c) { c.JobTitle = "CEO"; }, 0, 0},
      {"one more address", address, none, 2, 3},
      {"one more address against one more phone", address, phone, 2, 2},
      {"the other has one phone more", none, phone, 3, 2},
      {"full names differ in letter case", [](TkvrContact& c) { c.SetFullName("John Smith"); },
       [](TkvrContact& c) { c.SetFullName("john smith"); }, 0, 0},
      {"full names equal after trimming", [](TkvrContact& c) { c.Name.First = " John"; },
       [](TkvrContact& c) { c.Name.First = "John"; }, 1, 1},
      {"company names are not trimmed", [](TkvrContact& c) { c.CompanyName = "Acme "; },
       [](TkvrContact& c) { c.CompanyName = "Acme"; }, 0, 0},
      {"more name and company", [](TkvrContact& c) {
         c.SetFullName("John Smith");
         c.CompanyName = "Acme";
       }, none, 2, 3},
      {"other's name, self's department", [](TkvrContact& c) { c.Department = "Sales"; },
       [](TkvrContact& c) { c.SetFullName("John Smith"); }, 0, 0},
      {"addresses differ in the tag only", [](TkvrContact& c) { c.SetAddressTag("Home"); },
       [](TkvrContact& c) { c.SetAddressTag("Work"); }, 0, 0},
      {"phones differ in kind", [](TkvrContact& c) { c.AddPhone()->SetText("1"); },
       [](TkvrContact& c) { c.AddPhone()->SetText("1"); c.GetPhone(0)->PhoneType = 2; }, 0, 0},
      {"equal items, the other has more", [](TkvrContact& c) { c.SetCity("A"); },
       [](TkvrContact& c) {
         c.SetCity("A");
         c.AddAddress()->City = "B";
       }, 3, 2},
  };
  for (const auto& c : cases) {
    TkvrContact a, b;
    c.self(a);
    c.other(b);
    // Each case is compared in both directions.
    EXPECT_EQ(a.CompareKind(&b), c.kind) << c.what;
    EXPECT_EQ(b.CompareKind(&a), c.mirrored) << c.what;
  }
}

TEST(kvrContact, CompareCountsOnTopOfTheCallersCounters) {
  TkvrContact a, b;
  a.SetFullName("John Smith");
  a.CompanyName = "Acme";
  b.SetFullName("John Smith");
  b.JobTitle = "CEO";
  b.AddPhone()->SetText("1");
  a.AddPhone()->SetText("1");
  a.AddPhone()->SetText("2");
  // Compare adds to the caller's counters, and sets conflict and stops once both the self-only and
  // the other-only counts are non-zero.
  int selfOnly = 10, otherOnly = 20, equal = 30;
  bool conflict = false;
  // Name equal; company self only, and the caller's other-only count already stops it there.
  a.Compare(&b, selfOnly, otherOnly, equal, conflict);
  EXPECT_TRUE(conflict);
  EXPECT_EQ(selfOnly, 11);
  EXPECT_EQ(otherOnly, 20);
  EXPECT_EQ(equal, 31);

  // From zero: company self only, then the title other only stops it.
  selfOnly = otherOnly = equal = 0;
  a.Compare(&b, selfOnly, otherOnly, equal, conflict);
  EXPECT_TRUE(conflict);
  EXPECT_EQ(selfOnly, 1);
  EXPECT_EQ(otherOnly, 1);
  EXPECT_EQ(equal, 1);

  b.JobTitle.clear();
  selfOnly = otherOnly = equal = 0;
  a.Compare(&b, selfOnly, otherOnly, equal, conflict);
  EXPECT_FALSE(conflict);
  // Name, title, department and the address lists equal; company and phones self only.
  EXPECT_EQ(equal, 4);
  EXPECT_EQ(selfOnly, 2);
  EXPECT_EQ(otherOnly, 0);

  // Compared with null, CompareKind answers 0.
  EXPECT_EQ(a.CompareKind(nullptr), 0);
}

}  // namespace
