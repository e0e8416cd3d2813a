// The country-name recogniser and the codes of the country indexes: the cases of the
// recogniser's contract, a walk of every name of its data file, the codes against Debian's
// iso-codes, and a count of allocations around a walk of every name.
#include "exporter/targets/crm/zanCountries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/crm/Tova_Oncontact.h"
#include "exporter/targets/crm/tests/CountryNameList.h"

#include "exporter/targets/crm/tests/CountingAllocator.h"

namespace {

using countrytest::ReadCountryNames;
using countrytest::TCountryEntry;

bool HasSmallLetter(const std::string& s) { return s.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos; }

TEST(MatchCountryName, CasesWithIndexAndPos) {
  struct Case {
    std::string Text;
    int Pos, Index, PosAfter;
  } cases[] = {
      {"", 1, 0, 1},  // nothing to read: Pos stays
      {"FRANCE", 7, 0, 7},
      {"UNITED STATES", 1, 219, 14},
      {"UNITED STATES OF AMERICAN", 1, 219, 14},  // the longer name fails the boundary test
      {"NIGER", 1, 152, 6},
      {"NIGERIA", 1, 154, 8},
      {"NIGERX", 1, 0, 7},  // a miss skips the whole word
      {"DOMINICAN", 1, 0, 10},
      {"U.S.A.B", 1, 219, 6},  // U.S.A. is followed by a letter, so U.S.A counts
      {"CAN.", 1, 36, 5},
      {"CAN", 1, 0, 4},
      {"VIRGIN ISLANDS USA", 1, 226, 15},
      {"UNITED  STATES", 1, 0, 7},  // a blank of a name matches one blank only
      {"ST.  LUCIA", 1, 0, 3},
      {" FRANCE", 1, 0, 2},  // no blanks are skipped
      {"\xC9TATS-UNIS", 1, 0, 2},  // an accented letter is no word character
      {"France", 1, 73, 7},
      {"FRANCE", 1, 73, 7},
      {"FRANCe", 1, 0, 7},
      {"france", 1, 0, 7},
      {"FRANCE, PARIS", 1, 73, 7},
      {"FRANCE2", 1, 0, 8},
      {"KOREA", 1, 114, 6},
      {"NORTH KOREA", 1, 113, 12},
      {"N.KOREA", 1, 113, 8},
      {"SAMOA", 1, 230, 6},
      {"AMERICAN SAMOA", 1, 12, 15},
      {"ENGLAND", 1, 75, 8},
      {"BRITAIN", 1, 75, 8},
      {"UK", 1, 75, 3},
      {"Uk", 1, 0, 3},  // an abbreviation only as written
      {"HOLLAND", 1, 156, 8},
      {"CZECHOSLOVAKIA", 1, 54, 15},
      {"SERBIA", 1, 49, 7},
      {"Cote D'Ivoire", 1, 42, 14},
      {"THE FORMER YUGOSLAV REPUBLIC OF MACEDONIA", 1, 134, 42},
      {"moved to Germany.", 10, 55, 17},  // a scanner's position inside a text
      {"moved to Germany.", 17, 0, 18},
  };
  for (const Case& c : cases) {
    int pos = c.Pos;
    EXPECT_EQ(MatchCountryName(c.Text, pos), c.Index) << c.Text;
    EXPECT_EQ(pos, c.PosAfter) << c.Text;
  }
}

TEST(CountryISOCodes, CodesOfIndexesAndNames) {
  for (const auto& [index, code] : std::vector<std::pair<int, std::string>>{
           {0, ""}, {-1, ""}, {236, ""}, {1, "AD"}, {8, "AN"}, {49, "CS"}, {219, "US"}, {235, "ZW"}})
    EXPECT_EQ(CountryIndexToISOCode(index), code) << index;
  for (const auto& [name, code] : std::vector<std::pair<std::string, std::string>>{
           {"FRANCE, PARIS", "FR"},
           {"REPUBLIC OF FRANCE", ""},
           {"France", "FR"},
           {"FRANCE", "FR"},
           {"FRANCe", "FR"},
           {"france", "FR"},
           {"", ""},
           {" \t ", ""},
           {"  u.s.a.\r\n", "US"},
           {"st. lucia", "LC"},
           {"Paris, France", ""},
           {"FRANCE2", ""},
           {"serbia", "CS"}})
    EXPECT_EQ(CountryNameToISOCode(name), code) << name;
}

// Every name of the data file, as the recogniser must take it.
TEST(CountryNameTable, EveryNameInEveryFormItIsAcceptedIn) {
  const std::vector<TCountryEntry> entries = ReadCountryNames(COUNTRY_NAMES_FILE);
  ASSERT_EQ(entries.size(), 885u);
  std::map<std::string, int> indexOf;
  std::set<int> indexes;
  size_t longest = 0;
  for (const TCountryEntry& e : entries) {
    const auto [it, fresh] = indexOf.emplace(e.Name, e.Index);
    EXPECT_TRUE(fresh) << e.Name << " belongs to " << it->second << " and " << e.Index;
    indexes.insert(e.Index);
    longest = std::max(longest, e.Name.size());
  }
  EXPECT_EQ(indexes.size(), 235u);
  EXPECT_EQ(*indexes.begin(), 1);
  EXPECT_EQ(*indexes.rbegin(), 235);
  EXPECT_EQ(longest, 41u);

  int mixed = 0, abbreviations = 0;
  for (const TCountryEntry& e : entries) {
    // The name as listed, and with a city behind it.
    for (const std::string& text : {e.Name, e.Name + ", Springfield"}) {
      int pos = 1;
      EXPECT_EQ(MatchCountryName(text, pos), e.Index) << text;
      EXPECT_EQ(pos, static_cast<int>(e.Name.size()) + 1) << text;
    }
    if (HasSmallLetter(e.Name)) {
      ++mixed;
      // Its capital form is listed too, for the same index.
      const auto capitals = indexOf.find(UpperCase(e.Name));
      ASSERT_NE(capitals, indexOf.end()) << e.Name;
      EXPECT_EQ(capitals->second, e.Index) << e.Name;
      // Any other mix of cases is refused: all small letters, and the capital form with its
      // last letter small.
      std::string lower = LowerCase(e.Name);
      std::string oneSmall = UpperCase(e.Name);
      const size_t last = oneSmall.find_last_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
      oneSmall[last] = static_cast<char>(oneSmall[last] - 'A' + 'a');
      for (const std::string& text : {lower, oneSmall}) {
        if (text == e.Name) continue;
        int pos = 1;
        const int index = MatchCountryName(text, pos);
        EXPECT_FALSE(index == e.Index && pos == static_cast<int>(text.size()) + 1) << text;
      }
    } else {
      bool capitalOfMixed = false;
      for (const TCountryEntry& other : entries)
        capitalOfMixed |= HasSmallLetter(other.Name) && UpperCase(other.Name) == e.Name;
      abbreviations += !capitalOfMixed;
    }
  }
  EXPECT_EQ(mixed, 432);
  EXPECT_EQ(abbreviations, 21);
}

// The alpha-2 codes of one list of iso-codes' JSON data.
std::set<std::string> IsoAlpha2Codes(const std::string& file) {
  std::ifstream in(std::string(ISO_CODES_DIR) + "/" + file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string json = text.str();
  std::set<std::string> codes;
  const std::regex alpha2("\"alpha_2\"\\s*:\\s*\"([A-Z]{2})\"");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), alpha2); it != std::sregex_iterator(); ++it)
    codes.insert((*it)[1]);
  return codes;
}

// The codes run in alphabetical order, so an index is its code's place; the 233 current codes
// are those of the standard, and AN and CS are among its withdrawn ones.
TEST(CountryISOCodes, AgreeWithDebianIsoCodes) {
  const std::set<std::string> current = IsoAlpha2Codes("iso_3166-1.json");
  const std::set<std::string> withdrawn = IsoAlpha2Codes("iso_3166-3.json");
  ASSERT_GE(current.size(), 240u) << "iso-codes is not installed in " << ISO_CODES_DIR;
  int known = 0;
  for (int index = 1; index <= CountryIndexCount; ++index) {
    const std::string code = CountryIndexToISOCode(index);
    ASSERT_EQ(code.size(), 2u) << index;
    if (index > 1) {
      EXPECT_LT(CountryIndexToISOCode(index - 1), code) << index;
    }
    if (code == "AN" || code == "CS") {
      EXPECT_EQ(current.count(code), 0u) << code;
      EXPECT_EQ(withdrawn.count(code), 1u) << code;
    } else {
      known += current.count(code) == 1;
      EXPECT_EQ(current.count(code), 1u) << code;
    }
  }
  EXPECT_EQ(known, 233);
}

TEST(MatchCountryName, AllocatesNothing) {
  if (!CountsAllocations) GTEST_SKIP() << "a sanitizer build counts no allocations";
  const std::vector<TCountryEntry> entries = ReadCountryNames(COUNTRY_NAMES_FILE);
  const std::vector<std::string> misses = {"REPUBLIC OF FRANCE", "NIGERX", " FRANCE", "U.S.A.B", ""};
  // The count sees an allocation of this program.
  const long start = AllocationCount();
  void* probe = ::operator new(64);  // a call, which unlike a new-expression is never elided
  EXPECT_GT(AllocationCount(), start);
  ::operator delete(probe);

  long found = 0;
  const long before = AllocationCount();
  for (const TCountryEntry& e : entries) {
    int pos = 1;
    found += MatchCountryName(e.Name, pos) == e.Index;
  }
  for (const std::string& text : misses) {
    int pos = 1;
    found += MatchCountryName(text, pos) != 0;
  }
  const long after = AllocationCount();
  EXPECT_EQ(after - before, 0);
  EXPECT_EQ(found, 885 + 1);  // U.S.A.B finds U.S.A
}

}  // namespace
