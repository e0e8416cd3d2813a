#include "components/contacts/Tova_FieldIDs.h"

#include <gtest/gtest.h>

#include "testing/support/wordlist_test_helpers.h"

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct TAcceptedName {
  std::string Name;
  int Id;
};

std::string DataPath(const std::string& fileName) {
  return wordlisttest::DataFolderBeside(__FILE__) + fileName;
}

// The accepted names as the matcher was generated from them ("name<TAB>id" lines).
std::vector<TAcceptedName> AcceptedNames() {
  std::vector<TAcceptedName> names;
  for (const auto& e : wordlisttest::ReadListEntries(DataPath("FieldNames.txt"))) names.push_back({e.Text, e.Code});
  EXPECT_FALSE(names.empty()) << "cannot read FieldNames.txt";
  return names;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

TEST(FieldIds, EveryAcceptedNameGivesItsId) {
  const std::vector<TAcceptedName> names = AcceptedNames();
  ASSERT_EQ(names.size(), 218u);
  std::set<int> ids;
  for (const TAcceptedName& n : names) {
    ids.insert(n.Id);
    EXPECT_EQ(FieldIdOfName(n.Name), n.Id) << n.Name;
    EXPECT_EQ(FieldIdOfName(" \t" + Upper(n.Name) + "  "), n.Id) << n.Name;
    // Only the beginning counts, when a character that is no letter or digit follows it.
    EXPECT_EQ(FieldIdOfName(n.Name + " (main office)"), n.Id) << n.Name;
    EXPECT_EQ(FieldIdOfName(n.Name + "\x01" "anything"), n.Id) << n.Name;
    int pos = 4;
    EXPECT_EQ(MatchFieldName("xx " + n.Name + ";", pos), n.Id) << n.Name;
    EXPECT_EQ(pos, 4 + static_cast<int>(n.Name.size())) << n.Name;
    EXPECT_EQ(CanonicalFieldName(n.Name), FieldNameOfId(n.Id)) << n.Name;
  }
  // Every id has at least one accepted name.
  EXPECT_EQ(ids.size(), 102u);
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), 102);
}

TEST(FieldIds, LenientNames) {
  const struct {
    const char* text;
    int id;
  } cases[] = {
      {"  E-Mail Address 2  ", 13},
      {"Email address", 12},
      {"EmailAddress", 0},  // no blank: not an accepted name, and "email" is followed by a letter
      {"Address 2 Line 1", 22},
      {"Address 2 Line 2", 21},  // only its beginning, "address 2", is accepted
      {"Address2Line1", 22},
      {"Address2Line2", 23},
      {"Company Name (main office)", 9},
      {"Phone 4", 28},
      {"Web Site2", 0},  // "web site" is followed by a digit, and "web" alone is no name
      {"Web Site 2", 37},
      {"POS.", 1},
      {"pos.x", 1},      // "pos." is followed by a letter; "pos" by the period
      {"position2", 0},
      {"text/sms", 76},
      {"Zip Code 2", 26},
      {"zipcode 2", 26},
      {"v-mail", 35},
      {"mobile phone", 33},
      {"mobilephone", 33},
      {"Name", 3},
      {"names", 0},
      {"", 0},
      {"   ", 0},
      {"\x80name", 0},
      {"company zip", 53},
      {"company zipper", 9},  // "company zip" runs on into a letter; "company" alone stands
  };
  for (const auto& c : cases) EXPECT_EQ(FieldIdOfName(c.text), c.id) << "'" << c.text << "'";
}

TEST(FieldIds, MatcherPositions) {
  const struct {
    const char* text;
    int pos;
    int id;
    int after;
  } cases[] = {
      {"fax", 1, 32, 4},
      {"fax machine", 1, 32, 4},
      {"faxes", 1, 0, 6},           // a miss skips the run of letters and digits
      {"abc2 fax", 1, 0, 5},
      {"-fax", 1, 0, 2},            // a miss at another character moves one on
      {"xx fax", 4, 32, 7},
      {"e-mail address 2", 1, 13, 17},  // the longest name wins
      {"e-mail address 3", 1, 12, 15},
      {"fax", 0, 0, 0},             // outside the text: 0, position unchanged
      {"fax", 4, 0, 4},
      {"FAX", 1, 0, 4},             // the matcher compares lower-case text as it stands
  };
  for (const auto& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(MatchFieldName(c.text, pos), c.id) << "'" << c.text << "' @" << c.pos;
    EXPECT_EQ(pos, c.after) << "'" << c.text << "' @" << c.pos;
  }
}

TEST(FieldIds, InfoById) {
  std::string name = "stale";
  bool extended = true;
  for (int id : {0, 103, -1, 1000}) {
    EXPECT_FALSE(GetFieldInfoById(id, name, extended)) << id;
    EXPECT_EQ(name, "") << id;
    EXPECT_FALSE(extended) << id;
    EXPECT_EQ(FieldNameOfId(id), "") << id;
  }
  const std::map<int, std::string> names = {{1, "Position"},    {3, "FullName"},   {10, "Title"},
                                            {45, "Score"},      {57, "CompanyWebsite"}, {58, "SearchSite"},
                                            {88, "NAICSCode"},  {102, "UserTags"}};
  for (const auto& [id, expected] : names) EXPECT_EQ(FieldNameOfId(id), expected) << id;
  // The extended ids are 45 and 58 to 102.
  for (int id = 1; id <= TovaFieldIDCount; ++id) {
    ASSERT_TRUE(GetFieldInfoById(id, name, extended)) << id;
    EXPECT_FALSE(name.empty()) << id;
    EXPECT_EQ(extended, id == 45 || id >= 58) << id;
  }
}

TEST(FieldIds, NameLookups) {
  EXPECT_EQ(CanonicalFieldName("mobile phone"), "CellPhone");
  EXPECT_EQ(CanonicalFieldName("  Home Page "), "Website");
  EXPECT_EQ(CanonicalFieldName("Shoe Size"), "Shoe Size");  // unknown: unchanged
  EXPECT_TRUE(IsKnownFieldName("Pager Number"));
  EXPECT_FALSE(IsKnownFieldName("Pagers"));

  int id = -1;
  EXPECT_FALSE(IsExtendedFieldNameEx("Notes", id));
  EXPECT_EQ(id, 39);
  EXPECT_TRUE(IsExtendedFieldNameEx("Degree", id));
  EXPECT_EQ(id, 90);
  EXPECT_FALSE(IsExtendedFieldNameEx("nothing", id));
  EXPECT_EQ(id, 0);
  EXPECT_TRUE(IsExtendedFieldName("Score"));
  EXPECT_TRUE(IsExtendedFieldName("website2"));
  EXPECT_FALSE(IsExtendedFieldName("website"));
}

}  // namespace
