/*
 * Tests of the name punctuation and case routines. FormatNamePeriods adds or removes periods on
 * initials and on the start of the title prefix. SetNameCase and SetNameProperCase change the case
 * of every part, and MatchTitleAbbreviation goes through the shared position-matcher table. Every
 * entry of the title word list is also checked through FormatNamePeriods. MakeName builds the
 * records and ExpectName compares all six parts at once.
 */
#include "capture/heuristics/zanNamePunctuation.h"

#include <gtest/gtest.h>

#include <string>

#include "capture/heuristics/tests/heuristicsTestSupport.h"
#include "components/records/ixoParserTypes.h"

namespace {

// Post and Ancestor default to empty, since most cases only need the first four parts.
TixoParserName MakeName(std::string pre, std::string first, std::string middle, std::string last,
                        std::string post = "", std::string ancestor = "") {
  TixoParserName n;
  n.Pre = std::move(pre);
  n.First = std::move(first);
  n.Middle = std::move(middle);
  n.Last = std::move(last);
  n.Post = std::move(post);
  n.Ancestor = std::move(ancestor);
  return n;
}

// Why labels each failure, because one record is often checked after several calls.
void ExpectName(const TixoParserName& n, const char* pre, const char* first, const char* middle,
                const char* last, const char* post, const char* ancestor, const std::string& why) {
  EXPECT_EQ(n.Pre, pre) << why;
  EXPECT_EQ(n.First, first) << why;
  EXPECT_EQ(n.Middle, middle) << why;
  EXPECT_EQ(n.Last, last) << why;
  EXPECT_EQ(n.Post, post) << why;
  EXPECT_EQ(n.Ancestor, ancestor) << why;
}

// One part before and after FormatNamePeriods.
struct TPeriodCase {
  const char* Before;
  bool AddPeriods;
  const char* After;
};

// A single ASCII letter gains a period. A digit, a byte above 127 and anything longer are left as
// they are. Removal takes the period only from one letter followed by a period, so "J.R." and
// "Jo." stay unchanged.
TEST(NamePunctuation, InitialsGainAndLosePeriods) {
  const TPeriodCase cases[] = {
      {"J", true, "J."},       {"j", true, "j."},     {"J.", true, "J."},   {"Jo", true, "Jo"},
      {"7", true, "7"},        {"\xC9", true, "\xC9"}, {"", true, ""},      {"J.", false, "J"},
      {"j.", false, "j"},      {"J.R.", false, "J.R."}, {"Jo.", false, "Jo."}, {"7.", false, "7."},
      {"J", false, "J"},       {"", false, ""},
  };
  for (const TPeriodCase& c : cases) {
    for (int which = 0; which < 2; ++which) {
      // Each case runs twice, once as the first name and once as the middle name.
      TixoParserName n = which == 0 ? MakeName("", c.Before, "", "X") : MakeName("", "Ann", c.Before, "X");
      FormatNamePeriods(n, c.AddPeriods);
      EXPECT_EQ(which == 0 ? n.First : n.Middle.Str(), c.After) << c.Before << " " << c.AddPeriods;
    }
  }
  // Last, Post and Ancestor are never changed.
  TixoParserName n = MakeName("", "", "", "X", "M", "J.");
  FormatNamePeriods(n, true);
  ExpectName(n, "", "", "", "X", "M", "J.", "add");
  FormatNamePeriods(n, false);
  ExpectName(n, "", "", "", "X", "M", "J.", "remove");
}

// Adding a period touches only the first word of the prefix: "lt col" becomes "lt. col". A word
// that goes on with a letter or digit ("drx", "dr7") or that starts with a blank gets nothing.
// Removal strips every period: "Rev. Dr. Mr." becomes "Rev Dr Mr".
TEST(NamePunctuation, PrefixPeriods) {
  const TPeriodCase cases[] = {
      {"dr", true, "dr."},
      {"Dr", true, "Dr."},
      {"DR", true, "DR."},
      {"mrs", true, "mrs."},
      {"Capt", true, "Capt."},
      {"ms.", true, "ms."},
      {"prof.", true, "prof."},
      {"lt col", true, "lt. col"},  // only the start of the prefix
      {"dr prof", true, "dr. prof"},
      {"drx", true, "drx"},
      {"dr7", true, "dr7"},
      {" dr", true, " dr"},
      {"", true, ""},
      {"Dr.x", true, "Dr..x"},  // "dr" alone is the longest accepted entry
      {"Dr/Prof", true, "Dr./Prof"},
      {"prof. dr.", false, "prof dr"},
      {"Rev. Dr. Mr.", false, "Rev Dr Mr"},
      {"prof dr", false, "prof dr"},
  };
  for (const TPeriodCase& c : cases) {
    TixoParserName n = MakeName(c.Before, "Ann", "", "Lee");
    FormatNamePeriods(n, c.AddPeriods);
    EXPECT_EQ(n.Pre, c.After) << "'" << c.Before << "' " << c.AddPeriods;
  }
}

// Mode 1 lowers and mode 2 raises only ASCII letters, so byte C9 passes through both unchanged.
// The modes 0, 3 and 255 all give proper case, which keeps "MD" as it is.
TEST(NamePunctuation, CaseModes) {
  TixoParserName n = MakeName("Dr.", "J\xC9" "an", "Lou", "McDonald", "PhD", "Jr.");
  SetNameCase(n, 1);
  ExpectName(n, "dr.", "j\xC9" "an", "lou", "mcdonald", "phd", "jr.", "lower");
  SetNameCase(n, 2);
  ExpectName(n, "DR.", "J\xC9" "AN", "LOU", "MCDONALD", "PHD", "JR.", "upper");

  for (const uint8_t mode : {0, 3, 255}) {
    TixoParserName p = MakeName("DR.", "MARY-ANN", "j", "MCDONALD", "MD", "JR.");
    SetNameCase(p, mode);
    ExpectName(p, "Dr.", "Mary-Ann", "J", "McDonald", "MD", "Jr.", "proper " + std::to_string(mode));
  }
}

// Per the cases: "Mc" raises the letter after it ("mcx" stays "Mcx"). The letter after "O'" is
// raised only when the input is upper case. Mixed case such as "DiMarco" is kept, and each
// hyphenated part is capitalised.
TEST(NamePunctuation, ProperCase) {
  struct {
    const char* Last;
    const char* Expected;
  } const lasts[] = {
      {"mcdonald", "McDonald"}, {"MCDONALD", "McDonald"}, {"O'NEIL", "O'Neil"},
      {"o'neil", "O'neil"},     {"DiMarco", "DiMarco"},   {"DIMARCO", "Dimarco"},
      {"SMITH-JONES", "Smith-Jones"}, {"mcx", "Mcx"},     {"", ""},
  };
  for (const auto& l : lasts) {
    TixoParserName n = MakeName("", "", "", l.Last);
    SetNameProperCase(n);
    EXPECT_EQ(n.Last, l.Expected) << l.Last;
  }
  struct {
    const char* Suffix;
    const char* Expected;
  } const suffixes[] = {
      {"iii", "III"}, {"Iv", "IV"}, {"JR.", "Jr."}, {"sr", "Sr"}, {"MD", "MD"}, {"phd", "phd"},
      {"v", "v"},
  };
  // Post and Ancestor get the same rule: roman numerals are raised, but a lone "v" and "phd" stay
  // as they are.
  for (const auto& s : suffixes) {
    TixoParserName n = MakeName("", "", "", "", s.Suffix, s.Suffix);
    SetNameProperCase(n);
    EXPECT_EQ(n.Post, s.Expected) << s.Suffix;
    EXPECT_EQ(n.Ancestor, s.Expected) << s.Suffix;
  }
}

TEST(NamePunctuation, TitleAbbreviationMatcher) {
  const TMatchCase cases[] = {
      {"dr", 1, 1, 3},   {"dr.", 1, 2, 4},  {"prof", 1, 1, 5}, {"mrs.", 1, 2, 5},
      {".dr", 1, 0, 2},  {"dr7", 1, 0, 4},  {"DR", 1, 0, 3},   {"mr/", 1, 1, 3},
      {"dr.x", 1, 1, 3}, {"", 1, 0, 1},     {"dr", 3, 0, 3},   {"dr", 0, 0, 0},
      {"sgt. x", 1, 2, 5}, {"x dr", 3, 1, 5},
  };
  // In {"dr.", 1, 2, 4} the period form returns code 2 and the position moves past the period. A
  // start of 0, or one past the end, leaves code 0 and the position unchanged.
  ExpectMatches(MatchTitleAbbreviation, cases);
}

TEST(NamePunctuation, EveryTitleAbbreviation) {
  const auto entries = ReadHeuristicsData("NameTitleAbbreviations.txt");
  // The list must hold exactly 22 entries, so adding or removing one has to update this count.
  ASSERT_EQ(entries.size(), 22u);
  for (const TLexiconEntry& e : entries) {
    TixoParserName n = MakeName(e.Text, "", "", "");
    FormatNamePeriods(n, true);
    EXPECT_EQ(n.Pre.Str().back(), '.') << e.Text;
    // An entry of code 1 has no period and gains one character. The other entries already end in a
    // period and keep their length.
    EXPECT_EQ(n.Pre.size(), e.Text.size() + (e.Code == 1 ? 1 : 0)) << e.Text;
  }
}

}  // namespace
