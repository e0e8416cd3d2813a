#include "components/lexicons/zanOfficialTitles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "components/base/text/kvrStrUtils.h"

namespace {

struct OfficialTitlesMatchCase {
  const char* text;
  int pos;
  int code;
  int posAfter;
};

TEST(OfficialTitles, Match) {
  const OfficialTitlesMatchCase cases[] = {
      {"JUDGE", 1, okCivilOffice, 6},
      {"CITY CLERK", 1, okCivilOffice, 11},
      {"SEN. JONES", 1, okCivilOffice, 5},
      {"SGT.", 1, okMilitaryRank, 5},
      {"SGT.X", 1, 0, 4},                    // "SGT." runs into a letter; "SGT" is no entry
      {"MAJ.", 1, okMilitaryRank, 5},
      {"MAJOR", 1, okRankOrTitle, 6},
      {"GENERAL", 1, okRankOrTitle, 8},
      {"COACH", 1, okCoach, 6},
      {"Judge", 1, 0, 6},                    // upper case only
      {"JUDGES", 1, 0, 7},
  };
  for (const OfficialTitlesMatchCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(MatchOfficialTitle(c.text, pos), c.code) << c.text;
    EXPECT_EQ(pos, c.posAfter) << c.text;
  }
}

TEST(OfficialTitles, Classify) {
  const std::pair<const char*, int> cases[] = {
      {"Lieutenant Governor", otMilitaryRank},   // the first deciding word wins
      {"Mayor of Springfield", otCivilOfficial},
      {"Coach Judge", otCivilOfficial},          // "Coach" decides nothing
      {"Sgt.", otMilitaryRank},
      {"Captain", otMilitaryRank},
      {"Town Clerk", otCivilOfficial},
      {"General Manager", 0},
      {"Major General", 0},
      {"Head Coach", 0},
      {"Sales Manager", 0},
      {"Judges' Assistant", 0},
      {"", 0},
  };
  for (const auto& [title, flags] : cases) EXPECT_EQ(ClassifyOfficialTitle(title), flags) << title;
}

TEST(OfficerTitles, Normalize) {
  const std::pair<const char*, const char*> cases[] = {
      {"Sr. VP of Sales", "Senior VP of Sales"},
      {"Sales Mgr", "Sales Manager"},
      {"Dir. of Sales & Marketing", "Director of Sales and Marketing"},
      {"Chief Executive Officer", "CEO"},
      {"C.E.O.", "CEO"},
      {"c.e.o", "CEO"},
      {"C.E.O.X", "CEO.X"},            // "c.e.o." runs into a letter; the period stays
      {"sr.x", "Senior.x"},
      {"EVP, Sales", "Executive VP, Sales"},
      {"s.v.p. Operations", "Senior VP Operations"},
      {"Vice President", "VP"},
      {"Chief Technology Officer", "CTO"},
      {"chief technical officer", "CTO"},
      {"Acct Exec", "Account Executive"},
      {"Manger", "Manager"},           // the misspelling is an entry
      {"Chair", "Chairman"},
      {"Chairman", "Chairman"},        // "chair" runs into a letter: copied as written
      {"RVP", "RVP"},
      {"r.v.p.", "r.VP"},              // read piece by piece: "r", ".", then "v.p."
      {"Vp", "Vp"},                    // plain forms stay as written
      {"CEO", "CEO"},
      {"ceo", "ceo"},
      {"Pres", "President"},
      {"a  b", "a b"},                 // two spaces become one
      {"a   b", "a  b"},               // three: one, then a space as written
      {"Mgr\x07Sales", "Manager Sales"},
      {"Jr. Analyst", "Junior Analyst"},
      {"", ""},
  };
  for (const auto& [title, normalized] : cases)
    EXPECT_EQ(NormalizeOfficerTitle(title), normalized) << title;
}

TEST(OfficerTitles, Step) {
  const std::string text = "Sr. x";
  const std::string lower = LowerCase(text);
  std::string piece = "unchanged";
  int pos = 6;
  MatchOfficerTitle(lower, text, pos, piece);  // beyond the end: nothing changes
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(piece, "unchanged");
  pos = 1;
  MatchOfficerTitle(lower, text, pos, piece);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(piece, "Senior");
  MatchOfficerTitle(lower, text, pos, piece);
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(piece, " ");
  MatchOfficerTitle(lower, text, pos, piece);
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(piece, "x");
  EXPECT_EQ(CanonicalOfficerTitle(0), "");
  EXPECT_EQ(CanonicalOfficerTitle(19), " ");
  EXPECT_EQ(CanonicalOfficerTitle(20), "");
}

// Every form in the list, standing alone in any letter case, becomes its canonical form.
TEST(OfficerTitles, EveryEntryNormalizes) {
  std::ifstream in(LEXICON_DATA_DIR "/OfficerTitles.txt");
  ASSERT_TRUE(in);
  std::string line;
  int entries = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    std::string entry = line.substr(0, tab);
    if (entry == "\\x07") entry = "\x07";
    if (entry == "\\x20\\x20") entry = "  ";
    const int kind = std::stoi(line.substr(tab + 1));
    EXPECT_EQ(NormalizeOfficerTitle(entry), CanonicalOfficerTitle(kind)) << entry;
    EXPECT_EQ(NormalizeOfficerTitle(UpperCase(entry)), CanonicalOfficerTitle(kind)) << entry;
    ++entries;
  }
  EXPECT_EQ(entries, 49);
}

}  // namespace
