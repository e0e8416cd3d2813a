/*
 * Tests the contact record: its six phone slots with a separate in-use count, the four-way
 * comparison, merging into blank fields, the filled-field bits, deep copies that carry
 * sub-contacts, venues and custom fields, and conversion to and from the parser's TixoContact. The
 * list tests cover ownership of items, null entries, sorting with a comparison supplied by the
 * caller, and copies between list types. Helpers build contacts from key-value maps, and the
 * tables read fields through the same keys, so an unknown key throws from std::map::at and fails
 * the test.
 */
#include "components/records/zanContact.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

// A contact from "field=value" pairs; "phone" entries are "text|kind".
std::unique_ptr<TzanContact> Make(const std::map<std::string, std::string>& fields,
                                  const std::vector<std::pair<std::string, int>>& phones = {}) {
  auto c = std::make_unique<TzanContact>();
  // Keys map to the field they fill; the variant holds either a plain string field or a
  // TCompactText name part, and std::visit assigns the value through whichever pointer the key
  // holds.
  std::map<std::string, std::variant<std::string*, TCompactText*>> slots = {
      {"pre", &c->Name.Pre},         {"first", &c->Name.First},   {"middle", &c->Name.Middle},
      {"last", &c->Name.Last},       {"post", &c->Name.Post},     {"ancestor", &c->Name.Ancestor},
      {"title", &c->JobTitle},       {"dept", &c->Department},    {"company", &c->Company},
      {"email", &c->Email},          {"addr1", &c->Address1},     {"addr2", &c->Address2},
      {"city", &c->City},            {"state", &c->State},        {"zip", &c->Zip},
      {"country", &c->Country},      {"web", &c->Website},        {"web2", &c->Website2},
      {"web3", &c->Website3},        {"context", &c->Context},    {"extra", &c->Extra},
      {"url", &c->SourceUrl},        {"pre_ctx", &c->ContextPre}, {"post_ctx", &c->ContextPost},
  };
  for (const auto& [k, v] : fields) std::visit([&v](auto* slot) { *slot = v; }, slots.at(k));
  // Phones are added in the listed order, which the comparison treats as significant.
  for (const auto& [text, kind] : phones) c->AddPhone(text, static_cast<uint8_t>(kind));
  return c;
}

std::vector<std::string> PhoneTexts(const TzanContact& c) {
  // Display text of each phone in use, in slot order; records beyond the in-use count are not
  // read.
  std::vector<std::string> r;
  for (int i = 0; i < c.PhoneCount(); ++i) r.push_back(PhoneNumberDisplayText(c.GetPhone(i)));
  return r;
}

}  // namespace

TEST(Contact, PhoneDisplayText) {
  const struct {
    int kind;
    const char* text;
  } cases[] = {{0, "555-1234"},         {1, "555-1234 (fax)"},   {2, "555-1234 (cell)"},
               {3, "555-1234 (work)"},  {4, "555-1234 (pager)"}, {5, "555-1234 (vmail)"},
               {6, "555-1234 (home)"},  {7, "555-1234"},         {255, "555-1234"}};
  for (const auto& c : cases) {
    TzanPhoneNumber phone;
    SetPhoneNumberRecord("555-1234", static_cast<uint8_t>(c.kind), phone);
    EXPECT_EQ(PhoneNumberDisplayText(phone), c.text) << c.kind;
  }
}

TEST(Contact, PhoneSlots) {
  TzanContact c;
  // There are only six slots: the seventh AddPhone is dropped and the count stops at 6.
  for (int i = 1; i <= 7; ++i) c.AddPhone("p" + std::to_string(i), 0);
  EXPECT_EQ(c.PhoneCount(), 6);
  EXPECT_EQ(c.GetPhoneText(5), "p6");
  // With every slot in use, ReservePhone answers 5, the last slot, and the count stays at 6.
  EXPECT_EQ(c.ReservePhone(), 5);
  EXPECT_EQ(c.PhoneCount(), 6);
  // Indexes are clamped to 0..5 for reading, so -3 reads slot 0, and 9 and 99 read slot 5.
  EXPECT_EQ(c.GetPhoneText(-3), "p1");  // clamped
  EXPECT_EQ(c.GetPhoneText(99), "p6");
  EXPECT_EQ(c.GetPhoneObject(9), c.GetPhoneObject(5));

  // ClearPhones resets only the in-use count; the records stay, and GetPhonesText, which joins the
  // phones in use with no separator, becomes empty.
  c.ClearPhones();
  EXPECT_EQ(c.GetPhoneText(0), "p1");  // the slot keeps its record
  EXPECT_EQ(c.GetPhonesText(), "");
  // On a contact with no phones in use, ReservePhone takes slot 0 and puts it in use, which is why
  // the count ends at 1.
  EXPECT_EQ(c.ReservePhone(), 0);
  c.GetPhoneObject(0)->Phone = {"new", 2};
  EXPECT_EQ(c.GetPhonesText(), "new (cell)");
  // SetPhoneText writes any slot in 0..5 without changing the count, and ignores indexes outside
  // that range.
  c.SetPhoneText(3, "s3");
  c.SetPhoneText(6, "ignored");
  c.SetPhoneText(-1, "ignored");
  EXPECT_EQ(c.GetPhoneText(3), "s3");
  EXPECT_EQ(c.PhoneCount(), 1);
}

TEST(Contact, DeletePhoneMovesTheSlotObjectBehind) {
  // DeletePhone shifts the later slots down and puts the removed slot's object at the end of the
  // in-use part, keeping its text and kind: deleting B from A, B, C leaves A and C in use, with
  // B's object at index 2.
  auto c = Make({}, {{"A", 0}, {"B", 3}, {"C", 0}});
  TPhoneNumberObjectWrapper* b = c->GetPhoneObject(1);
  c->DeletePhone(1);
  EXPECT_EQ(c->PhoneCount(), 2);
  EXPECT_EQ(c->GetPhonesText(), "AC");
  EXPECT_EQ(c->GetPhoneObject(2), b);
  EXPECT_EQ(c->GetPhoneText(2), "B");
  EXPECT_EQ(c->GetPhoneType(2), 3);
  // Indexes at or past the count, and negative ones, are ignored.
  c->DeletePhone(2);  // not in use
  c->DeletePhone(-1);
  EXPECT_EQ(c->PhoneCount(), 2);
}

TEST(Contact, CompareTable) {
  using F = std::map<std::string, std::string>;
  using P = std::vector<std::pair<std::string, int>>;
  const struct {
    const char* what;
    F a;
    P aPhones;
    F b;
    P bPhones;
    ContactCompareResult result;
  } cases[] = {
      {"both empty", {}, {}, {}, {}, lvContactsEqual},
      {"same", {{"first", "Ann"}, {"company", "Acme"}}, {}, {{"first", "Ann"}, {"company", "Acme"}},
       {}, lvContactsEqual},
      {"self has a company, other an e-mail", {{"company", "Acme"}}, {}, {{"email", "a@b"}}, {},
       lvContactsNotEqual},
      {"other has a company, self an e-mail", {{"email", "a@b"}}, {}, {{"company", "Acme"}}, {},
       lvContactsNotEqual},
      {"only self has a company", {{"company", "Acme"}}, {}, {}, {}, lvContactIsSuperset},
      {"only other has one", {}, {}, {{"company", "Acme"}}, {}, lvContactIsSubset},
      {"letter case differs", {{"company", "Acme"}}, {}, {{"company", "ACME"}}, {},
       lvContactsNotEqual},
      {"the name is trimmed", {{"first", " Ann"}, {"last", "Lee "}}, {}, {{"first", "Ann"}, {"last", "Lee"}},
       {}, lvContactsEqual},
      {"other fields are not", {{"city", "Rome "}}, {}, {{"city", "Rome"}}, {}, lvContactsNotEqual},
      {"the same name in other parts", {{"first", "Ann"}}, {}, {{"last", "Ann"}}, {},
       lvContactsEqual},
      {"phones in another order", {}, {{"1", 0}, {"2", 0}}, {}, {{"2", 0}, {"1", 0}},
       lvContactsNotEqual},
      {"a phone of another kind", {}, {{"1", 2}}, {}, {{"1", 3}}, lvContactsNotEqual},
      {"same phones", {}, {{"1", 2}}, {}, {{"1", 2}}, lvContactsEqual},
      {"self has a phone more", {{"zip", "1"}}, {{"1", 0}}, {{"zip", "1"}}, {}, lvContactIsSuperset},
      {"each lacks one, found late", {{"web3", "w"}}, {}, {}, {{"1", 0}}, lvContactsNotEqual},
      {"fields outside the comparison", {{"extra", "x"}, {"context", "c"}, {"url", "u"}}, {}, {},
       {}, lvContactsEqual},
      {"superset in several fields", {{"title", "CEO"}, {"dept", "R&D"}, {"web2", "w"}}, {},
       {{"dept", "R&D"}}, {}, lvContactIsSuperset},
  };
  for (const auto& c : cases) {
    auto a = Make(c.a, c.aPhones), b = Make(c.b, c.bPhones);
    EXPECT_EQ(a->Compare(*b), c.result) << c.what;
    EXPECT_EQ(a->IsSameContact(*b), c.result == lvContactsEqual) << c.what;
    // The other way round a superset is a subset.
    ContactCompareResult back = c.result == lvContactIsSuperset ? lvContactIsSubset
                                : c.result == lvContactIsSubset ? lvContactIsSuperset
                                                                : c.result;
    EXPECT_EQ(b->Compare(*a), back) << c.what;
  }
}

TEST(Contact, MergeTable) {
  using F = std::map<std::string, std::string>;
  using P = std::vector<std::pair<std::string, int>>;
  const struct {
    const char* what;
    F self;
    P selfPhones;
    F other;
    P otherPhones;
    F expect;                     // fields checked afterwards
    std::vector<std::string> phones;  // display texts afterwards
  } cases[] = {
      {"a blank city takes the other's", {{"city", "  "}}, {}, {{"city", "Boston"}}, {},
       {{"city", "Boston"}}, {}},
      {"a filled city stays", {{"city", "Paris"}}, {}, {{"city", "Boston"}}, {},
       {{"city", "Paris"}}, {}},
      {"a kept value stays untrimmed", {{"email", " a@b "}}, {}, {{"email", "c@d"}}, {},
       {{"email", " a@b "}}, {}},
      {"a blank field takes even a blank", {{"zip", " "}}, {}, {{"zip", "\t"}}, {},
       {{"zip", "\t"}}, {}},
      {"every merged field", {}, {},
       {{"title", "t"}, {"dept", "d"}, {"addr1", "a1"}, {"addr2", "a2"}, {"state", "s"},
        {"zip", "z"}, {"country", "c"}, {"web", "w"}, {"company", "co"}},
       {},
       {{"title", "t"}, {"dept", "d"}, {"addr1", "a1"}, {"addr2", "a2"}, {"state", "s"},
        {"zip", "z"}, {"country", "c"}, {"web", "w"}, {"company", "co"}},
       {}},
      {"fields that are never merged", {}, {},
       {{"web2", "w2"}, {"web3", "w3"}, {"extra", "x"}, {"url", "u"}, {"context", "c"}}, {},
       {{"web2", ""}, {"web3", ""}, {"extra", ""}, {"url", ""}, {"context", ""}}, {}},
      {"an empty name takes the other's", {{"first", " "}}, {},
       {{"first", "Ann"}, {"last", "Lee"}, {"post", "PhD"}}, {},
       {{"first", "Ann"}, {"last", "Lee"}, {"post", "PhD"}}, {}},
      {"a name stays", {{"last", "Kim"}}, {}, {{"first", "Ann"}, {"last", "Lee"}}, {},
       {{"first", ""}, {"last", "Kim"}}, {}},
      {"blanks in phones do not count", {}, {{"555 1234", 0}}, {}, {{"555  1234", 0}}, {},
       {"555 1234"}},
      {"another kind is another phone", {}, {{"555 1234", 2}}, {}, {{"555 1234", 3}}, {},
       {"555 1234 (cell)", "555 1234 (work)"}},
      {"phones taken earlier count", {}, {}, {}, {{"1", 0}, {"1", 0}, {"2", 0}}, {}, {"1", "2"}},
      {"at most six", {}, {{"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}, {"5", 0}}, {},
       {{"6", 0}, {"7", 0}}, {}, {"1", "2", "3", "4", "5", "6"}},
      {"letter case counts in phones", {}, {{"x1", 0}}, {}, {{"X1", 0}}, {}, {"x1", "X1"}},
  };
  for (const auto& c : cases) {
    auto self = Make(c.self, c.selfPhones), other = Make(c.other, c.otherPhones);
    // An independent copy of other, built from the same inputs, against which other is checked
    // after the merge.
    auto before = Make(c.other, c.otherPhones);
    self->MergeFrom(*other);
    auto expect = Make(c.expect);
    auto probe = Make({});
    // Compare only the fields the case names.
    std::map<std::string, std::pair<const std::string*, const std::string*>> got = {
        {"first", {&self->Name.First, &expect->Name.First}},
        {"last", {&self->Name.Last, &expect->Name.Last}},
        {"post", {&self->Name.Post.Str(), &expect->Name.Post.Str()}},
        {"title", {&self->JobTitle, &expect->JobTitle}},
        {"dept", {&self->Department, &expect->Department}},
        {"company", {&self->Company, &expect->Company}},
        {"email", {&self->Email, &expect->Email}},
        {"addr1", {&self->Address1, &expect->Address1}},
        {"addr2", {&self->Address2, &expect->Address2}},
        {"city", {&self->City, &expect->City}},
        {"state", {&self->State, &expect->State}},
        {"zip", {&self->Zip, &expect->Zip}},
        {"country", {&self->Country, &expect->Country}},
        {"web", {&self->Website, &expect->Website}},
        {"web2", {&self->Website2, &expect->Website2}},
        {"web3", {&self->Website3, &expect->Website3}},
        {"extra", {&self->Extra, &expect->Extra}},
        {"url", {&self->SourceUrl, &expect->SourceUrl}},
        {"context", {&self->Context, &expect->Context}},
    };
    for (const auto& [k, v] : c.expect) EXPECT_EQ(*got.at(k).first, v) << c.what << ": " << k;
    std::vector<std::string> phones = PhoneTexts(*self);
    // Rows with no phones on either side must leave the phone list empty.
    if (c.selfPhones.empty() && c.otherPhones.empty()) {
      EXPECT_TRUE(phones.empty()) << c.what;
    } else {
      EXPECT_EQ(phones, c.phones) << c.what;
    }
    // The other contact is not changed.
    EXPECT_EQ(other->Compare(*before), lvContactsEqual) << c.what;
    // Compare leaves Extra out, so it is checked on its own.
    EXPECT_EQ(other->Extra, before->Extra) << c.what;
  }
}

TEST(Contact, MergeLeavesListsAlone) {
  // MergeFrom touches neither the venue list, the custom fields nor the sub-contacts; merging a
  // contact with itself must complete and change nothing.
  auto self = Make({});
  auto other = Make({});
  other->VenueList.AddVenue("x", lvVenueBlog);
  other->CustomFieldValues.SetValue("k", "v");
  other->SubContacts->AddNew();
  self->MergeFrom(*other);
  EXPECT_EQ(self->VenueList.Count(), 0);
  EXPECT_EQ(self->CustomFieldValues.Count(), 0);
  EXPECT_EQ(self->SubContacts->Count(), 0);
  self->MergeFrom(*self);  // merging with itself changes nothing
}

TEST(Contact, FilledFields) {
  const struct {
    std::map<std::string, std::string> fields;
    int phones;
    uint16_t bits;
  } cases[] = {
      {{}, 0, 0},
      {{{"first", "Ann"}}, 0, 0},  // only the last name stands for the name
      {{{"last", "Lee"}}, 0, ffLastName},
      {{{"last", "  "}, {"city", "\t"}}, 0, 0},
      {{{"title", "t"}, {"dept", "d"}, {"company", "c"}, {"email", "e"}}, 0,
       ffJobTitle | ffDepartment | ffCompany | ffEmail},
      {{{"addr1", "a"}, {"addr2", "b"}, {"city", "c"}, {"state", "s"}, {"zip", "z"},
        {"country", "k"}},
       0, ffAddress1 | ffAddress2 | ffCity | ffState | ffZip | ffCountry},
      {{{"web3", "w"}}, 0, ffWebsite},
      {{{"web2", " "}}, 0, 0},
      {{}, 1, ffPhone},
  };
  for (const auto& c : cases) {
    auto contact = Make(c.fields);
    for (int i = 0; i < c.phones; ++i) contact->AddPhone("1", 0);
    EXPECT_EQ(contact->GetFilledFields(), c.bits);
  }
  auto spaced = Make({{"zip", " "}});
  // HasAddress does not trim, so a zip of one blank counts, while an e-mail alone is no address.
  EXPECT_TRUE(spaced->HasAddress());  // no trimming here
  EXPECT_FALSE(Make({{"email", "x"}})->HasAddress());
}

namespace {

// A copy carries every field; filled distinctly so that a field copied into the wrong place
// shows.
std::unique_ptr<TzanContact> MakeFull() {
  // Two phones of kinds 3 and 2 and two levels of sub-contacts give the copy tests something that
  // could go missing.
  auto c = Make({{"pre", "Dr"},         {"first", "Ann"},    {"middle", "B"},   {"last", "Lee"},
                 {"post", "PhD"},       {"ancestor", "Jr"},  {"title", "CTO"},  {"dept", "R&D"},
                 {"company", "Acme"},   {"email", "a@acme"}, {"addr1", "1 St"}, {"addr2", "Fl 2"},
                 {"city", "Boston"},    {"state", "MA"},     {"zip", "02101"},  {"country", "US"},
                 {"web", "w1"},         {"web2", "w2"},      {"web3", "w3"},    {"context", "ctx"},
                 {"pre_ctx", "before"}, {"post_ctx", "after"}, {"extra", "x"}, {"url", "u"}},
                {{"111", 3}, {"222", 2}});
  c->CustomFieldValues.SetValue("Key", "cv");
  c->DynamicFields.SetValue("Label", "dv");
  c->VenueList.AddVenue("@ann", lvVenueBlog);
  c->SubContacts->AddNew()->Name.Last = "Sub";
  c->SubContacts->Items(0)->SubContacts->AddNew()->Company = "Deep";
  return c;
}

}  // namespace

TEST(Contact, CopyIntoAContact) {
  auto source = MakeFull();
  auto dest = Make({{"company", "old"}}, {{"999", 0}});
  dest->VenueList.AddVenue("old", lvVenueIM);
  // Assign replaces everything in dest, including the fields Compare ignores, its phones and its
  // venue.
  dest->Assign(source.get());
  EXPECT_EQ(dest->Compare(*source), lvContactsEqual);
  for (const auto& [mine, theirs] : std::vector<std::pair<const std::string*, const std::string*>>{
           {&dest->Name.Pre.Str(), &source->Name.Pre.Str()},
           {&dest->Name.Middle.Str(), &source->Name.Middle.Str()},
           {&dest->Name.Post.Str(), &source->Name.Post.Str()},
           {&dest->Name.Ancestor.Str(), &source->Name.Ancestor.Str()},
           {&dest->Context, &source->Context}, {&dest->ContextPre, &source->ContextPre},
           {&dest->ContextPost, &source->ContextPost}, {&dest->Extra, &source->Extra},
           {&dest->SourceUrl, &source->SourceUrl}})
    EXPECT_EQ(*mine, *theirs);
  EXPECT_EQ(dest->GetPhonesText(), "111 (work)222 (cell)");
  EXPECT_EQ(dest->CustomFieldValues.GetValue("Key"), "cv");
  // Dynamic field names are looked up without regard to case.
  EXPECT_EQ(dest->DynamicFields.GetValue("LABEL"), "dv");  // names ignore case
  ASSERT_EQ(dest->VenueList.Count(), 1);
  EXPECT_EQ(dest->VenueList.GetText(0), "@ann");
  ASSERT_EQ(dest->SubContacts->Count(), 1);
  EXPECT_NE(dest->SubContacts->Items(0), source->SubContacts->Items(0));  // deep
  EXPECT_EQ(dest->SubContacts->Items(0)->Name.Last, "Sub");
  EXPECT_EQ(dest->SubContacts->Items(0)->SubContacts->Items(0)->Company, "Deep");
  // Destroying the source must leave the nested sub-contacts readable, so the copy must hold its
  // own objects at every level.
  source.reset();  // the copy owns nothing of the source
  EXPECT_EQ(dest->SubContacts->Items(0)->SubContacts->Items(0)->Company, "Deep");
  // Assigning a contact onto itself keeps every field.
  dest->Assign(dest.get());  // onto itself: nothing changes
  EXPECT_EQ(dest->Company, "Acme");
}

TEST(Contact, CopyCarriesOnlyPhonesInUse) {
  auto source = Make({}, {{"111", 0}, {"222", 0}});
  source->DeletePhone(1);  // "222" now waits in slot 1, not in use
  auto dest = Make({}, {{"x", 0}, {"y", 0}, {"z", 0}});
  // Assign takes only the phones in use and clears the text of dest's other slot records, so "y"
  // and "z" do not linger.
  dest->Assign(source.get());
  EXPECT_EQ(dest->PhoneCount(), 1);
  EXPECT_EQ(dest->GetPhoneText(0), "111");
  EXPECT_EQ(dest->GetPhoneText(1), "");
  EXPECT_EQ(dest->GetPhoneText(2), "");
  // An explicit CopyPhones still takes all six slot records.
  auto all = Make({});
  // CopyPhones copies the count as well, so "222" sits in slot 1 but is not in use.
  all->CopyPhones(*source);
  EXPECT_EQ(all->PhoneCount(), 1);
  EXPECT_EQ(all->GetPhoneText(1), "222");
}

TEST(Contact, ToAndFromParserContact) {
  auto source = MakeFull();
  TixoContact parser;
  // Assigning to the parser contact takes the name as one string, ordered honorific, first,
  // middle, last, generation suffix, credential, together with the job title, e-mail, source URL
  // and the first phone in use.
  parser.Assign(source.get());
  EXPECT_EQ(parser.Name()->GetAsString(), "Dr Ann B Lee Jr PhD");
  EXPECT_EQ(parser.JobTitle, "CTO");
  EXPECT_EQ(parser.Email, "a@acme");
  EXPECT_EQ(parser.SourceUrl, "u");
  EXPECT_EQ(parser.Phone, "111");  // the first of the two phones

  // No phone in use: no phone, even when slot 0 still holds a cleared number.
  source->ClearPhones();
  parser.Assign(source.get());
  EXPECT_EQ(parser.Phone, "");

  TixoContact from;
  from.Name()->First = "Bo";
  from.JobTitle = "CFO";
  from.Email = "bo@x";
  from.Phone = "333";
  from.SourceUrl = "u2";
  auto dest = MakeFull();
  // The reverse Assign sets the name, job title, e-mail, source URL and a single phone, empties
  // the fields checked below and the sub-contacts, and keeps the city, country, venues, custom
  // fields and dynamic fields.
  dest->Assign(&from);
  EXPECT_EQ(dest->Name.GetAsString(), "Bo");
  EXPECT_EQ(dest->JobTitle, "CFO");
  EXPECT_EQ(dest->Email, "bo@x");
  EXPECT_EQ(dest->SourceUrl, "u2");
  EXPECT_EQ(dest->GetPhonesText(), "333");
  for (const std::string* emptied :
       {&dest->Department, &dest->Company, &dest->Address1, &dest->Address2, &dest->State,
        &dest->Zip, &dest->Website, &dest->Website2, &dest->Website3, &dest->Context,
        &dest->ContextPre, &dest->ContextPost, &dest->Extra})
    EXPECT_EQ(*emptied, "");
  EXPECT_EQ(dest->SubContacts->Count(), 0);
  // What the parser does not know is kept.
  EXPECT_EQ(dest->City, "Boston");
  EXPECT_EQ(dest->Country, "US");
  EXPECT_EQ(dest->VenueList.Count(), 1);
  EXPECT_EQ(dest->CustomFieldValues.Count(), 1);
  EXPECT_EQ(dest->DynamicFields.Count(), 1);

  from.Phone.clear();
  // An empty parser phone leaves no phone in use.
  dest->Assign(&from);
  EXPECT_EQ(dest->PhoneCount(), 0);
}

TEST(Contact, UnknownPairsFail) {
  TzanContact c;
  TVenue venue;
  TzanContactList list;
  // Assign between unrelated types throws EConvertError in both directions, and so does a null
  // source.
  EXPECT_THROW(c.Assign(&venue), EConvertError);
  EXPECT_THROW(venue.Assign(&c), EConvertError);
  EXPECT_THROW(c.Assign(&list), EConvertError);
  EXPECT_THROW(list.Assign(&c), EConvertError);
  EXPECT_THROW(c.Assign(nullptr), EConvertError);
}

TEST(Contact, ClearEmptiesAllButThePhoneSlots) {
  auto c = MakeFull();
  // Clear empties every field and list but, like ClearPhones, only resets the phone count, so slot
  // 0 still holds "111".
  c->Clear();
  EXPECT_EQ(c->Compare(TzanContact()), lvContactsEqual);
  EXPECT_TRUE(c->Name.IsEmpty());
  EXPECT_EQ(c->Extra, "");
  EXPECT_EQ(c->ContextPre, "");
  EXPECT_EQ(c->PhoneCount(), 0);
  EXPECT_EQ(c->GetPhoneText(0), "111");
  EXPECT_EQ(c->VenueList.Count() + c->CustomFieldValues.Count() + c->DynamicFields.Count() +
                c->SubContacts->Count(),
            0);
}

TEST(ContactList, ItemsAndOwnership) {
  TzanContactList list;
  // The list owns its contacts: Add takes a unique_ptr and returns the new index, and AddNew
  // returns a pointer to a contact the list keeps.
  TzanContact* a = list.AddNew();
  a->Company = "A";
  EXPECT_EQ(list.Add(Make({{"company", "B"}})), 1);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.IndexOf(a), 0);
  EXPECT_EQ(list.IndexOf(nullptr), -1);
  EXPECT_THROW(list.GetItem(2), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);

  // SetItem at an index equal to the count appends, and past it throws; replacing an item frees
  // the old contact.
  list.SetItem(2, Make({{"company", "C"}}));  // the count appends
  list.SetItem(0, Make({{"company", "A2"}}));  // replaces and frees
  EXPECT_EQ(list.Items(0)->Company, "A2");
  EXPECT_THROW(list.SetItem(4, nullptr), EListError);
  // Traced: [A2, B, C] gains a null at 3; Exchange(0, 2) gives [C, B, A2, null]; Move(0, 3) gives
  // [B, A2, null, C]; deleting index 2 drops the null and leaves B, A2, C.
  list.Insert(3, nullptr);
  EXPECT_EQ(list.GetItem(3), nullptr);
  list.Exchange(0, 2);
  EXPECT_EQ(list.Items(0)->Company, "C");
  list.Move(0, 3);
  EXPECT_EQ(list.Items(3)->Company, "C");
  list.Delete(2);  // the null entry
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0)->Company, "B");
  EXPECT_EQ(list.Items(1)->Company, "A2");
  // The company search ignores case.
  EXPECT_EQ(list.IndexOfCompany("b"), 0);
}

TEST(ContactList, SetCountAndCompanySearch) {
  TzanContactList list;
  for (const char* company : {"Beta", "Acme Corp", "acme corp"}) list.AddNew()->Company = company;
  // Blanks are trimmed, runs of blanks or tabs match one another, and the first of several equal
  // companies wins; a prefix alone does not match.
  EXPECT_EQ(list.IndexOfCompany(" acme   corp "), 1);
  EXPECT_EQ(list.IndexOfCompany("ACME\tCORP"), 1);
  EXPECT_EQ(list.IndexOfCompany("Acme"), -1);
  // SetCount never grows the list: 10 leaves 3, 1 frees the last two items, and a negative count
  // empties the list.
  EXPECT_EQ(list.SetCount(10), 3);
  EXPECT_EQ(list.SetCount(1), 1);
  EXPECT_EQ(list.Items(0)->Company, "Beta");
  EXPECT_EQ(list.SetCount(-5), 0);
}

TEST(ContactList, SortTakesItsComparison) {
  TzanContactList list;
  const std::vector<std::vector<std::string>> rows = {
      {"smith", "Ann", "Z"}, {"Smith", "Bob", "A"}, {"Smith", "Ann", "B"}, {"Lee", "Cy", ""},
      {"Smith", "Ann", "A"}};
  for (const auto& r : rows) {
    TzanContact* c = list.AddNew();
    c->Name.Last = r[0];
    c->Name.First = r[1];
    c->Company = r[2];
  }
  // A null entry among the contacts, which the sort must not pass to the comparison.
  list.Insert(2, nullptr);
  // CompareContactsByName orders by last name, then first name, then company, comparing
  // case-sensitively; null entries go to the end.
  list.Sort(CompareContactsByName);
  std::vector<std::string> order;
  // Count() - 1 leaves out the trailing null.
  for (int i = 0; i < list.Count() - 1; ++i)
    order.push_back(list.Items(i)->Name.Last + list.Items(i)->Name.First + list.Items(i)->Company);
  EXPECT_EQ(order, (std::vector<std::string>{"LeeCy", "SmithAnnA", "SmithAnnB", "SmithBobA",
                                             "smithAnnZ"}));  // upper case first
  EXPECT_EQ(list.Items(5), nullptr);  // null entries last

  // Another comparison, with its own state: no process-wide setting involved.
  int calls = 0;
  // A capturing lambda: the comparison returns a negative, zero or positive int, here giving
  // descending company order.
  list.Sort([&calls](const TzanContact& a, const TzanContact& b) {
    ++calls;
    return b.Company.compare(a.Company);
  });
  EXPECT_GT(calls, 0);
  EXPECT_EQ(list.Items(0)->Company, "Z");

  // A comparison that throws leaves every item in the list.
  std::vector<TzanContact*> before;
  for (int i = 0; i < list.Count(); ++i) before.push_back(list.Items(i));
  // After a comparison throws, every item stays at its former index.
  EXPECT_THROW(list.Sort([](const TzanContact&, const TzanContact&) -> int {
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Items(i), before[i]);

  // An inconsistent comparison stays inside the list.
  list.Sort([](const TzanContact&, const TzanContact&) { return -1; });
  EXPECT_EQ(list.Count(), 6);
}

TEST(ContactList, CopyReplaceAndParserLists) {
  // The source holds a full contact, a plain one and a null entry.
  TzanContactList source;
  source.Add(MakeFull());
  source.AddNew()->Company = "Second";
  source.Add(nullptr);

  TzanContactList dest;
  dest.AddNew()->Company = "Gone";
  // Assign frees dest's own items and deep-copies the source, keeping null entries as null.
  dest.Assign(&source);
  ASSERT_EQ(dest.Count(), 3);
  EXPECT_EQ(dest.Items(0)->Compare(*source.Items(0)), lvContactsEqual);
  EXPECT_NE(dest.Items(0), source.Items(0));
  EXPECT_EQ(dest.Items(0)->SubContacts->Items(0)->SubContacts->Items(0)->Company, "Deep");
  EXPECT_EQ(dest.Items(1)->Company, "Second");
  EXPECT_EQ(dest.Items(2), nullptr);

  dest.Assign(&dest);  // onto itself: nothing lost
  EXPECT_EQ(dest.Count(), 3);

  // A list assigned into the sub-contacts of one of its own items.
  TzanContact* first = dest.Items(0);
  // The source list contains first itself, so the sub-list is filled from a list that holds its
  // own owner.
  first->SubContacts->Assign(&dest);
  EXPECT_EQ(first->SubContacts->Count(), 3);
  EXPECT_EQ(first->SubContacts->Items(1)->Company, "Second");

  TixoContactList parsers;
  parsers.AddNew()->Name()->Last = "Old";
  // Converting to parser contacts skips null entries and replaces what the parser list held.
  parsers.Assign(&dest);
  TixoContactList viaAssign;
  viaAssign.Assign(&source);
  for (TixoContactList* p : {&parsers, &viaAssign}) {
    ASSERT_EQ(p->Count(), 2);  // the null entry carries no contact
    EXPECT_EQ(p->Items(0)->Name()->Last, "Lee");
    EXPECT_EQ(p->Items(0)->Phone, "111");
    EXPECT_EQ(p->Items(1)->Name()->Last, "");
  }

  TzanContactList back;
  back.AddNew();
  // Coming back from parser contacts, each item is a new contact, so the fields the parser lacks
  // stay empty.
  back.Assign(&viaAssign);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Items(0)->Name.GetAsString(), "Dr Ann B Lee Jr PhD");
  EXPECT_EQ(back.Items(0)->GetPhonesText(), "111");
  EXPECT_EQ(back.Items(0)->City, "");  // a new contact: nothing to keep

  TVenueList venues;
  // A refused Assign throws and leaves the item count as it was.
  EXPECT_THROW(back.Assign(&venues), EConvertError);
  EXPECT_EQ(back.Count(), 2);
}

TEST(ContactList, ClearReplaceDestroy) {
  // Run under the address sanitizer: every path that frees contacts, with nested lists.
  auto list = std::make_unique<TzanContactList>();
  for (int i = 0; i < 4; ++i) list->Add(MakeFull());
  // Each step frees contacts in a different way: replacing, nulling, deleting, shrinking, copying
  // into a list's own sub-list, and assigning an item from its own sub-contact, before the list is
  // cleared and destroyed.
  list->SetItem(1, MakeFull());
  list->SetItem(2, nullptr);
  list->Delete(0);
  list->SetCount(2);
  TzanContactList other;
  other.Assign(list.get());
  list->Assign(&other);
  list->Items(0)->SubContacts->Assign(list.get());
  list->Items(0)->Assign(list->Items(0)->SubContacts->Items(0));
  list->Clear();
  list->Add(MakeFull());
  list.reset();
  // other was copied deeply, so its items still work after list is destroyed.
  other.Items(0)->Clear();
  EXPECT_EQ(other.Count(), 2);
}
