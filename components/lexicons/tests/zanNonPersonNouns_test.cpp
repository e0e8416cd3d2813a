#include "components/lexicons/zanNonPersonNouns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct WholeCase {
  const char* text;
  bool listed;
};

TEST(NonPersonNouns, WholeTextInAnyCase) {
  const WholeCase cases[] = {
      {"", false},
      {"real estate", true},
      {"REAL ESTATE", true},
      {"Real Estate", true},
      {"rEAL eSTATE", true},
      {"San Francisco", true},
      {"St. Louis", true},
      {"Paris, France", true},
      {"Wi-Fi Hotspot", true},
      {"Trader Joe's", true},
      {"John Doe", true},
      {"Doe John", true},                    // listed in both orders
      {"Audi Bmw Buick", true},              // a run of neighbouring list items
      {"North South Carolina", true},        // two neighbouring names interleaved
      {"Lord of the Rings", true},
      {"Xyzzy Plugh", false},
  };
  for (const WholeCase& c : cases) EXPECT_EQ(IsNonPersonProperNoun(c.text), c.listed) << '"' << c.text << '"';
}

// Spaces and punctuation must be as listed: nothing is trimmed or merged.
TEST(NonPersonNouns, SpacingIsExact) {
  const WholeCase cases[] = {
      {" real estate", false},  {"real estate ", false},  {"real  estate", true},   // listed with two
      {"real   estate", false}, {"real\testate", false},  {"new  york", true},
      {"new york", true},       {"los  angeles", true},   {"los   angeles", false},
      {"home page", true},      {"home  page", false},    {"home    page", true},
      {"st louis", false},      {"paris france", true},   {"paris ,france", false},
      {"wifi hotspot", false},  {"trader joes", false},
  };
  for (const WholeCase& c : cases) EXPECT_EQ(IsNonPersonProperNoun(c.text), c.listed) << '"' << c.text << '"';
}

// One character more or less gives false unless that text is listed itself; of two entries of
// which one begins the other, each gives true.
TEST(NonPersonNouns, LengthMustMatch) {
  const WholeCase cases[] = {
      {"real estates", false}, {"real estat", false},  {"home page", true},   {"home pages", true},
      {"home pag", false},     {"home pagess", false}, {"new york", true},    {"new york city", true},
      {"new york cit", false}, {"new yor", false},     {"los", true},         {"los angeles", true},
      {"los angele", false},   {"santa", true},        {"santa claus", true}, {"santa clau", false},
  };
  for (const WholeCase& c : cases) EXPECT_EQ(IsNonPersonProperNoun(c.text), c.listed) << '"' << c.text << '"';
}

TEST(NonPersonNouns, OtherWordOrders) {
  EXPECT_TRUE(IsNonPersonProperNoun("ice cream"));
  EXPECT_FALSE(IsNonPersonProperNoun("cream ice"));
  EXPECT_TRUE(IsNonPersonProperNoun("English Spanish"));
  EXPECT_TRUE(IsNonPersonProperNoun("Spanish English"));
  EXPECT_TRUE(IsNonPersonProperNoun("Audi Bmw Buick"));
  EXPECT_FALSE(IsNonPersonProperNoun("Bmw Audi Buick"));
}

TEST(NonPersonNouns, BytesAbove127NeverMatch) {
  EXPECT_TRUE(IsNonPersonProperNoun("bon appetit"));
  EXPECT_FALSE(IsNonPersonProperNoun("bon app\xE9tit"));
  EXPECT_FALSE(IsNonPersonProperNoun("BON APP\xC9TIT"));
  EXPECT_FALSE(IsNonPersonProperNoun("real\xA0" "estate"));
  EXPECT_FALSE(IsNonPersonProperNoun("real estate\x80"));
}

std::vector<std::string> ReadNounFile() {
  std::ifstream in(NON_PERSON_NOUNS_FILE, std::ios::binary);
  std::vector<std::string> entries;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') entries.push_back(line.substr(0, line.find('\t')));
  return entries;
}

std::vector<std::string> WordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The profile the names pass was tuned on.
TEST(NonPersonNouns, ListProfile) {
  const std::vector<std::string> entries = ReadNounFile();
  ASSERT_EQ(entries.size(), 728u);
  std::set<std::string> names(entries.begin(), entries.end());
  EXPECT_EQ(names.size(), entries.size());
  std::map<int, int> byWords;
  std::map<char, int> withMark;
  int midLength = 0, wideGaps = 0, repeatedWord = 0;
  for (const std::string& e : entries) {
    EXPECT_EQ(e.find_first_not_of("abcdefghijklmnopqrstuvwxyz '-.,"), std::string::npos) << e;
    EXPECT_GE(e.size(), 3u) << e;
    EXPECT_LE(e.size(), 29u) << e;
    EXPECT_NE(e.front(), ' ') << e;
    EXPECT_NE(e.back(), ' ') << e;
    midLength += e.size() >= 9 && e.size() <= 14;
    const std::vector<std::string> words = WordsOf(e);
    ++byWords[static_cast<int>(words.size())];
    if (e.find("  ") != std::string::npos) {
      ++wideGaps;
      EXPECT_TRUE(e.find("   ") == std::string::npos || e.find("    ") != std::string::npos) << e;
    }
    repeatedWord += std::set<std::string>(words.begin(), words.end()).size() < words.size();
    for (char mark : {'\'', '-', '.', ','}) {
      const size_t at = e.find(mark);
      if (at == std::string::npos) continue;
      ++withMark[mark];
      // Inside a word, except the period and the comma, which close a word inside the entry.
      ASSERT_GT(at, 0u) << e;
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(e[at - 1]))) << e;
      if (mark == '\'' || mark == '-')
        EXPECT_TRUE(at + 1 < e.size() && std::isalpha(static_cast<unsigned char>(e[at + 1]))) << e;
      else
        EXPECT_TRUE(at + 1 < e.size() && e[at + 1] == ' ') << e;
    }
  }
  EXPECT_EQ(byWords, (std::map<int, int>{{1, 7}, {2, 630}, {3, 84}, {4, 7}}));
  EXPECT_EQ(midLength, 503);
  EXPECT_EQ(wideGaps, 5);
  EXPECT_EQ(repeatedWord, 9);
  EXPECT_EQ(withMark, (std::map<char, int>{{'\'', 4}, {'-', 3}, {'.', 2}, {',', 1}}));

  std::set<std::string> prefixes;
  for (const std::string& a : names)
    for (const std::string& b : names)
      if (a != b && b.compare(0, a.size(), a) == 0) prefixes.insert(a);
  EXPECT_EQ(prefixes, (std::set<std::string>{"fort", "grand", "home page", "los", "mount", "new york",
                                             "san", "santa", "united"}));
  int bothOrders = 0;
  for (const std::string& e : names) {
    const std::vector<std::string> w = WordsOf(e);
    if (w.size() == 2 && w[0] != w[1] && e.find("  ") == std::string::npos &&
        names.count(w[1] + " " + w[0]))
      ++bothOrders;
  }
  EXPECT_EQ(bothOrders, 2 * 3);
}

// No entry is an ordinary person's name. By the name library's list (a first-name class C and
// a last-name class D, a class n standing for a share of 2^(n-61) of people), an entry whose
// first and last word, in either order, make a name that 300 people or more in the US would
// carry is a name someone's contact may well bear; it stands only where it names a thing.
TEST(NonPersonNouns, NoOrdinaryPersonsName) {
  std::map<std::string, std::pair<int, int>> classes;
  std::ifstream list(NAME_LIST_FILE);
  ASSERT_TRUE(list) << NAME_LIST_FILE;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string key;
    int a = 0, b = 0, c = 0, d = 0;
    std::getline(fields, key, '\t');
    fields >> a >> b >> c >> d;
    if (key.find(' ') == std::string::npos) classes[key] = {c, d};
  }
  ASSERT_GT(classes.size(), 300000u);
  auto share = [](int Class) { return Class > 0 ? std::ldexp(1.0, Class - 61) : 0.0; };
  auto bearers = [&](const std::string& First, const std::string& Last) {
    const auto f = classes.find(First), l = classes.find(Last);
    if (f == classes.end() || l == classes.end()) return 0.0;
    return 330e6 * share(f->second.first) * share(l->second.second);
  };
  // Common names that name a thing here: flowers and a whiskey.
  const std::set<std::string> things = {"black eyed susan", "jack daniels", "sweet william"};
  int checked = 0;
  for (const std::string& e : ReadNounFile()) {
    const std::vector<std::string> w = WordsOf(e);
    if (w.size() < 2) continue;
    ++checked;
    const double people = std::max(bearers(w.front(), w.back()), bearers(w.back(), w.front()));
    if (people >= 300) {
      EXPECT_TRUE(things.count(e)) << '"' << e << "\" is the name of about " << people << " people";
    }
  }
  EXPECT_GT(checked, 700);
  // The names that were on the list, and the two of the most common names above all.
  for (const char* name : {"John Smith", "JOHN SMITH", "Smith John", "Jane Smith", "Michael Jordan",
                           "John Kennedy", "Martha Stewart", "Henry Ford"})
    EXPECT_FALSE(IsNonPersonProperNoun(name)) << name;
}

TEST(NonPersonNouns, EveryEntryMatchesItself) {
  const std::vector<std::string> entries = ReadNounFile();
  const std::set<std::string> names(entries.begin(), entries.end());
  for (const std::string& e : entries) {
    std::string upper = e;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(IsNonPersonProperNoun(e)) << e;
    ASSERT_TRUE(IsNonPersonProperNoun(upper)) << upper;
    ASSERT_FALSE(IsNonPersonProperNoun(" " + e)) << e;
    ASSERT_EQ(IsNonPersonProperNoun(e + "s"), names.count(e + "s") > 0) << e;
    ASSERT_EQ(IsNonPersonProperNoun(e.substr(0, e.size() - 1)), names.count(e.substr(0, e.size() - 1)) > 0) << e;
  }
}

}  // namespace
