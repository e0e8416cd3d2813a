#include "components/contacts/zanNormalizeScanners.h"

#include <gtest/gtest.h>

#include "testing/support/wordlist_test_helpers.h"

#include <map>
#include <string>
#include <vector>

namespace {

using TMatcher = int (*)(std::string_view, int&);

using wordlisttest::TListEntry;

std::string NormalizeScannersDataPath(const std::string& fileName) {
  return wordlisttest::DataFolderBeside(__FILE__) + fileName;
}

struct TListCase {
  const char* File;
  TMatcher Match;
  int Ids;  // ids 1..Ids each have an entry
};

const TListCase Lists[] = {
    {"NormalizerCompanyWords.txt", MatchCompanyWordForward, 30},
    {"NormalizerCityWords.txt", MatchCityWord, 16},
    {"NormalizerStreetWords.txt", MatchStreetToken, 50},
    {"NormalizerJobTitleWords.txt", MatchJobTitleToken, 36},
    {"NormalizerJobTitleOrderWords.txt", MatchJobTitleOrderToken, 5},
    {"NormalizerJobTitleCaseWords.txt", MatchJobTitleCaseWord, 2},
};

struct TMatchCase {
  TMatcher Match;
  const char* Text;
  int Position;
  int Id;
  int After;  // the position the matcher leaves
};

void ExpectMatches(const std::vector<TMatchCase>& cases) {
  for (const TMatchCase& c : cases) {
    int pos = c.Position;
    EXPECT_EQ(c.Match(c.Text, pos), c.Id) << '"' << c.Text << "\" at " << c.Position;
    EXPECT_EQ(pos, c.After) << '"' << c.Text << "\" at " << c.Position;
  }
}

}  // namespace

// Every entry is found whole, forward and (for the company words) backward, in the middle of
// a text as at its edges, and every id has its entries.
TEST(NormalizeScanners, EveryListEntryGivesItsId) {
  for (const TListCase& list : Lists) {
    const std::vector<TListEntry> entries = wordlisttest::ReadListEntries(NormalizeScannersDataPath(list.File));
    ASSERT_FALSE(entries.empty()) << list.File;
    std::map<int, int> perId;
    for (const TListEntry& e : entries) {
      ++perId[e.Code];
      for (const std::string& text : {e.Text, "x " + e.Text + " x", e.Text + " "}) {
        const int start = text[0] == 'x' ? 3 : 1;
        int pos = start;
        EXPECT_EQ(list.Match(text, pos), e.Code) << list.File << ": \"" << text << '"';
        EXPECT_EQ(pos, start + static_cast<int>(e.Text.size())) << list.File << ": \"" << text << '"';
      }
      if (list.Match == MatchCompanyWordForward) {
        for (const std::string& text : {e.Text, "x " + e.Text, "x " + e.Text + " x"}) {
          const int start = text[0] == 'x' ? 3 : 1;
          int pos = start + static_cast<int>(e.Text.size()) - 1;
          EXPECT_EQ(MatchCompanyWordBackward(text, pos), e.Code) << "backward: \"" << text << '"';
          EXPECT_EQ(pos, start - 1) << "backward: \"" << text << '"';
        }
      }
    }
    for (int id = 1; id <= list.Ids; ++id) EXPECT_GT(perId[id], 0) << list.File << ": id " << id;
    EXPECT_EQ(static_cast<int>(perId.size()), list.Ids) << list.File;
  }
}

TEST(NormalizeScanners, CompanyWordsForward) {
  ExpectMatches({
      // "& co" has no boundary rule, so it is found at the start of a longer word.
      {MatchCompanyWordForward, "& cobalt", 1, 8, 5},
      {MatchCompanyWordForward, "theory", 1, 0, 7},
      {MatchCompanyWordForward, "a.k.a. smith", 1, 30, 7},
      {MatchCompanyWordForward, "a.k.a smith", 1, 30, 6},
      {MatchCompanyWordForward, "smith and company ltd", 7, 8, 18},
      {MatchCompanyWordForward, "smith and co. ltd", 7, 8, 14},
      {MatchCompanyWordForward, "smith and coffee", 7, 5, 10},
      {MatchCompanyWordForward, "andrew", 1, 0, 7},
      {MatchCompanyWordForward, "corp.", 1, 11, 6},
      {MatchCompanyWordForward, "corp.x", 1, 11, 5},
      {MatchCompanyWordForward, "int'l", 1, 12, 6},
      {MatchCompanyWordForward, "l.l.c", 1, 9, 6},
      {MatchCompanyWordForward, "1st national", 1, 20, 4},
      {MatchCompanyWordForward, "r&d", 2, 5, 3},
      {MatchCompanyWordForward, ", the", 1, 2, 6},
      // A miss at a character that is no letter or digit moves one on.
      {MatchCompanyWordForward, "(x)", 1, 0, 2},
      // Past the end: nothing, and the position stays.
      {MatchCompanyWordForward, "inc", 4, 0, 4},
      {MatchCompanyWordForward, "", 1, 0, 1},
  });
}

TEST(NormalizeScanners, CompanyWordsBackward) {
  ExpectMatches({
      // The comma form fails the boundary rule: a letter stands before the comma.
      {MatchCompanyWordBackward, "acme, the", 9, 1, 6},
      {MatchCompanyWordBackward, "acme ,the", 9, 2, 5},
      {MatchCompanyWordBackward, "acme , the", 10, 2, 5},
      // No entry ends with a period there: one character back.
      {MatchCompanyWordBackward, "acme co.", 8, 0, 7},
      {MatchCompanyWordBackward, "acme & co.", 10, 8, 5},
      {MatchCompanyWordBackward, "acme corp.", 10, 11, 5},
      {MatchCompanyWordBackward, "acme and associates", 19, 16, 5},
      {MatchCompanyWordBackward, "acme associates", 15, 15, 5},
      {MatchCompanyWordBackward, "co", 2, 7, 0},
      // A miss at a letter moves before the whole word.
      {MatchCompanyWordBackward, "acme widgets", 12, 0, 5},
      {MatchCompanyWordBackward, "xinc", 4, 0, 0},
      // Beyond the end counts as the last character; below 1 gives nothing.
      {MatchCompanyWordBackward, "acme inc", 20, 6, 5},
      {MatchCompanyWordBackward, "acme inc", 0, 0, 0},
      {MatchCompanyWordBackward, "", 1, 0, 1},
  });
}

TEST(NormalizeScanners, CityWords) {
  ExpectMatches({
      {MatchCityWord, "stanton", 1, 0, 8},
      {MatchCityWord, "st. x", 1, 4, 3},
      {MatchCityWord, "st. x", 3, 1, 4},
      {MatchCityWord, "st. x", 4, 2, 5},
      {MatchCityWord, "st x", 1, 4, 3},
      {MatchCityWord, "saint", 1, 3, 6},
      {MatchCityWord, "fort st. brede", 1, 5, 5},
      {MatchCityWord, "mt. averly", 1, 8, 3},
      {MatchCityWord, "n corwin", 1, 9, 2},
      {MatchCityWord, "north", 1, 10, 6},
      {MatchCityWord, "w", 1, 15, 2},
      {MatchCityWord, "-", 1, 0, 2},
      {MatchCityWord, "st", 3, 0, 3},
  });
}

TEST(NormalizeScanners, StreetAndJobTitleWords) {
  ExpectMatches({
      // Neither vice president nor vice pres stands at a word boundary.
      {MatchJobTitleToken, "vice presidents", 1, 0, 5},
      // v.p. would be followed by a letter, so v.p is taken and its period left.
      {MatchJobTitleToken, "v.p.x", 1, 17, 4},
      {MatchJobTitleToken, "v.p. sales", 1, 17, 5},
      // Only h.r. has a form with the period.
      {MatchJobTitleToken, "hr.", 1, 21, 3},
      {MatchJobTitleToken, "h.r.", 1, 21, 5},
      {MatchStreetToken, "st.x", 1, 26, 3},
      {MatchStreetToken, "st.", 1, 26, 4},
      {MatchStreetToken, "stanford", 1, 0, 9},
      {MatchStreetToken, "main street", 6, 1, 12},
      {MatchStreetToken, "ave.", 1, 28, 5},
      {MatchStreetToken, "n.", 1, 47, 3},
      // "&" has no boundary rule: found between two letters.
      {MatchJobTitleToken, "r&d", 1, 0, 2},
      {MatchJobTitleToken, "r&d", 2, 34, 3},
      {MatchJobTitleToken, "exec. vice president", 1, 19, 21},
      {MatchJobTitleToken, "executive vice president", 1, 20, 25},
      {MatchJobTitleToken, "executive vice pres.", 1, 19, 21},
      {MatchJobTitleToken, "chief executive officer", 1, 2, 24},
      {MatchJobTitleToken, "chief executive", 1, 0, 6},
      {MatchJobTitleToken, "iv", 1, 32, 3},
      {MatchJobTitleToken, "ivy", 1, 0, 4},
      {MatchJobTitleToken, "sen.", 1, 29, 5},
      {MatchJobTitleToken, "c.e.o.", 1, 1, 6},
      {MatchJobTitleOrderToken, "sci. studies", 1, 1, 13},
      {MatchJobTitleOrderToken, "sci studies", 1, 1, 12},
      {MatchJobTitleOrderToken, "c.e.o", 1, 0, 2},
      {MatchJobTitleOrderToken, "cio", 1, 0, 4},
      {MatchJobTitleOrderToken, "vice president", 1, 2, 15},
      {MatchJobTitleOrderToken, "sr.", 1, 3, 4},
      {MatchJobTitleOrderToken, "of", 1, 4, 3},
      {MatchJobTitleOrderToken, "&", 1, 5, 2},
      {MatchJobTitleCaseWord, "it", 1, 1, 3},
      {MatchJobTitleCaseWord, "item", 1, 0, 5},
      {MatchJobTitleCaseWord, "'s", 1, 2, 3},
      {MatchJobTitleCaseWord, "the", 1, 2, 4},
      // Upper-case letters never match: the caller lowers the text.
      {MatchJobTitleCaseWord, "IT", 1, 0, 3},
      {MatchStreetToken, "Street", 1, 0, 7},
      // An entry that ends the text matches; past the end nothing moves.
      {MatchJobTitleToken, "mgr", 1, 13, 4},
      {MatchJobTitleToken, "mgr", 4, 0, 4},
      {MatchStreetToken, "rd", 3, 0, 3},
      {MatchJobTitleOrderToken, "x", 2, 0, 2},
      {MatchJobTitleCaseWord, "", 1, 0, 1},
  });
}
