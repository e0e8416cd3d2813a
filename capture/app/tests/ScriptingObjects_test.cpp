// The script objects as a script engine reaches them: late-bound calls by name and by dispatch
// identifier over small contact lists, and the errors a script sees.
#include "capture/app/ScriptingObjects.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "capture/app/MainDM.h"
#include "capture/app/tests/MainDMShell.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "components/records/zanContact.h"
#include "components/base/containers/kvrObjectLists.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/clipboard.h"
#include "platform/mainthread.h"
#include "testing/support/olecalls.h"

namespace {

using namespace Lumivox;

// ---- helpers -----------------------------------------------------------------------------------

Variant Get(IDispatch* Object, std::string_view Name, const TDispArgs& Args = {}) {
  return DispGet(Object, Name, Args);
}
// Invokes a member by name as a method rather than reading it as a property; Args are passed in
// order as the method's parameters.
Variant Call(IDispatch* Object, std::string_view Name, const TDispArgs& Args = {}) {
  return DispCall(Object, Name, Args);
}
// Obj wraps an interface pointer as a dispatch variant, so a test can hand one script object to
// another as an argument.
Variant Obj(IDispatch* Object) { return Variant::Dispatch(Object); }
// Nothing is a dispatch variant holding a null pointer, the script's Nothing. It is a different
// value from an empty Variant(), and the Compare cases pass both.
Variant Nothing() { return Variant::Dispatch(nullptr); }

// What a failed call raised, as "EOleException 8000FFFF: message".
std::string Raised(const std::function<void()>& Fn) { return OleCallRaised(Fn); }
// Builds the whole text Raised gives for a call that fails with 8000FFFF, so a test compares the
// error code and the message in one string.
std::string Unexpected(const std::string& Message) { return "EOleException 8000FFFF: " + Message; }

// The objects an enumeration over a collection gives, fetched one by one.
std::vector<IDispatch*> Enumerate(IDispatch* Collection) {
  // Fetches the enumerator through the DISPID_NEWENUM property get. EXPECT_TRUE only records a
  // missing enumerator, and the loop below guards against a null one.
  TInterfaceRef<IEnumVARIANT> e = EnumVariantOf(DispInvoke(Collection, DISPID_NEWENUM, DISPATCH_PROPERTYGET));
  EXPECT_TRUE(e);
  std::vector<IDispatch*> items;
  Variant item;
  // The fetched count is not checked. The loop stops at the first Next that returns anything but
  // S_OK, which is S_FALSE once the walk passes the last item.
  uint32_t fetched = 0;
  while (e && e->Next(1, &item, &fetched) == S_OK) items.push_back(item.AsDispatch());
  return items;
}

// Reads through Count and the indexed Item. Comparing this result with Enumerate checks that both
// roads yield the same objects in the same order.
std::vector<IDispatch*> ItemsOf(IDispatch* Collection) {
  std::vector<IDispatch*> items;
  const int count = Get(Collection, "Count").AsInteger();
  for (int i = 0; i < count; ++i) items.push_back(Get(Collection, "Item", {Variant(i)}).AsDispatch());
  return items;
}

// Three records: Ann Lee with everything, Bob Stone and Cy Dee with names only.
void FillList(TzanContactList& List) {
  // Tests rely on index 0 having two phones (types 3 and 1), one social venue and one custom
  // value, Badge 7. The other two records have names only.
  TzanContact* ann = List.AddNew();
  ann->Name.Pre = "Dr";
  ann->Name.First = "Ann";
  ann->Name.Last = "Lee";
  ann->Name.Post = "PhD";
  ann->Name.Ancestor = "Jr";
  ann->JobTitle = "Buyer";
  ann->Department = "Sales";
  ann->Company = "Acme";
  ann->Email = "ann@acme.example";
  ann->AddPhone("217-555-0100", 3);
  ann->AddPhone("217-555-0101", 1);
  ann->VenueList.AddVenue("@annlee", ::lvVenueSocial);
  ann->CustomFieldValues.SetValue("Badge", "7");
  // SetAsString splits the text into first and last name, as the NameParts test later checks
  // through NameFirst and NameLast.
  List.AddNew()->Name.SetAsString("Bob Stone");
  List.AddNew()->Name.SetAsString("Cy Dee");
}

// Each test gets a fresh three-record list and a contacts collection over it.
class ScriptContacts : public ::testing::Test {
protected:
  ScriptContacts() {
    FillList(list);
    // The collection works on list in place. Because list is declared before contacts, it is
    // destroyed after the collection that refers to it.
    contacts = CreateContactsObject(list);
  }

  // Returns the raw pointer without adding a reference; contacts keeps ownership.
  IDispatch* C() { return contacts.Get(); }
  Variant Item(int Index) { return Get(C(), "Item", {Variant(Index)}); }

  TzanContactList list;
  TInterfaceRef<IContacts> contacts;
};

// ---- contacts ----------------------------------------------------------------------------------

TEST_F(ScriptContacts, OneObjectPerRecordOnEveryRoad) {
  // The first object is read by name and the second by dispatch identifier. Equal pointers mean
  // the collection hands out one cached object per record, not a new wrapper per read.
  Variant a = Item(0), b = DispInvoke(C(), DispIdContacts::Item, DISPATCH_PROPERTYGET, {Variant(0)});
  ASSERT_EQ(a.AsDispatch(), b.AsDispatch());
  // Keep is set through one pointer and read through the other. The value 7 reads back as true, so
  // any nonzero value counts as set.
  DispPut(a.AsDispatch(), "Keep", Variant(7));
  EXPECT_TRUE(Get(b.AsDispatch(), "Keep").AsBoolean());
  // Looking up a missing name returns a pair without a value. The second lookup below gets the
  // same name again and puts a value into it.
  Call(Get(a.AsDispatch(), "Extended").AsDispatch(), "ItemByName", {Variant("Note")});
  DispPut(Call(Get(a.AsDispatch(), "Extended").AsDispatch(), "ItemByName", {Variant("Note")}).AsDispatch(), "Value",
          Variant("seen"));
  // A pair is written into Meta, so the counts below can show that Meta and Extended hold separate
  // entries.
  DispPut(Call(Get(a.AsDispatch(), "Meta").AsDispatch(), "ItemByName", {Variant("m")}).AsDispatch(), "Value",
          Variant("1"));
  // The lookup with NOTE finds the pair stored as Note, so ItemByName ignores case.
  IDispatch* extended = Get(b.AsDispatch(), "Extended").AsDispatch();
  EXPECT_EQ(Get(Call(extended, "ItemByName", {Variant("NOTE")}).AsDispatch(), "Value").AsString(), "seen");
  EXPECT_EQ(Get(Get(b.AsDispatch(), "Meta").AsDispatch(), "Count").AsInteger(), 1);
  // Meta and Extended are two lists.
  EXPECT_EQ(Get(extended, "Count").AsInteger(), 1);
  // Each child collection is also one object per contact, whichever road reached the contact.
  for (const char* member : {"Phones", "Venues", "Custom", "Extended", "Meta"})
    EXPECT_EQ(Get(a.AsDispatch(), member).AsDispatch(), Get(b.AsDispatch(), member).AsDispatch()) << member;

  // The walk's first object is the same one Item(0) gave, so the enumerator hands out the cached
  // objects too.
  EXPECT_EQ(Enumerate(C()), ItemsOf(C()));
  EXPECT_EQ(Enumerate(C()).front(), a.AsDispatch());
  // Records added through the list get their object by the same lookup.
  Variant added = Call(C(), "Add");
  // Add appends, so the new record sits at index 3 after the three FillList made.
  EXPECT_EQ(Item(3).AsDispatch(), added.AsDispatch());
  // Insert at 1 shifts the later records up. The object it returns is the one Item(1) now finds.
  Variant inserted = DispInvoke(C(), DispIdContacts::Insert, DISPATCH_METHOD, {Variant(1)});
  EXPECT_EQ(Item(1).AsDispatch(), inserted.AsDispatch());
}

// The enumerator walks the live list by position rather than over a copy, and it holds its own
// reference to the collection.
TEST_F(ScriptContacts, AWalkFollowsTheListAndKeepsItAlive) {
  Variant first = Item(0), third = Item(2);
  TInterfaceRef<IEnumVARIANT> e = EnumVariantOf(DispInvoke(C(), DISPID_NEWENUM, DISPATCH_PROPERTYGET));
  ASSERT_TRUE(e);
  Variant item;
  // Next is called with a null fetched pointer, which the enumerator must accept.
  ASSERT_EQ(e->Next(1, &item, nullptr), S_OK);
  EXPECT_EQ(item.AsDispatch(), first.AsDispatch());
  // A script removes the contact it was handed: the next one moves into its place.
  Call(C(), "Remove", {Variant(0)});
  // The walk holds the collection when the pass lets go of it.
  contacts.Reset();
  // The walk's next position is 1. After removing index 0, position 1 holds what was index 2, so
  // the walk skips the old second record and returns the third. With only two records left it then
  // ends with S_FALSE.
  ASSERT_EQ(e->Next(1, &item, nullptr), S_OK);
  EXPECT_EQ(item.AsDispatch(), third.AsDispatch());
  EXPECT_EQ(e->Next(1, &item, nullptr), S_FALSE);
}

// Table-driven: each text member must write and read exactly one record field, by name and by
// dispatch identifier.
TEST_F(ScriptContacts, TextMembersReadAndWriteTheirOwnFields) {
  struct Case {
    const char* Member;
    DISPID DispId;
    // Pointer to the record's string field that the member should reach. Several member and field
    // names differ, for example Title and JobTitle, or ZipCode and Zip.
    std::string TzanContact::*Field;
  };
  const Case cases[] = {
      {"Title", DispIdContact::Title, &TzanContact::JobTitle},
      {"Department", DispIdContact::Department, &TzanContact::Department},
      {"Company", DispIdContact::Company, &TzanContact::Company},
      {"Address1", DispIdContact::Address1, &TzanContact::Address1},
      {"Address2", DispIdContact::Address2, &TzanContact::Address2},
      {"City", DispIdContact::City, &TzanContact::City},
      {"State", DispIdContact::State, &TzanContact::State},
      {"ZipCode", DispIdContact::ZipCode, &TzanContact::Zip},
      {"Country", DispIdContact::Country, &TzanContact::Country},
      {"WebSite", DispIdContact::WebSite, &TzanContact::Website},
      {"Email", DispIdContact::Email, &TzanContact::Email},
      {"ContextPre", DispIdContact::ContextPre, &TzanContact::ContextPre},
      {"Context", DispIdContact::Context, &TzanContact::Context},
      {"ContextPost", DispIdContact::ContextPost, &TzanContact::ContextPost},
      {"SourceURL", DispIdContact::SourceURL, &TzanContact::SourceUrl},
      {"Extra", DispIdContact::Extra, &TzanContact::Extra},
  };
  // The second record is used because all of its text fields start empty. That keeps the holder
  // count below exact.
  TzanContact& record = *list.Items(1);
  Variant contact = Item(1);
  for (const Case& c : cases) {
    // Each value starts with its member's name, so it is unique among the cases. It ends with a
    // byte above 0x7F that must come back unchanged.
    const std::string value = std::string("v-") + c.Member + " \xE9";
    DispPut(contact.AsDispatch(), c.Member, Variant(value));
    EXPECT_EQ(record.*c.Field, value) << c.Member;
    EXPECT_EQ(DispInvoke(contact.AsDispatch(), c.DispId, DISPATCH_PROPERTYGET).AsString(), value) << c.Member;
    // Each member has a field of its own: no other field took the value.
    int holders = 0;
    // Counts how many of the listed fields now equal the value. Exactly one may match; two would
    // mean members share a field.
    for (const Case& other : cases) holders += record.*other.Field == value;
    EXPECT_EQ(holders, 1) << c.Member;
  }
  // Website2 is not in the table, and it stays empty, so WebSite writes only Website.
  EXPECT_EQ(record.Website2, "");
}

// FullName joins prefix, first, middle, last, ancestor and suffix in that order. NameSuffix maps
// to Post and must leave Ancestor alone.
TEST_F(ScriptContacts, NameParts) {
  Variant ann = Item(0);
  TzanContact& record = *list.Items(0);
  EXPECT_EQ(Get(ann.AsDispatch(), "NameSuffix").AsString(), "PhD");
  EXPECT_EQ(Get(ann.AsDispatch(), "FullName").AsString(), "Dr Ann Lee Jr PhD");
  DispPut(ann.AsDispatch(), "NameSuffix", Variant("MD"));
  EXPECT_EQ(record.Name.Post, "MD");
  EXPECT_EQ(record.Name.Ancestor, "Jr");
  DispPut(ann.AsDispatch(), "NameFirst", Variant("Anna"));
  DispPut(ann.AsDispatch(), "NamePrefix", Variant("Ms"));
  DispPut(ann.AsDispatch(), "NameMiddle", Variant("Q"));
  DispPut(ann.AsDispatch(), "NameLast", Variant("Leigh"));
  // NameMiddle had no value before the put, and it now appears between first and last in FullName.
  EXPECT_EQ(Get(ann.AsDispatch(), "FullName").AsString(), "Ms Anna Q Leigh Jr MD");
  Variant bob = Item(1);
  // Putting FullName parses the text into name parts, here a first and a last name.
  DispPut(bob.AsDispatch(), "FullName", Variant("Robert Stone"));
  EXPECT_EQ(list.Items(1)->Name.First, "Robert");
  EXPECT_EQ(list.Items(1)->Name.Last, "Stone");
  EXPECT_EQ(DispInvoke(bob.AsDispatch(), DispIdContact::NameLast, DISPATCH_PROPERTYGET).AsString(), "Stone");
}

// Traced order: Move 0 to 2 gives Bob, Cy, Ann. Exchange 0 and 1 gives Cy, Bob, Ann. Insert at 3
// appends a blank fourth record. Remove 0 leaves Bob, Ann and the new record.
TEST_F(ScriptContacts, ListOperations) {
  EXPECT_EQ(Get(C(), "Count").AsInteger(), 3);
  Call(C(), "Move", {Variant(0), Variant(2)});
  EXPECT_EQ(list.Items(2)->Name.First, "Ann");
  EXPECT_EQ(list.Items(0)->Name.First, "Bob");
  Call(C(), "Exchange", {Variant(0), Variant(1)});
  EXPECT_EQ(list.Items(0)->Name.First, "Cy");
  Variant inserted = Call(C(), "Insert", {Variant(3)});
  EXPECT_EQ(list.Count(), 4);
  DispPut(inserted.AsDispatch(), "Company", Variant("New"));
  EXPECT_EQ(list.Items(3)->Company, "New");
  Call(C(), "Remove", {Variant(0)});
  EXPECT_EQ(list.Items(0)->Name.First, "Bob");

  struct Case {
    int Limit;
    int Result;
  };
  // The cases run one after another on the same three records. A limit at or above the count keeps
  // everything, a limit of 1 keeps one, and a negative limit empties the list. Truncate returns
  // the count that remains.
  for (Case c : {Case{100, 3}, Case{3, 3}, Case{1, 1}, Case{-5, 0}}) {
    EXPECT_EQ(Call(C(), "Truncate", {Variant(c.Limit)}).AsInteger(), c.Result) << c.Limit;
    EXPECT_EQ(list.Count(), c.Result) << c.Limit;
  }
  // The two added records are there only so that Clear has something to remove.
  Call(C(), "Add");
  Call(C(), "Add");
  Call(C(), "Clear");
  EXPECT_EQ(list.Count(), 0);
}

// A record added to an empty list reads empty in every text member, has Keep false, and has no
// phones and no venues.
TEST(ScriptContactsEmpty, AddOnAnEmptyList) {
  TzanContactList list;
  TInterfaceRef<IContacts> contacts = CreateContactsObject(list);
  Variant added = DispInvoke(contacts.Get(), DispIdContacts::Add, DISPATCH_METHOD);
  EXPECT_EQ(Get(contacts.Get(), "Count").AsInteger(), 1);
  for (const char* member : {"FullName", "NamePrefix", "NameFirst", "NameMiddle", "NameLast", "NameSuffix", "Title",
                             "Department", "Company", "Address1", "Address2", "City", "State", "ZipCode", "Country",
                             "WebSite", "Email", "ContextPre", "Context", "ContextPost", "SourceURL", "Extra"})
    EXPECT_EQ(Get(added.AsDispatch(), member).AsString(), "") << member;
  EXPECT_FALSE(Get(added.AsDispatch(), "Keep").AsBoolean());
  EXPECT_EQ(Get(Get(added.AsDispatch(), "Phones").AsDispatch(), "Count").AsInteger(), 0);
  EXPECT_TRUE(Enumerate(Get(added.AsDispatch(), "Venues").AsDispatch()).empty());
  EXPECT_EQ(list.Items(0), list.Items(0));
  EXPECT_EQ(list.Count(), 1);
}

// Each bad index fails with the index in the message. Move reports its bad target 5, and Exchange
// its bad first index 4. Insert fails at 4 but accepts the count, 3.
TEST_F(ScriptContacts, IndexErrorsShowTheIndex) {
  struct Case {
    const char* Member;
    TDispArgs Args;
    const char* Message;
  };
  const Case cases[] = {
      {"Item", {Variant(3)}, "List index out of bounds (3)"},
      {"Item", {Variant(-1)}, "List index out of bounds (-1)"},
      {"Remove", {Variant(3)}, "List index out of bounds (3)"},
      {"Move", {Variant(0), Variant(5)}, "List index out of bounds (5)"},
      {"Exchange", {Variant(4), Variant(0)}, "List index out of bounds (4)"},
      {"Insert", {Variant(4)}, "List index out of bounds (4)"},
  };
  // Raised runs a read by name even for methods. For these members, the index check fails the same
  // way whichever way they are invoked.
  for (const Case& c : cases)
    EXPECT_EQ(Raised([&] { Get(C(), c.Member, c.Args); }), Unexpected(c.Message)) << c.Member;
  // None of the failed calls changed the list.
  EXPECT_EQ(list.Count(), 3);
  // Insert at the count appends.
  Call(C(), "Insert", {Variant(3)});
  EXPECT_EQ(list.Count(), 4);

  // The failure names the interface whose member failed.
  Variant result;
  TOleErrorInfo info;
  // A direct Invoke reports the failure as DISP_E_EXCEPTION. The filled error info carries the
  // code, a bare description without the prefix Raised adds, and the IID of IContacts.
  EXPECT_EQ(C()->Invoke(DispIdContacts::Item, DISPATCH_PROPERTYGET, {Variant(9)}, &result, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.SCode, E_UNEXPECTED_HRESULT);
  EXPECT_EQ(info.Description, "List index out of bounds (9)");
  EXPECT_TRUE(info.IID == IID_IContacts);
}

// twin has only the full name and company of the first record. The first record holds all of that
// and more, so it is twin's superset and twin is its subset.
TEST_F(ScriptContacts, CompareEqualsMergeAndCopyFrom) {
  Variant ann = Item(0), bob = Item(1);
  // Ann's twin with less: Ann is its superset.
  Variant twin = Call(C(), "Add");
  DispPut(twin.AsDispatch(), "FullName", Variant("Dr Ann Lee Jr PhD"));
  DispPut(twin.AsDispatch(), "Company", Variant("Acme"));

  struct Case {
    Variant* Self;
    Variant Other;
    int Compare;
    bool Equals;
  };
  // Both Nothing and an empty Variant compare as not equal without raising. Equals is true only in
  // the case where Compare gives lvContactsEqual.
  const Case cases[] = {
      {&ann, ann, Lumivox::lvContactsEqual, true},       {&ann, Nothing(), Lumivox::lvContactsNotEqual, false},
      {&ann, Variant(), Lumivox::lvContactsNotEqual, false}, {&ann, twin, Lumivox::lvContactIsSuperset, false},
      {&twin, ann, Lumivox::lvContactIsSubset, false},   {&ann, bob, Lumivox::lvContactsNotEqual, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(c.Self->AsDispatch(), "Compare", {c.Other}).AsInteger(), c.Compare);
    EXPECT_EQ(DispInvoke(c.Self->AsDispatch(), DispIdContact::Equals, DISPATCH_METHOD, {c.Other}).AsBoolean(), c.Equals);
  }

  // Merge with Nothing changes nothing; with the other it takes what it lacks.
  Call(twin.AsDispatch(), "Merge", {Nothing()});
  // Index 3 is twin, because Add appended it.
  EXPECT_EQ(list.Items(3)->Email, "");
  // Merge fills twin's missing email and both phones from the first record. After that the two
  // compare as equal.
  Call(twin.AsDispatch(), "Merge", {ann});
  EXPECT_EQ(list.Items(3)->Email, "ann@acme.example");
  EXPECT_EQ(list.Items(3)->PhoneCount(), 2);
  EXPECT_TRUE(Call(twin.AsDispatch(), "Equals", {ann}).AsBoolean());

  // CopyFrom makes a full copy, but the object's own Keep and Extended stay.
  DispPut(bob.AsDispatch(), "Keep", Variant(true));
  // CopyFrom copies the record's custom values and venues. Keep belongs to the object, not to the
  // record, so bob keeps it.
  Call(bob.AsDispatch(), "CopyFrom", {ann});
  EXPECT_EQ(list.Items(1)->Name.First, "Ann");
  EXPECT_EQ(list.Items(1)->CustomFieldValues.GetValue("Badge"), "7");
  EXPECT_EQ(list.Items(1)->VenueList.Count(), 1);
  EXPECT_TRUE(Get(bob.AsDispatch(), "Keep").AsBoolean());
  // Copying a contact onto itself keeps it.
  Call(ann.AsDispatch(), "CopyFrom", {ann});
  // Copying the first contact onto itself leaves its company in place.
  EXPECT_EQ(list.Items(0)->Company, "Acme");
  // With Nothing the contact is emptied; its phone cells stay, out of use.
  Call(bob.AsDispatch(), "CopyFrom", {Nothing()});
  // With Nothing, the name, phone count and venues are all reset.
  EXPECT_EQ(list.Items(1)->Name.GetAsString(), "");
  EXPECT_EQ(list.Items(1)->PhoneCount(), 0);
  EXPECT_EQ(list.Items(1)->VenueList.Count(), 0);
  // Clear on a contact empties its own record.
  Call(ann.AsDispatch(), "Clear");
  EXPECT_EQ(list.Items(0)->Company, "");
}

// Custom reads and writes the record's custom values. The lookup ignores case (badge finds Badge),
// and a put to a new name adds it.
TEST_F(ScriptContacts, CustomReachesTheRecordExtendedAndMetaNever) {
  Variant ann = Item(0);
  IDispatch* custom = Get(ann.AsDispatch(), "Custom").AsDispatch();
  EXPECT_EQ(Get(Call(custom, "ItemByName", {Variant("badge")}).AsDispatch(), "Value").AsString(), "7");
  DispPut(Call(custom, "ItemByName", {Variant("Floor")}).AsDispatch(), "Value", Variant("3"));
  EXPECT_EQ(list.Items(0)->CustomFieldValues.GetValue("Floor"), "3");

  for (const char* member : {"Extended", "Meta"})
    DispPut(Call(Get(ann.AsDispatch(), member).AsDispatch(), "ItemByName", {Variant("Scratch")}).AsDispatch(), "Value",
            Variant("x"));
  // Two values means Badge plus Floor. The Scratch puts into Extended and Meta added nothing to
  // the custom values or the dynamic fields.
  EXPECT_EQ(list.Items(0)->CustomFieldValues.Count(), 2);
  EXPECT_EQ(list.Items(0)->DynamicFields.Count(), 0);
  EXPECT_FALSE(list.Items(0)->CustomFieldValues.ValueExists("Scratch"));
}

// ---- objects whose records are gone ------------------------------------------------------------

TEST_F(ScriptContacts, AStaleContactFailsAndIsNeverHandedOutAgain) {
  // Each case empties the first record by a different road: Remove 0, Truncate to 0, and Clear.
  const std::string gone = Unexpected("The contact no longer exists");
  struct Case {
    const char* Name;
    const char* Member;
    TDispArgs Args;
  };
  const Case cases[] = {
      {"Remove", "Remove", {Variant(0)}},
      {"Truncate", "Truncate", {Variant(0)}},
      {"Clear", "Clear", {}},
  };
  for (const Case& c : cases) {
    // The list is rebuilt per case because the previous case removed records. Objects left from
    // that case are not reused here.
    list.Clear();
    FillList(list);
    Variant ann = Item(0);
    // Every kind of child object is taken before the record goes, so each one can be checked for
    // failing afterwards.
    Variant phones = Get(ann.AsDispatch(), "Phones");
    Variant phone = Get(phones.AsDispatch(), "Item", {Variant(0)});
    Variant venue = Get(Get(ann.AsDispatch(), "Venues").AsDispatch(), "Item", {Variant(0)});
    Variant custom = Get(ann.AsDispatch(), "Custom");
    Variant badge = Call(custom.AsDispatch(), "ItemByName", {Variant("Badge")});
    Variant extended = Get(ann.AsDispatch(), "Extended");
    Call(C(), c.Member, c.Args);
    // Reads, puts and _Object on the contact all fail. So do its phones collection, a phone, the
    // custom collection and a custom pair, all with the contact's message. A venue fails with a
    // message of its own.
    EXPECT_EQ(Raised([&] { Get(ann.AsDispatch(), "Company"); }), gone) << c.Name;
    EXPECT_EQ(Raised([&] { DispPut(ann.AsDispatch(), "Keep", Variant(true)); }), gone) << c.Name;
    EXPECT_EQ(Raised([&] { Get(ann.AsDispatch(), "_Object"); }), gone) << c.Name;
    EXPECT_EQ(Raised([&] { Get(phones.AsDispatch(), "Count"); }), gone) << c.Name;
    EXPECT_EQ(Raised([&] { Get(phone.AsDispatch(), "Text"); }), gone) << c.Name;
    EXPECT_EQ(Raised([&] { Get(venue.AsDispatch(), "Text"); }), Unexpected("The venue no longer exists")) << c.Name;
    EXPECT_EQ(Raised([&] { Get(custom.AsDispatch(), "Count"); }), gone) << c.Name;
    EXPECT_EQ(Raised([&] { Get(badge.AsDispatch(), "Value"); }), gone) << c.Name;
    // The object's own scratch lists never were the record's.
    EXPECT_EQ(Get(extended.AsDispatch(), "Count").AsInteger(), 0) << c.Name;
    // A record made now, wherever memory puts it, has an object of its own.
    Variant fresh = Call(C(), "Insert", {Variant(0)});
    // The new record must get a new object even if it is allocated where the removed one was, so
    // objects must not be matched to records by address alone.
    EXPECT_NE(fresh.AsDispatch(), ann.AsDispatch()) << c.Name;
    EXPECT_EQ(Get(fresh.AsDispatch(), "Company").AsString(), "") << c.Name;
  }
}

// DetachContactsObject cuts the collection off from the list before the last reference held here
// is released.
TEST_F(ScriptContacts, ContactsKeptBeyondThePassFail) {
  Variant ann = Item(0);
  Variant phones = Get(ann.AsDispatch(), "Phones");
  Variant collection = Obj(C());
  DetachContactsObject(contacts.Get());
  contacts.Reset();
  // The collection, still held through the variant, fails with the list's message, and the contact
  // fails with its own.
  EXPECT_EQ(Raised([&] { Get(collection.AsDispatch(), "Count"); }), Unexpected("The contact list no longer exists"));
  EXPECT_EQ(Raised([&] { Get(ann.AsDispatch(), "Email"); }), Unexpected("The contact no longer exists"));
  collection = Variant();
  // With the collection gone too, the contact and its phones still fail without reaching the
  // record.
  EXPECT_EQ(Raised([&] { Get(phones.AsDispatch(), "Item", {Variant(0)}); }), Unexpected("The contact no longer exists"));
  // Even with the list's records freed, the kept contact fails with its message and does not read
  // a freed record.
  list.Clear();
  EXPECT_EQ(Raised([&] { Get(ann.AsDispatch(), "Email"); }), Unexpected("The contact no longer exists"));
}

// The inner list and its collection are destroyed at the closing brace, while a phone and a Meta
// pair stay held in variants.
TEST_F(ScriptContacts, ObjectsOutliveTheirParents) {
  // The collection goes, its contact's phones stay in the script.
  Variant phone, pair;
  {
    TzanContactList other;
    FillList(other);
    TInterfaceRef<IContacts> pass = CreateContactsObject(other);
    Variant ann = Get(pass.Get(), "Item", {Variant(0)});
    phone = Get(Get(ann.AsDispatch(), "Phones").AsDispatch(), "Item", {Variant(0)});
    pair = Call(Get(ann.AsDispatch(), "Meta").AsDispatch(), "ItemByName", {Variant("m")});
  }
  // The phone fails with the contact's message. The pair fails on a put but still reads its own
  // name, which it holds itself.
  EXPECT_EQ(Raised([&] { Get(phone.AsDispatch(), "Text"); }), Unexpected("The contact no longer exists"));
  EXPECT_EQ(Raised([&] { DispPut(pair.AsDispatch(), "Value", Variant("x")); }),
            Unexpected("The name/value list no longer exists"));
  EXPECT_EQ(Get(pair.AsDispatch(), "Name").AsString(), "m");
}

// A Contact object that names another object's identity, or one it made up.
class TForgedContact : public TContact {
public:
  // Builds a contact over a record of its own but overrides Get_Object, so it claims whatever
  // identity the test gives it.
  TForgedContact(TzanContact* Record, int32_t Id) : TContact(Record), Id(Id) {}
  int32_t Get_Object() override { return Id; }
  int32_t Id;
};

TEST_F(ScriptContacts, OtherMustBeALiveContactOfThisProgram) {
  Variant ann = Item(0), bob = Item(1);
  // _Object gives a nonzero identity that differs between contacts.
  const int32_t annId = Get(ann.AsDispatch(), "_Object").AsInteger();
  EXPECT_NE(annId, 0);
  EXPECT_NE(annId, Get(bob.AsDispatch(), "_Object").AsInteger());
  // The identity is no address.
  EXPECT_NE(static_cast<uint32_t>(annId), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list.Items(0))));

  // The identity of a contact whose list and collection were destroyed at the brace below.
  int32_t freedId = 0;
  {
    TzanContactList other;
    other.AddNew();
    TInterfaceRef<IContacts> pass = CreateContactsObject(other);
    freedId = Get(Get(pass.Get(), "Item", {Variant(0)}).AsDispatch(), "_Object").AsInteger();
  }
  TzanContact spare;
  spare.Email = "forged@example";
  const std::string notOurs = Unexpected("The object is not a contact of this program");
  // A freed identity, one far from any live contact, zero and minus one are each rejected by all
  // four members that take another contact.
  for (int32_t id : {freedId, annId + 100000, 0, -1}) {
    TInterfaceRef<IContact> forged = new TForgedContact(&spare, id);
    for (const char* member : {"Merge", "CopyFrom", "Compare", "Equals"})
      EXPECT_EQ(Raised([&] { Call(bob.AsDispatch(), member, {Obj(forged.Get())}); }), notOurs) << member << " " << id;
  }
  // None of the rejected calls wrote the forged record's email into bob.
  EXPECT_EQ(list.Items(1)->Email, "");
  // A forged object naming a live contact reaches that contact, never its own record.
  TInterfaceRef<IContact> borrowed = new TForgedContact(&spare, annId);
  Call(bob.AsDispatch(), "Merge", {Obj(borrowed.Get())});
  EXPECT_EQ(list.Items(1)->Email, "ann@acme.example");

  // A removed contact as Other fails too.
  Variant cy = Item(2);
  // After Remove, the kept cy object fails as a removed contact, not as a foreign object.
  Call(C(), "Remove", {Variant(2)});
  EXPECT_EQ(Raised([&] { Call(bob.AsDispatch(), "Merge", {cy}); }), Unexpected("The contact no longer exists"));
  // An object of another interface is no contact at all.
  Variant phones = Get(ann.AsDispatch(), "Phones");
  // An object of another interface fails with a different code and message than the contact
  // errors.
  EXPECT_EQ(Raised([&] { Call(bob.AsDispatch(), "Merge", {phones}); }), "EOleException 80020005: Interface not supported");
}

// ---- phones ------------------------------------------------------------------------------------

TEST_F(ScriptContacts, Phones) {
  // A record has six phone cells. Count is how many are in use, and Add fills the next free cell.
  TzanContact& record = *list.Items(0);
  Variant phones = Get(Item(0).AsDispatch(), "Phones");
  IDispatch* p = phones.AsDispatch();
  EXPECT_EQ(Get(p, "Count").AsInteger(), 2);
  EXPECT_EQ(Get(Get(p, "Item", {Variant(0)}).AsDispatch(), "Text").AsString(), "217-555-0100");
  EXPECT_EQ(Get(Get(p, "Item", {Variant(1)}).AsDispatch(), "PhoneType").AsInteger(), 1);
  EXPECT_EQ(Enumerate(p), ItemsOf(p));

  // Add returns the Phone object for the cell it filled. With two phones in use, that is cell 2.
  Variant cell = Call(p, "Add", {Variant("555-CELL"), Variant(2)});
  EXPECT_EQ(Get(cell.AsDispatch(), "PhoneType").AsInteger(), 2);
  EXPECT_EQ(record.GetPhone(2).Text, "555-CELL");
  for (int i = 0; i < 3; ++i) Call(p, "Add", {Variant("x" + std::to_string(i)), Variant(0)});
  EXPECT_EQ(Get(p, "Count").AsInteger(), 6);
  // With six in use the sixth cell is taken again.
  Variant seventh = DispInvoke(p, DispIdPhones::Add, DISPATCH_METHOD, {Variant("last"), Variant(6)});
  EXPECT_EQ(Get(p, "Count").AsInteger(), 6);
  EXPECT_EQ(record.GetPhone(5).Text, "last");
  EXPECT_EQ(seventh.AsDispatch(), Get(p, "Item", {Variant(5)}).AsDispatch());
  // Indexes are taken into 0..5 and never fail.
  EXPECT_EQ(Get(p, "Item", {Variant(9)}).AsDispatch(), seventh.AsDispatch());
  EXPECT_EQ(Get(Get(p, "Item", {Variant(-1)}).AsDispatch(), "Text").AsString(), "217-555-0100");

  // Types outside the enumeration read as the default.
  for (int type : {7, -1, 0, 255}) {
    DispPut(cell.AsDispatch(), "PhoneType", Variant(type));
    EXPECT_EQ(Get(cell.AsDispatch(), "PhoneType").AsInteger(), 0) << type;
  }
  // A type written straight into the record still reads as 0, so the check happens on read, not
  // only on put.
  record.GetPhoneObject(2)->Phone.PhoneType = 9;
  EXPECT_EQ(Get(cell.AsDispatch(), "PhoneType").AsInteger(), 0);

  // A Phone follows its cell: after Remove it shows the removed phone behind those in use.
  Variant first = Get(p, "Item", {Variant(0)});
  // Before the Remove the cells are 0100, 0101, CELL, x0, x1, last. Afterwards they are 0101,
  // CELL, x0, x1, last, 0100, with five in use.
  Call(p, "Remove", {Variant(0)});
  EXPECT_EQ(Get(p, "Count").AsInteger(), 5);
  EXPECT_EQ(Get(first.AsDispatch(), "Text").AsString(), "217-555-0100");
  EXPECT_EQ(Get(p, "Item", {Variant(5)}).AsDispatch(), first.AsDispatch());
  // Indexes outside the five in use, including 5, are ignored without raising, and the count stays
  // at five.
  for (int index : {-1, 5, 99}) Call(p, "Remove", {Variant(index)});
  EXPECT_EQ(Get(p, "Count").AsInteger(), 5);

  // Clear keeps the cells' contents; the next Add reuses the first.
  Call(p, "Clear");
  EXPECT_EQ(Get(p, "Count").AsInteger(), 0);
  EXPECT_TRUE(Enumerate(p).empty());
  // Cell 0 still holds the second phone FillList added, because Clear reset only the count.
  Variant kept = Get(p, "Item", {Variant(0)});
  EXPECT_EQ(Get(kept.AsDispatch(), "Text").AsString(), "217-555-0101");
  // Add after Clear refills cell 0 through the same object and sets its text.
  Variant again = Call(p, "Add", {Variant("new"), Variant(3)});
  EXPECT_EQ(again.AsDispatch(), kept.AsDispatch());
  EXPECT_EQ(Get(kept.AsDispatch(), "Text").AsString(), "new");
  EXPECT_EQ(Get(p, "Count").AsInteger(), 1);
}

// ---- venues ------------------------------------------------------------------------------------

TEST_F(ScriptContacts, Venues) {
  // Venue types outside the enumeration read as lvVenueNone. Unlike phones, Item and Remove raise
  // on any index outside the list.
  TzanContact& record = *list.Items(0);
  Variant contact = Item(0);
  Variant venues = Get(contact.AsDispatch(), "Venues");
  IDispatch* v = venues.AsDispatch();
  Variant social = Get(v, "Item", {Variant(0)});
  EXPECT_EQ(Get(social.AsDispatch(), "Text").AsString(), "@annlee");
  EXPECT_EQ(Get(social.AsDispatch(), "VenueType").AsInteger(), Lumivox::lvVenueSocial);
  Variant odd = Call(v, "Add", {Variant("odd"), Variant(9)});
  EXPECT_EQ(Get(odd.AsDispatch(), "VenueType").AsInteger(), Lumivox::lvVenueNone);
  // Type 4 is stored as lvVenueIM, and the venue lands at record index 2.
  Variant im = DispInvoke(v, DispIdVenues::Add, DISPATCH_METHOD, {Variant("ann.im"), Variant(4)});
  EXPECT_EQ(record.VenueList.GetKind(2), ::lvVenueIM);
  EXPECT_EQ(Get(v, "Item", {Variant(2)}).AsDispatch(), im.AsDispatch());
  EXPECT_EQ(Enumerate(v), ItemsOf(v));
  for (int index : {3, -1}) {
    EXPECT_EQ(Raised([&] { Get(v, "Item", {Variant(index)}); }),
              Unexpected("List index out of bounds (" + std::to_string(index) + ")"));
    EXPECT_EQ(Raised([&] { Call(v, "Remove", {Variant(index)}); }),
              Unexpected("List index out of bounds (" + std::to_string(index) + ")"));
  }

  // Venues whose records went fail, and their places get new objects.
  const std::string gone = Unexpected("The venue no longer exists");
  // The removed venue's object fails. The IM object moves with its record to index 1 and stays the
  // same object.
  Call(v, "Remove", {Variant(0)});
  EXPECT_EQ(Raised([&] { Get(social.AsDispatch(), "Text"); }), gone);
  EXPECT_EQ(Get(v, "Item", {Variant(1)}).AsDispatch(), im.AsDispatch());
  Call(v, "Clear");
  EXPECT_EQ(Raised([&] { DispPut(im.AsDispatch(), "VenueType", Variant(1)); }), gone);
  EXPECT_EQ(Get(v, "Count").AsInteger(), 0);

  struct Case {
    const char* Name;
    TDispArgs Args;
  };
  // Item(1) is read once, when the array is built. That record has no venues, so copying it clears
  // the first record's venues like the other two cases do.
  const Case clearing[] = {{"Clear", {}}, {"CopyFrom", {Nothing()}}, {"CopyFrom", {Item(1)}}};
  for (const Case& c : clearing) {
    Variant kept = Call(v, "Add", {Variant("kept"), Variant(1)});
    Call(contact.AsDispatch(), c.Name, c.Args);
    EXPECT_EQ(Raised([&] { Get(kept.AsDispatch(), "Text"); }), gone) << c.Name;
    Call(v, "Add", {Variant("fresh"), Variant(2)});
    // The first venue added after the clearing gets a new object, not the failed one.
    EXPECT_NE(Get(v, "Item", {Variant(0)}).AsDispatch(), kept.AsDispatch()) << c.Name;
    EXPECT_EQ(Get(Get(v, "Item", {Variant(0)}).AsDispatch(), "Text").AsString(), "fresh") << c.Name;
    Call(v, "Clear");
  }
}

// ---- name/value pairs --------------------------------------------------------------------------

TEST(ScriptNameValuePairs, PairsByNameAndIndex) {
  // A pair found by ItemByName for a missing name reads empty and is not counted until a put
  // stores it.
  TNameValueList list;
  list.SetValue("Phone", "1");
  // The pairs object works on list in place. list is declared first, so it outlives pairs.
  TInterfaceRef<TNameValuePairs> pairs = new TNameValuePairs(&list);
  // Casting through INameValuePairs gives the IDispatch pointer of that interface.
  IDispatch* p = static_cast<INameValuePairs*>(pairs.Get());

  Variant absent = Call(p, "ItemByName", {Variant("Fax")});
  EXPECT_EQ(Get(absent.AsDispatch(), "Value").AsString(), "");
  EXPECT_EQ(Get(p, "Count").AsInteger(), 1);
  DispPut(absent.AsDispatch(), "Value", Variant("2"));
  EXPECT_EQ(Get(p, "Count").AsInteger(), 2);
  EXPECT_EQ(list.GetValue("Fax"), "2");

  Variant phone = Call(p, "ItemByName", {Variant("Phone")});
  Variant upper = DispInvoke(p, DispIdNameValuePairs::ItemByName, DISPATCH_METHOD, {Variant("PHONE")});
  EXPECT_EQ(phone.AsDispatch(), upper.AsDispatch());
  // Name reads back in the stored case, not in the case the lookup used.
  EXPECT_EQ(Get(upper.AsDispatch(), "Name").AsString(), "Phone");
  EXPECT_EQ(Get(p, "Item", {Variant(0)}).AsDispatch(), phone.AsDispatch());
  EXPECT_EQ(Enumerate(p), ItemsOf(p));

  // A missing name gives a dispatch variant holding null, not an empty variant.
  Variant none = Call(p, "GetIfExists", {Variant("Pager")});
  EXPECT_EQ(none.VarType(), varDispatch);
  EXPECT_EQ(none.AsDispatch(), nullptr);
  EXPECT_FALSE(Call(p, "Exists", {Variant("Pager")}).AsBoolean());
  EXPECT_TRUE(Call(p, "Exists", {Variant("fax")}).AsBoolean());
  EXPECT_EQ(Call(p, "GetIfExists", {Variant("fax")}).AsDispatch(), absent.AsDispatch());

  // RemoveName of a missing name does nothing, so the count stays at 2.
  Call(p, "RemoveName", {Variant("Pager")});
  EXPECT_EQ(Get(p, "Count").AsInteger(), 2);
  EXPECT_EQ(Raised([&] { Call(p, "Remove", {Variant(2)}); }), Unexpected("List index out of bounds (2)"));
  EXPECT_EQ(Raised([&] { Get(p, "Item", {Variant(2)}); }), Unexpected("List index out of bounds (2)"));

  // A pair outlives its name in the list: it reads empty, and a put brings the name back.
  Call(p, "RemoveName", {Variant("PHONE")});
  // The pair still reads after its name was removed from the list, now as empty. The put below
  // adds the name again.
  EXPECT_EQ(Get(phone.AsDispatch(), "Value").AsString(), "");
  DispPut(phone.AsDispatch(), "Value", Variant("9"));
  EXPECT_EQ(list.GetValue("Phone"), "9");
  // The re-added name went to the end, so index 0 is now Fax.
  Call(p, "Remove", {Variant(0)});
  EXPECT_EQ(list.IndexOfName("Fax"), -1);
  Call(p, "Clear");
  EXPECT_EQ(list.Count(), 0);
}

// ---- capture and plug-in information, string content -------------------------------------------

TEST(ScriptInfoObjects, PluginInfoAndStringContent) {
  TInterfaceRef<TPluginInfo> info = new TPluginInfo();
  IDispatch* d = static_cast<IPluginInfo*>(info.Get());
  const char* members[] = {"Name", "Author", "Version", "Copyright", "Description"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Get(d, members[i]).AsString(), "");
    // Puts go through DispIdPluginInfo::Name plus i, which relies on the five members having
    // consecutive dispatch identifiers in the order of members.
    DispInvoke(d, DispIdPluginInfo::Name + i, DISPATCH_PROPERTYPUT, {Variant(std::string(members[i]) + "!")});
  }
  for (const char* member : members) EXPECT_EQ(Get(d, member).AsString(), std::string(member) + "!");
  info->Clear();
  for (const char* member : members) EXPECT_EQ(Get(d, member).AsString(), "");

  // The text is held as given, markup included, and a put of an empty string clears it.
  TInterfaceRef<IStringContent> content = CreateStringContent("<b>raw</b>");
  EXPECT_EQ(Get(content.Get(), "AsString").AsString(), "<b>raw</b>");
  DispPut(content.Get(), "AsString", Variant(""));
  EXPECT_EQ(content->Get_AsString(), "");
}

TEST(ScriptInfoObjects, CaptureInfoWithoutAnEngine) {
  // Without an engine, source puts are ignored, and the type reads lvDocumentText.
  TInterfaceRef<TCaptureInfo> info = CreateCaptureInfo(nullptr);
  IDispatch* d = static_cast<ICaptureInfo*>(info.Get());
  DispPut(d, "SourceURL", Variant("http://mine.example/"));
  DispPut(d, "SourceDocumentType", Variant(2));
  EXPECT_EQ(Get(d, "SourceURL").AsString(), "");
  EXPECT_EQ(Get(d, "SourceDocumentType").AsInteger(), lvDocumentText);
  Variant properties = Get(d, "Properties");
  // Properties gives one cached object per info, and it is a different list from UserData.
  EXPECT_EQ(properties.AsDispatch(), Get(d, "Properties").AsDispatch());
  EXPECT_NE(properties.AsDispatch(), Get(d, "UserData").AsDispatch());
  DispPut(Call(properties.AsDispatch(), "ItemByName", {Variant("a")}).AsDispatch(), "Value", Variant("1"));
  DispPut(Call(Get(d, "UserData").AsDispatch(), "ItemByName", {Variant("b")}).AsDispatch(), "Value", Variant("2"));
  // Clear empties both lists, and the objects already handed out stay usable.
  info->Clear();
  EXPECT_EQ(Get(properties.AsDispatch(), "Count").AsInteger(), 0);
  EXPECT_EQ(Get(Get(d, "UserData").AsDispatch(), "Count").AsInteger(), 0);
  // The collection a script keeps beyond the object does not reach the freed list.
  info.Reset();
  // Once the info is released, the kept Properties object fails instead of reading freed data.
  EXPECT_EQ(Raised([&] { Get(properties.AsDispatch(), "Count"); }), Unexpected("The name/value list no longer exists"));
}

// ---- the main data module's capture information ------------------------------------------------

class ScriptCaptureInfo : public ::testing::Test {
protected:
  // Order matters here. Main-thread support and the memory clipboard backend are set up before the
  // module is built, and the recording form is then pointed at the module's contacts table.
  ScriptCaptureInfo() {
    mainthread::InitMainThread();
    board = std::make_shared<clipboard::TMemoryClipboard>();
    clipboard::SetBackend(board);
    dm = std::make_unique<TdmMain>();
    form.Table = &dm->tblContacts;
  }
  ~ScriptCaptureInfo() override {
    // The module is destroyed first. Work it queued is then processed while the clipboard backend
    // still exists, and only then is the backend removed.
    dm.reset();
    mainthread::ProcessPending();
    clipboard::SetBackend(nullptr);
  }

  IDispatch* Info() { return dm->GetCaptureInfo(); }
  // Polls the engine for up to ten seconds, running queued main-thread work between checks. The
  // final assert turns a capture that never finishes into a failure instead of a hang.
  void WaitIdle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (dm->GetEngine()->Busy() && std::chrono::steady_clock::now() < deadline) {
      mainthread::ProcessPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(dm->GetEngine()->Busy());
  }
  // Opens, empties, writes one format and closes the clipboard, so each capture sees only the
  // given data.
  void PutClipboard(std::string_view Format, const std::string& Data) {
    clipboard::Open();
    clipboard::Empty();
    clipboard::SetText(Format, Data);
    clipboard::Close();
  }
  // Puts the value left under Name, so a test can check whether a capture cleared that list.
  void Leave(const char* List, const char* Name) {
    DispPut(Call(Get(Info(), List).AsDispatch(), "ItemByName", {Variant(Name)}).AsDispatch(), "Value", Variant("left"));
  }
  int CountOf(const char* List) { return Get(Get(Info(), List).AsDispatch(), "Count").AsInteger(); }

  TScratchNameLibrary names;
  maindmtest::TScratchDataFolder data;
  maindmtest::TRecordingForm form;
  maindmtest::TScriptedPrompt prompt;
  std::shared_ptr<clipboard::TMemoryClipboard> board;
  std::unique_ptr<TdmMain> dm;
};

const char* const kPerson = "Ann Lee\nSales Manager\nAcme Widgets Inc\nPhone: 217-555-0100\n";

// The HTML clipboard header carries a source URL. The engine reports it and the HTML type, and
// script puts to either member change nothing.
TEST_F(ScriptCaptureInfo, SourceAndKindAreTheEnginesAndPutsChangeNothing) {
  ASSERT_NE(Info(), nullptr);
  PutClipboard(clipboard::FormatHTML,
               "Version:0.9\r\nSourceURL:https://example.com/team\r\n<html><body><!--StartFragment-->Ann Lee<br>"
               "Acme Widgets Inc<br>Phone: 217-555-0100<!--EndFragment--></body></html>");
  dm->CaptureClipboard(false);
  WaitIdle();
  EXPECT_EQ(Get(Info(), "SourceURL").AsString(), "https://example.com/team");
  EXPECT_EQ(Get(Info(), "SourceDocumentType").AsInteger(), lvDocumentHTML);
  DispPut(Info(), "SourceURL", Variant("http://mine.example/"));
  DispInvoke(Info(), DispIdCaptureInfo::SourceDocumentType, DISPATCH_PROPERTYPUT, {Variant(2)});
  EXPECT_EQ(DispInvoke(Info(), DispIdCaptureInfo::SourceURL, DISPATCH_PROPERTYGET).AsString(),
            "https://example.com/team");
  EXPECT_EQ(Get(Info(), "SourceDocumentType").AsInteger(), lvDocumentHTML);

  PutClipboard(clipboard::FormatText, kPerson);
  dm->CaptureClipboard(false);
  WaitIdle();
  // A later plain-text capture replaces both values: the URL becomes empty and the type is text.
  EXPECT_EQ(Get(Info(), "SourceURL").AsString(), "");
  EXPECT_EQ(Get(Info(), "SourceDocumentType").AsInteger(), lvDocumentText);

  ASSERT_TRUE(dm->GetEngine()->CaptureFromCSV("Name,Email\r\nAnn Lee,ann@acme.example\r\n", true));
  WaitIdle();
  EXPECT_EQ(Get(Info(), "SourceDocumentType").AsInteger(), lvDocumentCSV);
}

// Captures started through the data module, from a file or from the clipboard, empty both lists
// first.
TEST_F(ScriptCaptureInfo, EveryCaptureFromTheUserInterfaceStartsWithEmptyLists) {
  const std::string file = data.File("person.txt");
  WriteStringToFile(file, kPerson);
  Leave("Properties", "a");
  Leave("UserData", "b");
  dm->CaptureFile(file);
  WaitIdle();
  EXPECT_EQ(CountOf("Properties"), 0);
  EXPECT_EQ(CountOf("UserData"), 0);

  Leave("Properties", "a");
  PutClipboard(clipboard::FormatText, kPerson);
  dm->CaptureClipboard(true);
  WaitIdle();
  EXPECT_EQ(CountOf("Properties"), 0);

  // A capture that automation starts at the engine leaves them.
  Leave("Properties", "a");
  // A capture started straight at the engine keeps the value left in Properties, so the count
  // stays 1.
  ASSERT_TRUE(dm->GetEngine()->CaptureFromText(kPerson, true));
  WaitIdle();
  EXPECT_EQ(CountOf("Properties"), 1);
}

// A kept capture info stays usable after the module is destroyed, and so do its lists. Releasing
// the info is what makes the kept list fail.
TEST_F(ScriptCaptureInfo, AKeptCaptureInfoOutlivesTheModule) {
  Variant kept = Obj(Info());
  Variant properties = Get(Info(), "Properties");
  dm.reset();
  EXPECT_EQ(Get(kept.AsDispatch(), "SourceURL").AsString(), "");
  EXPECT_EQ(Get(properties.AsDispatch(), "Count").AsInteger(), 0);
  kept = Variant();
  EXPECT_EQ(Raised([&] { Get(properties.AsDispatch(), "Count"); }), Unexpected("The name/value list no longer exists"));
}

// ---- the type library's share -------------------------------------------------------------------

// The objects hand the records' kinds and comparison outcomes to scripts as they are, so the
// library's enumerations must name the same values.
TEST(ScriptTypeLibrary, EnumerationsMatchTheRecords) {
  // Each enumeration name in the type library must carry the same value as the record constant of
  // that name.
  struct Case {
    const char* Name;
    int32_t Record;
  };
  const Case cases[] = {
      {"lvVenueNone", ::lvVenueNone},          {"lvVenueSocial", ::lvVenueSocial},
      {"lvVenueSMS", ::lvVenueSMS},            {"lvVenueBlog", ::lvVenueBlog},
      {"lvVenueIM", ::lvVenueIM},              {"lvVenueVOIP", ::lvVenueVOIP},
      {"lvContactsNotEqual", ::lvContactsNotEqual}, {"lvContactsEqual", ::lvContactsEqual},
      {"lvContactIsSuperset", ::lvContactIsSuperset}, {"lvContactIsSubset", ::lvContactIsSubset},
  };
  for (const Case& c : cases) {
    int32_t value = -1;
    ASSERT_TRUE(LumivoxTypeLibrary.FindEnumValue(c.Name, value)) << c.Name;
    EXPECT_EQ(value, c.Record) << c.Name;
  }
  // PhoneType's members 0 to 6 must have values equal to their position. This is the range the
  // phones test treats as valid, where 7 read as 0.
  for (int kind = 0; kind <= 6; ++kind) {
    const TTypeLibEntry* phoneType = LumivoxTypeLibrary.Find("PhoneType");
    ASSERT_NE(phoneType, nullptr);
    EXPECT_EQ(phoneType->EnumMembers[static_cast<size_t>(kind)].Value, kind);
  }
}

}  // namespace
