// The word lists and the ZIP prefix table against their data files: every entry is found
// where it stands, with its own code, by the routine that serves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "components/lexicons/zanCityStateZip.h"
#include "components/lexicons/zanColumnHeaders.h"
#include "components/lexicons/zanZipCodeScan.h"
#include "components/lexicons/tests/lexiconTestSupport.h"

namespace {

TEST(AddressLexiconData, StateAndProvinceNamesMatchThemselves) {
  const std::vector<TLexiconEntry> entries = ReadLexiconData("StateOrProvinceNames.txt");
  ASSERT_EQ(entries.size(), 185u);
  for (const TLexiconEntry& e : entries) {
    EXPECT_EQ(e.Code, 10) << e.Text;
    int pos = static_cast<int>(e.Text.size());
    EXPECT_EQ(MatchStateOrProvinceBackward(e.Text, pos), 10) << e.Text;
    EXPECT_EQ(pos, 0) << e.Text;
    // After a word and a comma, as a city and its state stand.
    const std::string line = "Springfield, " + e.Text;
    pos = static_cast<int>(line.size());
    EXPECT_EQ(MatchStateOrProvinceBackward(line, pos), 10) << line;
    EXPECT_EQ(pos, 13) << line;
  }
}

TEST(AddressLexiconData, CityWordsMatchThemselves) {
  const std::vector<TLexiconEntry> entries = ReadLexiconData("CityNameWords.txt");
  ASSERT_EQ(entries.size(), 14u);
  std::map<int, int> perCode;
  for (const TLexiconEntry& e : entries) {
    ++perCode[e.Code];
    const std::string line = "Hotel " + e.Text;
    int pos = static_cast<int>(line.size());
    EXPECT_EQ(MatchCityNameBackward(line, pos), e.Code) << e.Text;
    EXPECT_EQ(pos, 6) << e.Text;
  }
  EXPECT_EQ(perCode, (std::map<int, int>{{1, 9}, {2, 5}}));
}

// Every label classifies as its own code, in any letter case and after "Contact ", except the
// labels written with a hyphen: the hyphen reads as a space, so they classify as their spaced
// form, when that is a label too.
TEST(AddressLexiconData, ColumnHeadersClassifyAsTheirCodes) {
  const std::vector<TLexiconEntry> entries = ReadLexiconData("ColumnHeaders.txt");
  ASSERT_EQ(entries.size(), 263u);
  std::map<std::string, int> byText;
  for (const TLexiconEntry& e : entries) byText[e.Text] = e.Code;
  std::set<int> codes;
  for (const TLexiconEntry& e : entries) {
    codes.insert(e.Code);
    int pos = 1;
    EXPECT_EQ(MatchColumnHeader(e.Text, pos), e.Code) << e.Text;
    EXPECT_EQ(pos, static_cast<int>(e.Text.size()) + 1) << e.Text;
    std::string expected = e.Text;
    int expectedCode = e.Code;
    if (e.Text.find('-') != std::string::npos) {
      std::replace(expected.begin(), expected.end(), '-', ' ');
      std::string collapsed;
      for (char c : expected)
        if (c != ' ' || (!collapsed.empty() && collapsed.back() != ' ')) collapsed += c;
      const auto spaced = byText.find(collapsed);
      expectedCode = spaced == byText.end() ? 0 : spaced->second;
    }
    std::string upper = e.Text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ClassifyColumnHeader(e.Text), expectedCode) << e.Text;
    EXPECT_EQ(ClassifyColumnHeader(upper), expectedCode) << upper;
    EXPECT_EQ(ClassifyColumnHeader("Contact " + upper), expectedCode) << upper;
  }
  EXPECT_EQ(codes.size(), 27u);
  EXPECT_EQ(*codes.begin(), 1);
  EXPECT_EQ(*codes.rbegin(), 27);
}

// The prefixes that no state owns; every other prefix has a state.
TEST(AddressLexiconData, ZipPrefixesWithoutState) {
  const char* const withoutState[] = {
      "000-003", "005", "008", "056", "090-099", "269", "428-429", "517-519", "529", "568-569",
      "578-579", "589", "621", "632", "694-699", "715", "732", "817-819", "839", "848-849",
      "866-869", "886-888", "899", "962-967", "987"
  };
  std::set<int> none;
  for (const std::string range : withoutState) {
    const int first = std::stoi(range.substr(0, 3));
    const int last = range.size() > 3 ? std::stoi(range.substr(4, 3)) : first;
    for (int p = first; p <= last; ++p) none.insert(p);
  }
  std::set<std::string> states;
  for (int prefix = 0; prefix < 1000; ++prefix) {
    char zip[8];
    std::snprintf(zip, sizeof zip, "%03d01", prefix);
    const std::string state = StateFromZipCode(zip);
    EXPECT_EQ(state.empty(), none.count(prefix) == 1) << zip;
    if (!state.empty()) states.insert(state);
  }
  // The 50 states, the District of Columbia, Puerto Rico and Guam.
  EXPECT_EQ(states.size(), 53u);
}

}  // namespace
