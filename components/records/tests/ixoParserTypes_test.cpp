/*
 * Tests for the parser records: a name made of six text parts and the joined forms built from
 * them, a contact that owns one name, a list that owns contacts, and result lists whose typed
 * getters check each element's class. Small helpers build a name from its six parts, check all six
 * at once, and make a contact with a first name and score for the list tests. Assign is checked as
 * a deep copy and for self-assignment; between unrelated classes it must throw EConvertError and
 * leave the target as it was. Bad list indexes must throw EListError.
 */
#include "components/records/ixoParserTypes.h"

#include <gtest/gtest.h>

#include "components/base/containers/kvrObjectLists.h"

namespace {

// The parts are set in the order Pre, First, Middle, Last, Post, Ancestor; AsString joins them in
// a different order, with Ancestor before Post.
TixoParserName MakeName(const char* pre, const char* first, const char* middle, const char* last,
                        const char* post, const char* ancestor) {
  TixoParserName n;
  n.Pre = pre;
  n.First = first;
  n.Middle = middle;
  n.Last = last;
  n.Post = post;
  n.Ancestor = ancestor;
  return n;
}

// Non-fatal checks, so every mismatching part is reported in one run.
void ExpectParts(const TixoParserName& n, const char* pre, const char* first, const char* middle,
                 const char* last, const char* post, const char* ancestor) {
  EXPECT_EQ(n.Pre, pre);
  EXPECT_EQ(n.First, first);
  EXPECT_EQ(n.Middle, middle);
  EXPECT_EQ(n.Last, last);
  EXPECT_EQ(n.Post, post);
  EXPECT_EQ(n.Ancestor, ancestor);
}

// A persistent class the records know nothing of.
class TStranger : public TPersistent {};

// The list tests hand this owned contact over to the list's Add, Insert or SetItem.
std::unique_ptr<TixoContact> MakeContact(const char* first, int score) {
  auto c = std::make_unique<TixoContact>();
  c->Name()->First = first;
  c->Score = score;
  return c;
}

}  // namespace

// ---- TixoParserName ----

TEST(ParserName, JoinedForms) {
  // The empty Middle is skipped, so no double space appears. FirstLastAsString uses only First and
  // Last.
  TixoParserName n = MakeName("Dr", "John", "", "Smith", "PhD", "Jr");
  EXPECT_EQ(n.AsString(), "Dr John Smith Jr PhD");
  EXPECT_EQ(n.FirstLastAsString(), "John Smith");
  // A blank First is dropped too; with Last also cleared the result is empty.
  n.First = "  ";
  EXPECT_EQ(n.FirstLastAsString(), "Smith");
  n.Last.clear();
  EXPECT_EQ(n.FirstLastAsString(), "");
}

// SetFirstLastAsString splits into First, Middle and Last and clears Pre, Post and Ancestor;
// SetAsString("") leaves every part empty.
TEST(ParserName, SettingAsStringOverwritesAllParts) {
  TixoParserName n = MakeName("Mr", "x", "y", "z", "CPA", "III");
  n.SetFirstLastAsString("Mary Ann Jones");
  ExpectParts(n, "", "Mary", "Ann", "Jones", "", "");
  n.SetAsString("");
  EXPECT_TRUE(n.IsEmpty());
}

// SetSuffix splits at the first space: the first word goes to Post and the trimmed rest to
// Ancestor ("A B C" gives "A" and "B C"; " III" gives an empty Post). Suffix() joins them again
// with a space, skipping empty parts. Even "" overwrites the old values.
TEST(ParserName, SuffixWriteAndRead) {
  struct Case {
    const char* value;
    const char* post;
    const char* ancestor;
    const char* readBack;
  };
  const Case cases[] = {
      {"Jr", "Jr", "", "Jr"},
      {"PhD Jr", "PhD", "Jr", "PhD Jr"},
      {"A B C", "A", "B C", "A B C"},
      {" III", "", "III", "III"},
      {"PhD  ", "PhD", "", "PhD"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TixoParserName n = MakeName("", "", "", "", "old", "old");
    n.SetSuffix(c.value);
    EXPECT_EQ(n.Post, c.post);
    EXPECT_EQ(n.Ancestor, c.ancestor);
    EXPECT_EQ(n.Suffix(), c.readBack);
  }
}

// Only a space splits the suffix; the tab is not one, so "\tPhD" stays whole and untrimmed in
// Post.
TEST(ParserName, SuffixWithoutSpaceIsKeptUntrimmed) {
  TixoParserName n;
  n.SetSuffix("\tPhD");
  EXPECT_EQ(n.Post, "\tPhD");
  EXPECT_EQ(n.Ancestor, "");
}

TEST(ParserName, SuffixReadsWhicheverIsSet) {
  TixoParserName n;
  n.Ancestor = "Sr";
  EXPECT_EQ(n.Suffix(), "Sr");
  n.Post = "MD";
  EXPECT_EQ(n.Suffix(), "MD Sr");
}

// Unlike FirstLastAsString, IsEmpty counts a blank part as filled.
TEST(ParserName, IsEmptyCountsBlanksAsFilled) {
  TixoParserName n;
  EXPECT_TRUE(n.IsEmpty());
  n.First = " ";
  EXPECT_FALSE(n.IsEmpty());
  n.Clear();
  EXPECT_TRUE(n.IsEmpty());
}

// Assigning a name to itself must leave all six parts intact.
TEST(ParserName, AssignCopiesTheSixParts) {
  const TixoParserName source = MakeName("Dr", "John", "Q", "Smith", "PhD", "Jr");
  TixoParserName dest = MakeName("a", "b", "c", "d", "e", "f");
  dest.Assign(&source);
  ExpectParts(dest, "Dr", "John", "Q", "Smith", "PhD", "Jr");
  dest.Assign(&dest);
  ExpectParts(dest, "Dr", "John", "Q", "Smith", "PhD", "Jr");
}

// Empty parts in the source empty the matching parts in dest. The copy constructor gives the same
// result.
TEST(ParserName, AssignEmptiesThePartsTheSourceLeavesEmpty) {
  const TixoParserName source = MakeName("", "John", "", "Smith", "", "");
  TixoParserName dest = MakeName("Dr", "b", "Q", "d", "PhD", "Jr");
  dest.Assign(&source);
  ExpectParts(dest, "", "John", "", "Smith", "", "");
  EXPECT_EQ(dest.AsString(), "John Smith");
  EXPECT_EQ(dest.Suffix(), "");
  const TixoParserName copy(source);
  ExpectParts(copy, "", "John", "", "Smith", "", "");
}

// The function is applied to all six parts, the empty Middle included, which becomes "<>".
TEST(ParserName, ChangePartsRewritesEachPart) {
  TixoParserName n = MakeName("dr", "john", "", "smith", "phd", "jr");
  n.ChangeParts([](std::string_view Part) { return "<" + std::string(Part) + ">"; });
  ExpectParts(n, "<dr>", "<john>", "<>", "<smith>", "<phd>", "<jr>");
  n.ChangeParts([](std::string_view) { return std::string(); });
  EXPECT_TRUE(n.IsEmpty());
}

// The error message names both classes, and the target keeps its parts. Name and contact reject
// each other, and a null source fails as well.
TEST(ParserName, AssignFromOrToAnotherClassFails) {
  TixoParserName name = MakeName("", "John", "", "", "", "");
  TStranger stranger;
  try {
    name.Assign(&stranger);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TStranger to a TixoParserName");
  }
  EXPECT_EQ(name.First, "John");
  TixoContact contact;
  EXPECT_THROW(contact.Assign(&name), EConvertError);
  EXPECT_THROW(name.Assign(&contact), EConvertError);
  EXPECT_THROW(name.Assign(nullptr), EConvertError);
}

// ---- TixoContact ----

TEST(ParserContact, StartsEmptyWithAName) {
  // A new contact already owns a non-null, empty name; its score and positions are 0.
  TixoContact c;
  ASSERT_NE(c.Name(), nullptr);
  EXPECT_TRUE(c.Name()->IsEmpty());
  EXPECT_EQ(c.Score, 0);
  EXPECT_EQ(c.NameStart, 0);
  EXPECT_EQ(c.NameEnd, 0);
  EXPECT_EQ(c.Email, "");
}

// SetName keeps the same name object, and here its First stays "Ann".
TEST(ParserContact, WritingTheNameLeavesTheRecordInPlace) {
  TixoContact c;
  TixoParserName* before = c.Name();
  before->First = "Ann";
  TixoParserName other = MakeName("", "Bob", "", "", "", "");
  c.SetName(&other);
  EXPECT_EQ(c.Name(), before);
  EXPECT_EQ(c.Name()->First, "Ann");
}

// Values are copied into dest's own name object, so dest keeps its name pointer, separate from the
// source's. Parsing "Dr John Smith PhD" fills Pre, First, Last and Post.
TEST(ParserContact, AssignIsADeepCopy) {
  TixoContact source;
  source.Name()->SetAsString("Dr John Smith PhD");
  source.Score = 42;
  source.JobTitle = "Surgeon";
  source.Email = "john@example.com";
  source.Phone = "555-0100";
  source.SourceUrl = "http://example.com/";
  source.NameStart = 10;
  source.NameEnd = 26;
  TixoContact dest;
  TixoParserName* destName = dest.Name();
  dest.Assign(&source);
  EXPECT_EQ(dest.Name(), destName);
  EXPECT_NE(dest.Name(), source.Name());
  ExpectParts(*dest.Name(), "Dr", "John", "", "Smith", "PhD", "");
  EXPECT_EQ(dest.Score, 42);
  EXPECT_EQ(dest.JobTitle, "Surgeon");
  EXPECT_EQ(dest.Email, "john@example.com");
  EXPECT_EQ(dest.Phone, "555-0100");
  EXPECT_EQ(dest.SourceUrl, "http://example.com/");
  EXPECT_EQ(dest.NameStart, 10);
  EXPECT_EQ(dest.NameEnd, 26);
}

// ---- TixoContactList ----

TEST(ParserContactList, AddAddNewAndIndexOf) {
  // Add returns the new index; AddNew appends a contact the list owns and returns it. IndexOf
  // gives -1 for a contact not in the list.
  TixoContactList list;
  EXPECT_EQ(list.Add(MakeContact("a", 1)), 0);
  TixoContact* b = list.AddNew();
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetItem(1), b);
  EXPECT_EQ(list.IndexOf(b), 1);
  TixoContact stranger;
  EXPECT_EQ(list.IndexOf(&stranger), -1);
}

// SetItem at index == count appends, below count it replaces, and beyond count (4 with 3 items) it
// throws.
TEST(ParserContactList, SetItemAtTheCountAppends) {
  TixoContactList list;
  list.Add(MakeContact("a", 1));
  list.Add(MakeContact("b", 2));
  list.SetItem(2, MakeContact("c", 3));
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetItem(2)->Name()->First, "c");
  list.SetItem(0, MakeContact("z", 9));
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetItem(0)->Name()->First, "z");
  EXPECT_THROW(list.SetItem(4, MakeContact("x", 0)), EListError);
}

// Null entries are allowed and read back as null. The error text includes the bad index.
TEST(ParserContactList, NullEntriesAndIndexErrors) {
  TixoContactList list;
  list.Add(nullptr);
  EXPECT_EQ(list.GetItem(0), nullptr);
  list.Delete(0);
  EXPECT_EQ(list.GetCount(), 0);
  try {
    list.GetItem(0);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (0)");
  }
  // On an empty list, Delete(-1), Insert(1) and Exchange all throw; Insert accepts only index 0
  // there.
  EXPECT_THROW(list.Delete(-1), EListError);
  EXPECT_THROW(list.Insert(1, nullptr), EListError);
  EXPECT_THROW(list.Exchange(0, 1), EListError);
}

// Insert at the count appends. Move takes the item out of the first index and puts it at the
// second.
TEST(ParserContactList, ExchangeInsertMove) {
  TixoContactList list;
  list.Add(MakeContact("a", 1));
  list.Add(MakeContact("b", 2));
  list.Insert(1, MakeContact("c", 3));  // a c b
  list.Insert(3, MakeContact("d", 4));  // a c b d
  list.Exchange(0, 2);                  // b c a d
  list.Move(3, 0);                      // d b c a
  std::string order;
  for (int i = 0; i < list.GetCount(); ++i) order += list.GetItem(i)->Name()->First;
  EXPECT_EQ(order, "dbca");
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

// Assign throws away the old "old" entry and stores fresh copies (different pointers), so later
// changes to the source do not reach dest.
TEST(ParserContactList, AssignIsADeepCopy) {
  TixoContactList source;
  source.Add(MakeContact("a", 1));
  source.Add(MakeContact("b", 2));
  TixoContactList dest;
  dest.Add(MakeContact("old", 0));
  dest.Assign(&source);
  ASSERT_EQ(dest.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(dest.GetItem(i), source.GetItem(i));
    EXPECT_EQ(dest.GetItem(i)->Name()->First, source.GetItem(i)->Name()->First);
    EXPECT_EQ(dest.GetItem(i)->Score, source.GetItem(i)->Score);
  }
  source.GetItem(0)->Name()->First = "changed";
  EXPECT_EQ(dest.GetItem(0)->Name()->First, "a");
}

// Self-assignment must not clear the list before copying from it.
TEST(ParserContactList, AssignToItselfKeepsTheItems) {
  TixoContactList list;
  list.Add(MakeContact("a", 1));
  list.Assign(&list);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetItem(0)->Name()->First, "a");
}

// A null source entry becomes an empty contact in dest, not a null, so positions still line up.
TEST(ParserContactList, AssignWithAnEmptyEntryKeepsThePositions) {
  TixoContactList source;
  source.Add(nullptr);
  source.Add(MakeContact("b", 2));
  TixoContactList dest;
  dest.Assign(&source);
  ASSERT_EQ(dest.GetCount(), 2);
  EXPECT_TRUE(dest.GetItem(0)->Name()->IsEmpty());
  EXPECT_EQ(dest.GetItem(1)->Name()->First, "b");
}

// A list of another class is rejected with the count unchanged; a contact and a list reject each
// other too.
TEST(ParserContactList, AssignFromAnotherClassFails) {
  TixoContactList list;
  list.Add(MakeContact("a", 1));
  TNameValueList other;
  EXPECT_THROW(list.Assign(&other), EConvertError);
  EXPECT_EQ(list.GetCount(), 1);
  TixoContact contact;
  EXPECT_THROW(list.Assign(&contact), EConvertError);
  EXPECT_THROW(contact.Assign(&list), EConvertError);
}

// ---- Result lists ----

TEST(ParserResultList, TypedGettersCheckTheClass) {
  // Add accepts any element class. GetPhone checks the class when reading: a wrong class throws
  // EInvalidCast, a null entry gives nullptr, and an index past the end throws EListError.
  TixoResultPhoneList phones;
  auto phone = std::make_unique<TixoResultPhone>();
  phone->Text = "555-0100";
  phone->Start = 5;
  phone->Length = 8;
  phone->PhoneType = 1;
  phones.Add(std::move(phone));
  phones.Add(std::make_unique<TixoResultEmail>());
  phones.Add(nullptr);
  EXPECT_EQ(phones.GetPhone(0)->PhoneType, 1);
  EXPECT_EQ(phones.GetPhone(0)->Length, 8);
  try {
    phones.GetPhone(1);
    FAIL();
  } catch (const EInvalidCast& e) {
    EXPECT_STREQ(e.what(), "Invalid class typecast");
  }
  EXPECT_EQ(phones.GetPhone(2), nullptr);
  EXPECT_THROW(phones.GetPhone(3), EListError);

  // The email and name lists check their element class in the same way.
  TixoResultEmailList emails;
  emails.Add(std::make_unique<TixoResultEmail>());
  emails.Add(std::make_unique<TixoResultName>());
  EXPECT_NE(emails.GetEmail(0), nullptr);
  EXPECT_THROW(emails.GetEmail(1), EInvalidCast);

  TixoResultNameList names;
  auto name = std::make_unique<TixoResultName>();
  name->Score = 7;
  names.Add(std::move(name));
  names.Add(std::make_unique<TixoResultElement>());
  EXPECT_EQ(names.GetName(0)->Score, 7);
  EXPECT_THROW(names.GetName(1), EInvalidCast);
}

TEST(ParserResultList, ListOperations) {
  TixoResultList list;
  for (const char* t : {"a", "b", "c"}) {
    auto e = std::make_unique<TixoResultElement>();
    e->Text = t;
    list.Add(std::move(e));
  }
  // SetItem at the count (3) appends a fourth entry, which Delete(3) then removes.
  list.SetItem(3, std::make_unique<TixoResultElement>());
  EXPECT_EQ(list.GetCount(), 4);
  list.Delete(3);
  list.Exchange(0, 2);  // c b a
  list.Move(0, 2);      // b a c
  std::string order;
  for (int i = 0; i < list.GetCount(); ++i) order += list.GetItem(i)->Text;
  EXPECT_EQ(order, "bac");
  EXPECT_EQ(list.IndexOf(list.GetItem(2)), 2);
  // With 3 items, index 3 is out of range for Move.
  EXPECT_THROW(list.Move(0, 3), EListError);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}
