#include "components/lexicons/zanLabelledNames.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "components/lexicons/tests/lexiconTestSupport.h"
#include "components/records/ixoParserTypes.h"

namespace {

// One call of a name finder and what it should give.
struct NameCase {
  std::string text;
  int limit;
  int start;
  bool found;
  std::string first = {}, middle = {}, last = {};
  int nameStart = 0, nameEnd = 0;
};

using TNameFinder = bool (*)(std::string_view, int, int, TixoParserName&, int&, int&);

template <size_t N>
void ExpectNames(TNameFinder find, const NameCase (&cases)[N]) {
  for (const NameCase& c : cases) {
    TixoParserName name;
    int nameStart = -1, nameEnd = -1;
    const bool found = find(c.text, c.limit, c.start, name, nameStart, nameEnd);
    EXPECT_EQ(found, c.found) << "'" << c.text << "' @" << c.start;
    if (!found || !c.found) continue;
    EXPECT_EQ(name.First, c.first) << "'" << c.text << "'";
    EXPECT_EQ(name.Middle, c.middle) << "'" << c.text << "'";
    EXPECT_EQ(name.Last, c.last) << "'" << c.text << "'";
    EXPECT_EQ(nameStart, c.nameStart) << "'" << c.text << "'";
    EXPECT_EQ(nameEnd, c.nameEnd) << "'" << c.text << "'";
  }
}

int Len(const std::string& s) { return static_cast<int>(s.size()); }

TEST(LabelledNames, NameLabels) {
  const TMatchCase cases[] = {
      {"First Name: x", 1, nlFirstName, 11},
      {"FIRST NAME: x", 1, nlFirstName, 11},
      {"First name: x", 1, nlFirstName, 6},     // a mixed form gives only the shorter label
      {"First", 1, nlFirstName, 6},
      {"Last Name", 1, nlLastName, 10},
      {"Middle Init.: x", 1, nlMiddleName, 13},
      {"Middle Init.x", 1, nlMiddleName, 12},   // "Middle Init." runs on into a letter
      {"MIDDLE INITIAL:", 1, nlMiddleName, 15},
      {"MI: x", 1, nlMiddleName, 3},
      {"Mi: x", 1, nlNone, 3},                  // upper case only
      {"Name: x", 1, nlWholeName, 5},
      {"Names: x", 1, nlNone, 6},
      {"name: x", 1, nlNone, 5},
      {"x: Name", 4, nlWholeName, 8},
      {"Name", 5, nlNone, 5},                   // beyond the text
  };
  ExpectMatches(MatchNameLabel, cases);
}

TEST(LabelledNames, EveryNameLabelWithItsCode) {
  const std::vector<TLexiconEntry> entries = ReadLexiconData("NameLabels.txt");
  ASSERT_EQ(entries.size(), 21u);
  std::map<int, int> perCode;
  for (const TLexiconEntry& e : entries) {
    ++perCode[e.Code];
    int pos = 1;
    EXPECT_EQ(MatchNameLabel(e.Text + ": John", pos), e.Code) << e.Text;
    EXPECT_EQ(pos, Len(e.Text) + 1) << e.Text;
  }
  EXPECT_EQ(perCode, (std::map<int, int>{{1, 4}, {2, 4}, {3, 11}, {4, 2}}));
}

TEST(LabelledNames, GivenNames) {
  const TMatchCase cases[] = {
      {"Deborah Smith", 1, 1, 8},
      {"Debbie Smith", 1, 1, 7},
      {"Al Green", 1, 1, 3},
      {"Al-Amin", 1, 1, 3},       // a hyphen ends the word
      {"Alanis Smith", 1, 0, 7},  // no entry inside a longer word
      {"deborah smith", 1, 0, 8}, // Title case only
      {"DEBORAH", 1, 0, 8},
      {"x Kris", 3, 1, 7},
  };
  ExpectMatches(MatchGivenName, cases);
}

TEST(LabelledNames, GivenNameListShape) {
  const std::vector<TLexiconEntry> entries = ReadLexiconData("GivenNames.txt");
  ASSERT_EQ(entries.size(), 381u);
  std::set<std::string> names;
  for (const TLexiconEntry& e : entries) {
    EXPECT_TRUE(names.insert(e.Text).second) << "twice: " << e.Text;
    EXPECT_EQ(e.Code, 1) << e.Text;
    EXPECT_GE(e.Text.size(), 2u) << e.Text;
    EXPECT_LE(e.Text.size(), 10u) << e.Text;
    EXPECT_TRUE(e.Text[0] >= 'A' && e.Text[0] <= 'Z') << e.Text;
    for (size_t i = 1; i < e.Text.size(); ++i)
      EXPECT_TRUE(e.Text[i] >= 'a' && e.Text[i] <= 'z') << e.Text;
    int pos = 1;
    EXPECT_EQ(MatchGivenName(e.Text + " Smith", pos), 1) << e.Text;
    EXPECT_EQ(pos, Len(e.Text) + 1) << e.Text;
  }
  // Full and short forms side by side, variants, Spanish names and rare short forms.
  for (const char* n : {"Deborah", "Debbie", "Debra", "Alan", "Al", "Jeffery", "Garry", "Michele",
                        "Javier", "Juanita", "Ramon", "Col", "Kris"})
    EXPECT_TRUE(names.count(n)) << n;
}

TEST(LabelledNames, WholeNameLines) {
  const NameCase cases[] = {
      {"Name: John A. Smith\r", 0, 1, true, "John", "A", "Smith", 1, 21},
      {"Name: John Smith\r", 0, 1, true, "John", "", "Smith", 1, 18},
      {"Name: John A Smith\r", 0, 1, true, "John", "A", "Smith", 1, 20},
      {"Name: J. Smith\r", 0, 1, true, "J", "", "Smith", 1, 16},
      {"Name: J Smith\r", 0, 1, true, "J", "", "Smith", 1, 15},
      // A third full word is left alone: the second word is the last name.
      {"Name: John Adam Smith\r", 0, 1, true, "John", "", "Adam", 1, 23},
      {"NAME = Mary Jones.\r", 0, 1, true, "Mary", "", "Jones", 1, 20},
      {"  Name - Mary Jones\r", 0, 1, true, "Mary", "", "Jones", 1, 21},
      // The value on the next line that is not empty.
      {"Name:\r\r  John Smith\r", 0, 1, true, "John", "", "Smith", 1, 21},
      {"Name: John. Smith\r", 0, 1, false},  // a full stop ends only an initial
      {"Name: John\r", 0, 1, false},
      {"Name: john smith\r", 0, 1, false},
      {"Name: John smith\r", 0, 1, false},
      {"Name: John S\r", 0, 1, false},
      {"Name John Smith\r", 0, 1, false},     // no separator
      {"Name: John Smith", 0, 1, false},      // no end before the text ends
      {"Name: John Smith\r", 17, 1, true, "John", "", "Smith", 1, 18},  // break at the limit
  };
  ExpectNames(FindLabelledName, cases);
}

TEST(LabelledNames, FirstMiddleAndLastNameLines) {
  const std::string firstLast = "First Name: John\rLast Name: Smith\r";
  const std::string lastFirst = "Last Name: Smith\rFirst Name: John\r";
  const NameCase cases[] = {
      {firstLast, 0, 1, true, "John", "", "Smith", 1, 35},
      {"FIRST NAME: John\rLAST NAME: Smith\r", 0, 1, true, "John", "", "Smith", 1, 35},
      {"First: John\rLast: Smith\r", 0, 1, true, "John", "", "Smith", 1, 25},
      {"First Name = John\rLast Name - Smith\r", 0, 1, true, "John", "", "Smith", 1, 37},
      {"First Name:\rJohn\rLast Name:\r\rSmith\r", 0, 1, true, "John", "", "Smith", 1, 36},
      {"First Name: John\rMiddle Name: Adam\rLast Name: Smith\r", 0, 1, true, "John", "Adam",
       "Smith", 1, 53},
      {"First Name: John\rMI: A.\rLast Name: Smith\r", 0, 1, true, "John", "A", "Smith", 1, 42},
      {"Last Name: Smith\rFirst Name: John\rMiddle Name: Adam\rx", 0, 1, true, "John", "Adam",
       "Smith", 1, 53},
      // A middle line whose name runs up to the limit is none, and the name ends before it.
      {"Last Name: Smith\rFirst Name: John\rMiddle Name: Adam\r", 0, 1, true, "John", "",
       "Smith", 1, 35},
      // A middle line after first and last is no part of the name in that order.
      {"First Name: John\rLast Name: Smith\rMiddle Name: Adam\r", 0, 1, true, "John", "",
       "Smith", 1, 35},
      // A middle line before both starts no pattern; the lines after it still do.
      {"Middle Name: Adam\rFirst Name: John\rLast Name: Smith\r", 0, 1, true, "John", "",
       "Smith", 19, 53},
      // First and middle on one line.
      {"First Name: John Adam\rLast Name: Smith\r", 0, 1, true, "John", "Adam", "Smith", 1, 40},
      {"First Name: John A.\rLast Name: Smith\r", 0, 1, true, "John", "A", "Smith", 1, 38},
      {"Last Name: Smith\rFirst Name: John Adam\rx", 0, 1, true, "John", "Adam", "Smith", 1, 40},
      {"First Name: John\rFirst Name: Bob\r", 0, 1, false},
      {"First Name: John\rMiddle Name: Adam\r", 0, 1, false},
      {"Last Name: Smith\r", 0, 1, false},
      {"First name: John\rLast name: Smith\r", 0, 1, false},  // a mixed form: no separator
      {"First Name John\rLast Name Smith\r", 0, 1, false},
      {"First Name: John Smith Jones\rLast Name: Smith\r", 0, 1, false},
      // A last-name line may end at the limit; a first-name line may not.
      {firstLast, Len(firstLast), 1, true, "John", "", "Smith", 1, 35},
      {lastFirst, Len(lastFirst), 1, false},
      {lastFirst + "x", 0, 1, true, "John", "", "Smith", 1, 35},
  };
  ExpectNames(FindLabelledName, cases);
}

TEST(LabelledNames, PartsOfAFailedAttemptAreNeverUsed) {
  const NameCase cases[] = {
      {"First Name: Bob\rMiddle Name: Lee\rCity: Boston\rFirst Name: John\rLast Name: Smith\r",
       0, 1, true, "John", "", "Smith", 47, 81},
      {"First Name: Bob Lee\rZip: 1\rLast Name: Smith\rFirst Name: John\rx", 0, 1, true, "John",
       "", "Smith", 28, 62},
      // A line after last and first names that is no middle line leaves the name as it was.
      {"Last Name: Smith\rFirst Name: John\rLast Name: Jones\r", 0, 1, true, "John", "",
       "Smith", 1, 35},
      {"Last Name: Smith\rFirst Name: John\rFirst Name: Bob Lee\r", 0, 1, true, "John", "",
       "Smith", 1, 35},
  };
  ExpectNames(FindLabelledName, cases);
}

TEST(LabelledNames, WhereTheLabelSearchBegins) {
  const std::string two = "Name: Ann Lee\rName: John Smith\r";
  const NameCase cases[] = {
      {two, 0, 1, true, "Ann", "", "Lee", 1, 15},
      {two, 0, 0, true, "Ann", "", "Lee", 1, 15},
      {two, 0, 3, true, "John", "", "Smith", 15, 32},   // inside a line: from the next line
      {two, 0, 14, true, "John", "", "Smith", 15, 32},  // on a line break: after it
      {"  Name: Ann Lee\r", 0, 2, false},               // blanks before Start: inside a line
      {two, 14, 1, true, "Ann", "", "Lee", 1, 15},
      {two, 13, 1, false},
      {two, 0, 31, false},
      {two, 0, 40, false},
  };
  ExpectNames(FindLabelledName, cases);
}

TEST(LabelledNames, LabelledNameRecord) {
  TixoParserName name;
  name.Pre = "Dr";
  name.First = "Old";
  name.Post = "PhD";
  name.Ancestor = "Jr";
  int nameStart = 0, nameEnd = 0;
  // A start at the limit: nothing is written.
  EXPECT_FALSE(FindLabelledName("Name: John Smith\r", 5, 5, name, nameStart, nameEnd));
  EXPECT_EQ(name.Pre, "Dr");
  EXPECT_EQ(name.Post, "PhD");
  // A search that finds nothing has emptied Pre and Post only.
  EXPECT_FALSE(FindLabelledName("City: Boston\r", 0, 1, name, nameStart, nameEnd));
  EXPECT_EQ(name.Pre, "");
  EXPECT_EQ(name.Post, "");
  EXPECT_EQ(name.First, "Old");
  EXPECT_EQ(name.Ancestor, "Jr");
  name.Pre = "Dr";
  name.Middle = "Old";
  ASSERT_TRUE(FindLabelledName("Name: John Smith\r", 0, 1, name, nameStart, nameEnd));
  EXPECT_EQ(name.Pre, "");
  EXPECT_EQ(name.Middle, "");
  EXPECT_EQ(name.Ancestor, "Jr");
}

TEST(LabelledNames, LooseNames) {
  const NameCase cases[] = {
      {"Deborah Smith\r", 0, 1, true, "Deborah", "", "Smith", 1, 14},
      {"Deborah K. Smith\r", 0, 1, true, "Deborah", "K", "Smith", 1, 17},
      {"Deborah K Smith\r", 0, 1, true, "Deborah", "K", "Smith", 1, 16},
      {"Deborah Anne Smith\r", 0, 1, true, "Deborah", "Anne", "Smith", 1, 19},
      {"Deborah Anne Marie Smith\r", 0, 1, true, "Deborah", "Marie", "Smith", 1, 25},
      {"Deborah K. Anne Smith\r", 0, 1, true, "Deborah", "Anne", "Smith", 1, 22},
      {"Debbie McKay\r", 0, 1, true, "Debbie", "", "McKay", 1, 13},
      {"Debbie Smith McKay\r", 0, 1, true, "Debbie", "Smith", "McKay", 1, 19},
      {"Al\tGreen \r", 0, 1, true, "Al", "", "Green", 1, 10},
      {"  Deborah  Smith  \r", 0, 1, true, "Deborah", "", "Smith", 3, 19},
      {"Deborah Smith\nMore", 0, 1, true, "Deborah", "", "Smith", 1, 14},
      {"Hello there\rDeborah Smith\r", 0, 1, true, "Deborah", "", "Smith", 13, 26},
      {"Deborah smith\r", 0, 1, false},
      {"Deborah Sm1th\r", 0, 1, false},
      {"Deborah O'Brien\r", 0, 1, false},
      {"Deborah Smith Jr.\r", 0, 1, false},
      {"Deborah Smith MCKAY\r", 0, 1, false},
      {"Deborah Smith, CPA\r", 0, 1, false},
      {"Zorro Smith\r", 0, 1, false},          // not a given name of the list
      {"deborah Smith\r", 0, 1, false},
      {"Deborah\r", 0, 1, false},              // a given name alone
      {"Deborah K.\r", 0, 1, false},           // or with only an initial
      {"Deborah S\r", 0, 1, false},
      {"Deborah K. smith\r", 0, 1, false},
      // A failed line does not end the search.
      {"Deborah smith\rDebbie Jones\r", 0, 1, true, "Debbie", "", "Jones", 15, 27},
  };
  ExpectNames(FindLooseName, cases);
}

TEST(LabelledNames, WhereTheLooseNameSearchBegins) {
  const std::string text = "Hi\rDeborah Smith\r";
  const NameCase cases[] = {
      // After other text on the same line: false at once, later lines not searched.
      {"Hi Deborah Smith\r", 0, 4, false},
      {text, 0, 2, false},
      {text, 0, 3, true, "Deborah", "", "Smith", 4, 17},   // on a line break
      {text, 0, 4, true, "Deborah", "", "Smith", 4, 17},   // a line's start
      {"  Deborah Smith\r", 0, 2, true, "Deborah", "", "Smith", 3, 16},
      // Passing the limit after a complete word ends the name; inside a word it does not.
      {"Deborah Smith \rX", 14, 1, true, "Deborah", "", "Smith", 1, 15},
      {"Deborah Smith", 0, 1, false},
      {"Deborah Smith\r", 14, 1, true, "Deborah", "", "Smith", 1, 14},
      {text, 0, 17, false},
      {text, 0, 20, false},
  };
  ExpectNames(FindLooseName, cases);
}

TEST(LabelledNames, LooseNameRecord) {
  TixoParserName name;
  name.Pre = "Dr";
  name.Middle = "Old";
  name.Post = "PhD";
  name.Ancestor = "Jr";
  int nameStart = 0, nameEnd = 0;
  EXPECT_FALSE(FindLooseName("Deborah smith\r", 0, 1, name, nameStart, nameEnd));
  EXPECT_EQ(name.Pre, "Dr");  // written only on success
  EXPECT_EQ(name.Middle, "Old");
  ASSERT_TRUE(FindLooseName("Deborah Smith\r", 0, 1, name, nameStart, nameEnd));
  EXPECT_EQ(name.Pre, "");
  EXPECT_EQ(name.Middle, "");
  EXPECT_EQ(name.Post, "");
  EXPECT_EQ(name.Ancestor, "Jr");
}

// One call of FindNameWordRun and what it should give.
struct RunCase {
  std::string text;
  int limit;
  int start;
  bool found;
  int runStart = 0, colonPos = 0, lineEnd = 0;
};

TEST(LabelledNames, NameWordRuns) {
  const std::string run31 = "Abcdefghij klmnopqrst uvwxyzabc";  // 31 letters and spaces
  ASSERT_EQ(run31.size(), 31u);
  const RunCase cases[] = {
      {"Phone Number: 555\rx", 0, 1, true, 1, 13, 18},
      {"Phone : 555\rx", 0, 1, true, 1, 7, 12},  // the run may end in spaces
      {"Phone:\rx", 0, 1, true, 1, 6, 7},
      {run31 + ": x\rx", 0, 1, true, 1, 32, 35},
      {run31 + "d: x\rx", 0, 1, false},         // 32 before the colon
      {" Phone: 555\rx", 0, 1, false},            // a blank first
      {"1Phone: 555\rx", 0, 1, false},
      {"Tab\tName: 555\rx", 0, 1, false},         // TAB ends the run
      {"Phone-Number: 555\rx", 0, 1, false},
      {"no colon here\rName: x\rx", 0, 1, true, 15, 19, 22},
      {"Phone\rName: x\rx", 0, 1, true, 7, 11, 14},
      {"Fax: 1\rPhone: 2\r", 0, 1, true, 1, 4, 7},
      {"Fax: 1\rPhone: 2\rx", 0, 2, true, 8, 13, 16},  // inside a line: from the next line
      {"Fax: 1\rPhone: 2\rx", 0, 7, true, 8, 13, 16},
      // The last line, whose line break is not below the limit, ends the search.
      {"Phone: 555\r", 0, 1, false},
      {"Phone: 555\rx", 0, 1, true, 1, 6, 11},
      {"Phone: 555\rFax: 1\rx", 11, 1, false},
      {"Fax: 1\rPhone: 555", 0, 2, false},
      {"Phone: 555\rx", 0, 12, false},
  };
  for (const RunCase& c : cases) {
    int runStart = -1, colonPos = -1, lineEnd = -1;
    const bool found = FindNameWordRun(c.text, c.limit, c.start, runStart, colonPos, lineEnd);
    EXPECT_EQ(found, c.found) << "'" << c.text << "' @" << c.start;
    if (!found || !c.found) continue;
    EXPECT_EQ(runStart, c.runStart) << "'" << c.text << "'";
    EXPECT_EQ(colonPos, c.colonPos) << "'" << c.text << "'";
    EXPECT_EQ(lineEnd, c.lineEnd) << "'" << c.text << "'";
  }
}

TEST(LabelledNames, NameWordRunLengths) {
  int runStart = 0, runLength = 0, lineLength = 0;
  ASSERT_TRUE(ScanNameWordRun("x\rHome Phone : 1\r\r", 0, 2, runStart, runLength, lineLength));
  EXPECT_EQ(runStart, 3);
  EXPECT_EQ(runLength, 11);  // "Home Phone " up to the colon
  EXPECT_EQ(lineLength, 14);
}

}  // namespace
