/*
 * These tests cover the capture's exclusion lists and the merge of a duplicate pair of contacts.
 * Setting a list text rewrites it into a stored normal form and an entry list, and a contact is
 * then tested against names, addresses or domains, phones and company words. The engine applies
 * the lists only while ExclusionsEnabled is set, but its quick filter always applies.
 * MergeDuplicateContactPair joins a list's two contacts only when it holds exactly two and their
 * fields do not conflict; which name and phones survive depends on the order of the two.
 */
#include "capture/parser/engine/LVEExclusions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "capture/parser/engine/LumivoxEngine.h"

namespace {

using Entries = std::vector<std::string>;

// ---- Setting the texts ----

struct SetCase {
  // A pointer to the setter lets one table cover all four lists; the loop compares this pointer to
  // pick the matching getters.
  void (TCaptureExclusions::*set)(std::string_view);
  const char* text;
  // The rewritten text: entries joined by ", ", empty ones and repeats in any letter case dropped,
  // with the first spelling kept.
  const char* stored;
  // The entries as compared: company entries are lowercased, while name, e-mail and phone entries
  // keep the case of their first spelling.
  Entries entries;
};

TEST(Exclusions, TextsAreRewrittenInTheirNormalForm) {
  using E = TCaptureExclusions;
  // Both ';' and ',' separate entries. In the phone case "call me" is dropped, each number takes
  // the dashed form, and the dotted repeat of the first number then falls away as a duplicate. The
  // byte outside ASCII is removed from "Jos", so "JOS" becomes a repeat.
  const SetCase cases[] = {
      {&E::SetNameExclusions, "John  Smith;jane-doe, ,O'Brien", "John Smith, janedoe, OBrien",
       {"John Smith", "janedoe", "OBrien"}},
      {&E::SetNameExclusions, "O'Brien, Mary", "OBrien, Mary", {"OBrien", "Mary"}},
      {&E::SetNameExclusions, "  Dr. J.\tR.  Smith 3rd ", "Dr JR Smith 3rd", {"Dr JR Smith 3rd"}},
      {&E::SetNameExclusions, "Jos\xE9, jose, JOS", "Jos, jose", {"Jos", "jose"}},
      // What is left after the punctuation goes has no space at its end.
      {&E::SetNameExclusions, "John -;- Ann", "John, Ann", {"John", "Ann"}},
      {&E::SetNameExclusions, "---, ;;", "", {}},
      {&E::SetEmailExclusions, " a@b.example ; b.example,A@B.EXAMPLE,, ", "a@b.example, b.example",
       {"a@b.example", "b.example"}},
      {&E::SetPhoneExclusions, "(212) 555-0147, call me, 212.555.0147; 617 555 0100",
       "212-555-0147, 617-555-0100", {"212-555-0147", "617-555-0100"}},
      {&E::SetCompanyExclusions, "Acme, ACME", "Acme", {"acme"}},
      {&E::SetCompanyExclusions, " Big Box Co ;Widgets", "Big Box Co, Widgets", {"big box co", "widgets"}},
      {&E::SetCompanyExclusions, "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TCaptureExclusions ex;
    (ex.*c.set)(c.text);
    // Exactly one of these is true, or none for companies, so the chained conditional picks the
    // getter that fits the setter used.
    const bool names = c.set == &E::SetNameExclusions;
    const bool emails = c.set == &E::SetEmailExclusions;
    const bool phones = c.set == &E::SetPhoneExclusions;
    EXPECT_EQ(names    ? ex.NameExclusions()
              : emails ? ex.EmailExclusions()
              : phones ? ex.PhoneExclusions()
                       : ex.CompanyExclusions(),
              c.stored);
    EXPECT_EQ(names    ? ex.NameList()
              : emails ? ex.EmailList()
              : phones ? ex.PhoneList()
                       : ex.CompanyList(),
              c.entries);
  }
}

TEST(Exclusions, SettingAgainReplacesTheList) {
  TCaptureExclusions ex;
  ex.SetNameExclusions("Ann, Bob");
  ex.SetNameExclusions("Cy");
  EXPECT_EQ(ex.NameList(), Entries{"Cy"});
  // The rewritten text sets the same list again.
  ex.SetCompanyExclusions("Acme; acme, Zeta ");
  const std::string stored = ex.CompanyExclusions();
  // The stored text is a fixed point: setting it again gives the same text and the same list.
  ex.SetCompanyExclusions(stored);
  EXPECT_EQ(ex.CompanyExclusions(), stored);
  EXPECT_EQ(ex.CompanyList(), (Entries{"acme", "zeta"}));
}

// Apostrophes, hyphens, periods, commas and tabs are removed without leaving a space. Runs of
// spaces shrink to one and the ends are trimmed, so a tab joins "Ann" and "Lee" while spaces keep
// "Mary Ann" apart.
TEST(Exclusions, NameNormalForm) {
  EXPECT_EQ(NormalizeExclusionName("O'Brien-Smith"), "OBrienSmith");
  EXPECT_EQ(NormalizeExclusionName("  Mary   Ann  "), "Mary Ann");
  EXPECT_EQ(NormalizeExclusionName("Ann\tLee"), "AnnLee");
  EXPECT_EQ(NormalizeExclusionName("J. Smith, Jr."), "J Smith Jr");
  EXPECT_EQ(NormalizeExclusionName(""), "");
}

// ---- The test of a contact ----

// The fields the exclusion and merge cases set; the rest stay empty.
struct TContactSpec {
  // Empty defaults let each case name only the fields it needs with designated initializers, which
  // must follow this declaration order.
  const char* first = "";
  const char* last = "";
  const char* pre = "";
  const char* company = "";
  const char* email = "";
  const char* title = "";
  const char* address = "";
  const char* city = "";
  const char* country = "";
  const char* web = "";
  const char* phone = "";
};

void Fill(TzanContact& c, const TContactSpec& s) {
  c.Name.First = s.first;
  c.Name.Last = s.last;
  c.Name.Pre = s.pre;
  c.Company = s.company;
  c.Email = s.email;
  c.JobTitle = s.title;
  c.Address1 = s.address;
  c.City = s.city;
  c.Country = s.country;
  c.Website = s.web;
  // A phone is added, with type 0, only when the text is not empty, so most contacts carry no
  // phone at all.
  if (*s.phone) c.AddPhone(s.phone, 0);
}

struct ExcludeCase {
  const char* what;
  const char* names;
  const char* emails;
  const char* phones;
  const char* companies;
  TContactSpec contact;
  bool excluded;
};

TEST(Exclusions, ContactTests) {
  // The domain is 51 characters; the cut keeps its first 40, the length the contact's domain is
  // cut to before comparison.
  const std::string longDomain = "mail.a-very-long-subdomain-name.example-company.com";  // 51 characters
  const std::string longAddress = "ann@" + longDomain;
  const std::string cutDomain = longDomain.substr(0, 40);
  const std::string cutAddress = "ann@" + cutDomain;
  // Names match whole first or last names in any case, and a full-name entry matches first plus
  // last with or without the title. E-mail entries match a whole address or the domain after the
  // first at sign, with no parent-domain match. Company entries match whole words or phrases in
  // any case. A hit in any one list excludes the contact.
  const ExcludeCase cases[] = {
      {"first name", "Mary", "", "", "", {.first = "Mary", .last = "Smith"}, true},
      {"last name", "Mary", "", "", "", {.first = "Ann", .last = "Mary"}, true},
      {"first name, any case", "mary", "", "", "", {.first = "MARY", .last = "Smith"}, true},
      {"other name", "Mary", "", "", "", {.first = "Maryanne", .last = "Smith"}, false},
      {"full name", "Mary Smith", "", "", "", {.first = "Mary", .last = "Smith"}, true},
      {"first and last under a title", "Mary Smith", "", "", "", {.first = "Mary", .last = "Smith", .pre = "Dr"}, true},
      {"full name with title", "Dr Mary Smith", "", "", "", {.first = "Mary", .last = "Smith", .pre = "Dr."}, true},
      // The contact's names are put in the entries' normal form before they are compared.
      {"apostrophe", "O'Brien", "", "", "", {.first = "Pat", .last = "O'Brien"}, true},
      {"hyphen", "jane-doe", "", "", "", {.first = "Ann", .last = "Jane-Doe"}, true},
      {"no name: name list not asked", "Acme", "", "", "", {.company = "Acme"}, false},
      {"address", "", "ann@example.com", "", "", {.email = "ANN@example.com"}, true},
      {"domain", "", "example.com", "", "", {.email = "bob@EXAMPLE.com"}, true},
      {"domain of another host", "", "example.com", "", "", {.email = "bob@mail.example.com"}, false},
      {"local part is no entry", "", "bob", "", "", {.email = "bob@example.com"}, false},
      // The text after the at sign is cut to 40 characters before it is compared.
      {"long domain", "", longDomain.c_str(), "", "", {.email = longAddress.c_str()}, false},
      {"long domain cut", "", cutDomain.c_str(), "", "", {.email = longAddress.c_str()}, true},
      {"domain of 40 characters", "", cutDomain.c_str(), "", "", {.email = cutAddress.c_str()}, true},
      {"long address whole", "", longAddress.c_str(), "", "", {.email = longAddress.c_str()}, true},
      {"domain after the first at sign", "", "b@c.example", "", "", {.email = "a@b@c.example"}, true},
      {"phone", "", "", "(212) 555-0147", "", {.phone = "212-555-0147"}, true},
      {"other phone", "", "", "(212) 555-0147", "", {.phone = "212-555-0148"}, false},
      {"company word", "", "", "", "acme", {.company = "Acme Corp."}, true},
      {"company word inside a word", "", "", "", "acme", {.company = "Acmesoft"}, false},
      {"company phrase", "", "", "", "Big Box", {.company = "  THE BIG BOX CO  "}, true},
      {"company phrase split", "", "", "", "Big Box", {.company = "Big Boxes"}, false},
      {"company words beside phones", "", "", "(212) 555-0147", "acme", {.company = "Acme", .phone = "555-000-1111"},
       true},
      {"blank company", "", "", "", "acme", {.company = "   "}, false},
      {"nothing listed", "", "", "", "", {.first = "Mary", .company = "Acme", .email = "a@b.c", .phone = "555-123-4567"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TCaptureExclusions ex;
    ex.SetNameExclusions(c.names);
    ex.SetEmailExclusions(c.emails);
    ex.SetPhoneExclusions(c.phones);
    ex.SetCompanyExclusions(c.companies);
    TzanContact contact;
    Fill(contact, c.contact);
    EXPECT_EQ(ex.IsContactExcluded(contact), c.excluded);
  }
}

TEST(Exclusions, EngineAppliesThemOnlyWhenEnabled) {
  TCaptureEngine engine;
  engine.SetNameExclusions("Mary");
  engine.SetCompanyExclusions("acme");
  EXPECT_EQ(engine.NameExclusions(), "Mary");
  TzanContact mary;
  Fill(mary, {.first = "Mary", .last = "Lee", .company = "Zeta"});
  TzanContact ann;
  Fill(ann, {.first = "Ann", .last = "Lee"});

  // Exclusions start off, so a listed first name neither excludes nor rejects the contact.
  EXPECT_FALSE(engine.IsContactExcluded(mary));
  EXPECT_TRUE(engine.IsContactAccepted(mary));
  engine.ExclusionsEnabled = true;
  EXPECT_TRUE(engine.IsContactExcluded(mary));
  EXPECT_FALSE(engine.IsContactAccepted(mary));
  EXPECT_TRUE(engine.IsContactAccepted(ann));

  // The quick filter applies with exclusions off too.
  engine.ExclusionsEnabled = false;
  // RequireCompany rejects the contact without a company even with exclusions off.
  engine.QuickFilter.RequireCompany = true;
  EXPECT_TRUE(engine.IsContactAccepted(mary));
  EXPECT_FALSE(engine.IsContactAccepted(ann));
}

// ---- The duplicate pair ----

void Pair(TzanContactList& list, const TContactSpec& a, const TContactSpec& b) {
  // The two contacts go in in order; the order decides whether a company-only contact and a person
  // merge.
  Fill(*list.AddNew(), a);
  Fill(*list.AddNew(), b);
}

struct MergeCase {
  const char* what;
  TContactSpec c1, c2;
  bool merges;
  const char* first;  // of the merged contact
};

TEST(DuplicatePair, WhenTwoContactsMerge) {
  // A company-only first contact merges into a person second only when no e-mail, country, web
  // site or address field conflicts and the person has no other company. A person first never
  // merges with a company second. Two people merge when their names agree, ignoring case and
  // blanks or as nickname and full form, and their titles agree in letter case as well.
  const MergeCase cases[] = {
      {"company then person", {.company = "Acme", .email = "ann@acme.example"},
       {.first = "Ann", .last = "Lee", .email = "ann@acme.example"}, true, "Ann"},
      {"person then company", {.first = "Ann", .last = "Lee", .email = "ann@acme.example"},
       {.company = "Acme", .email = "ann@acme.example"}, false, "Ann"},
      {"company and person, one address", {.company = "Acme", .address = "1 Main St"},
       {.first = "Ann", .last = "Lee"}, true, "Ann"},
      {"company and person, both with an address", {.company = "Acme", .city = "Boston"},
       {.first = "Ann", .last = "Lee", .city = "Boston"}, false, ""},
      {"company and person, other e-mail", {.company = "Acme", .email = "info@acme.example"},
       {.first = "Ann", .last = "Lee", .email = "ann@acme.example"}, false, ""},
      {"company and person, other country", {.company = "Acme", .country = "USA"},
       {.first = "Ann", .last = "Lee", .country = "Canada"}, false, ""},
      {"company and person, other web site", {.company = "Acme", .web = "acme.example"},
       {.first = "Ann", .last = "Lee", .web = "lee.example"}, false, ""},
      // A trailing blank is no conflict.
      {"company and person, e-mail with a blank", {.company = "Acme", .email = "ann@acme.example "},
       {.first = "Ann", .last = "Lee", .email = "ann@acme.example"}, true, "Ann"},
      {"person with a company", {.company = "Acme"}, {.first = "Ann", .last = "Lee", .company = "Zeta"}, false, ""},
      {"same person", {.first = "Ann", .last = "Lee", .title = "CEO"},
       {.first = "ann", .last = " LEE ", .email = "ann@x.example"}, true, "ann"},
      {"nickname first", {.first = "Bob", .last = "Smith"}, {.first = "Robert", .last = "Smith"}, true, "Robert"},
      // The first contact holds the full form and keeps its name.
      {"full form first", {.first = "Robert", .last = "Smith"}, {.first = "Bob", .last = "Smith"}, true, "Robert"},
      {"other first names", {.first = "Ann", .last = "Lee"}, {.first = "Amy", .last = "Lee"}, false, ""},
      {"no first names", {.last = "Lee"}, {.last = "Lee"}, false, ""},
      {"other last names", {.first = "Ann", .last = "Lee"}, {.first = "Ann", .last = "Li"}, false, ""},
      {"same person, other title", {.first = "Ann", .last = "Lee", .title = "CEO"},
       {.first = "Ann", .last = "Lee", .title = "CFO"}, false, ""},
      {"same person, title in other case", {.first = "Ann", .last = "Lee", .title = "CEO"},
       {.first = "Ann", .last = "Lee", .title = "ceo"}, false, ""},
      {"same person, other company", {.first = "Ann", .last = "Lee", .company = "Acme"},
       {.first = "Ann", .last = "Lee", .company = "Zeta"}, false, ""},
      {"same person, other city", {.first = "Ann", .last = "Lee", .city = "Boston"},
       {.first = "Ann", .last = "Lee", .city = "Austin"}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TzanContactList list;
    Pair(list, c.c1, c.c2);
    MergeDuplicateContactPair(list);
    ASSERT_EQ(list.GetCount(), c.merges ? 1 : 2);
    if (c.merges) {
      // The first name is the second contact's ("ann"), except that a full form held by the first
      // ("Robert") is kept.
      EXPECT_EQ(list.GetItem(0)->Name.First, c.first);
    }
  }
}

// Only a list of exactly two merges, and an empty slot counts toward the two, so it blocks the
// merge.
TEST(DuplicatePair, OnlyPairsMerge) {
  TzanContactList three;
  for (int i = 0; i < 3; ++i) Fill(*three.AddNew(), TContactSpec{.first = "Ann", .last = "Lee"});
  MergeDuplicateContactPair(three);
  EXPECT_EQ(three.GetCount(), 3);
  TzanContactList one;
  Fill(*one.AddNew(), TContactSpec{.first = "Ann", .last = "Lee"});
  MergeDuplicateContactPair(one);
  EXPECT_EQ(one.GetCount(), 1);
  TzanContactList none;
  MergeDuplicateContactPair(none);
  EXPECT_EQ(none.GetCount(), 0);
  // An empty slot is no contact.
  TzanContactList gap;
  Fill(*gap.AddNew(), TContactSpec{.first = "Ann", .last = "Lee"});
  gap.Add(nullptr);
  MergeDuplicateContactPair(gap);
  EXPECT_EQ(gap.GetCount(), 2);
}

TEST(DuplicatePair, MergedValues) {
  TzanContactList list;
  Pair(list, {.first = "Bob", .last = "Smith", .company = "Acme", .title = " "},
       {.first = "Robert", .last = "Smith", .email = "rs@acme.example", .title = "Chief", .city = "Boston"});
  TzanContact& c1 = *list.GetItem(0);
  TzanContact& c2 = *list.GetItem(1);
  c1.Name.Middle = "J";
  c2.Name.Pre = "Mr";
  c1.Context = "first context";
  c2.Context = "second context";
  c2.Website2 = "second.example";
  c2.Department = "Sales";
  MergeDuplicateContactPair(list);
  ASSERT_EQ(list.GetCount(), 1);
  // Here the whole name record comes from the second contact: the first's middle name is lost and
  // the second's "Mr" is kept.
  const TzanContact& m = *list.GetItem(0);
  // The name record is the second's, whole.
  EXPECT_EQ(m.Name.GetAsString(), "Mr Robert Smith");
  // Blank values are filled, the others kept.
  EXPECT_EQ(m.JobTitle, "Chief");
  EXPECT_EQ(m.Company, "Acme");
  EXPECT_EQ(m.Email, "rs@acme.example");
  EXPECT_EQ(m.City, "Boston");
  EXPECT_EQ(m.Department, "Sales");
  EXPECT_EQ(m.Context, "first context");
  EXPECT_EQ(m.Website2, "");
}

std::vector<std::string> PhoneTexts(const TzanContact& c) {
  std::vector<std::string> texts;
  // Each entry is the display text, which adds the type name in parentheses for some types and
  // nothing for type 0.
  for (int i = 0; i < c.PhoneCount(); ++i) texts.push_back(PhoneNumberDisplayText(c.GetPhone(i)));
  return texts;
}

// The merged phones are the second's, then the first's not yet present, up to six. A number with
// another type is a separate phone, blank runs collapse and repeats within one contact go. With 4
// and 4 phones the result is the second's four and then the first's first two.
TEST(DuplicatePair, PhonesOfBothOnceEach) {
  struct Phone {
    const char* text;
    uint8_t type;
  };
  const struct {
    const char* what;
    std::vector<Phone> p1, p2;
    std::vector<std::string> merged;
  } cases[] = {
      {"same phone", {{"555-123-4567", 3}}, {{"555-123-4567", 3}}, {"555-123-4567 (work)"}},
      {"same number, other type", {{"555-123-4567", 1}}, {{"555-123-4567", 3}},
       {"555-123-4567 (work)", "555-123-4567 (fax)"}},
      {"blanks collapsed", {{" 555  123-4567 ", 0}}, {{"555 123-4567", 0}}, {"555 123-4567"}},
      {"second's first", {{"555-000-0001", 0}, {"555-000-0002", 0}}, {{"555-000-0003", 0}, {"555-000-0001", 0}},
       {"555-000-0003", "555-000-0001", "555-000-0002"}},
      {"repeated in the first", {{"555-000-0001", 0}, {"555-000-0001", 0}}, {}, {"555-000-0001"}},
      {"six at most",
       {{"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}},
       {{"5", 0}, {"6", 0}, {"7", 0}, {"8", 0}},
       {"5", "6", "7", "8", "1", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TzanContactList list;
    Pair(list, {.first = "Ann", .last = "Lee"}, {.first = "Ann", .last = "Lee"});
    for (const Phone& p : c.p1) list.GetItem(0)->AddPhone(p.text, p.type);
    for (const Phone& p : c.p2) list.GetItem(1)->AddPhone(p.text, p.type);
    MergeDuplicateContactPair(list);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(PhoneTexts(*list.GetItem(0)), c.merged);
  }
}

}  // namespace
