#include "components/lexicons/zanTitleWordTests.h"

#include <gtest/gtest.h>

#include <string>

#include "components/lexicons/zanTitleTerms.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

// The word classifier's lower-cased copy: the text lower-cased with 100 spaces after it.
std::string LowerCopy(std::string_view text) { return LowerCase(text) + std::string(100, ' '); }

struct SuffixCase {
  const char* text;
  int start;
  int length;  // 0: the whole text from start
  int flags;
};

TEST(TitleWordSuffix, Classify) {
  const SuffixCase cases[] = {
      {"biologist", 1, 0, TitleFlagHead},
      {"photographer", 1, 0, TitleFlagHead},
      {"biology", 1, 0, TitleFlagQualifier},
      {"cardiography", 1, 0, TitleFlagQualifier},
      {"geological", 1, 0, TitleFlagQualifier | TitleFlagNotLast},
      {"geographical", 1, 0, TitleFlagQualifier | TitleFlagNotLast},
      {"zoology", 1, 0, TitleFlagQualifier},   // one letter before the ending is enough
      {"apology", 1, 0, 0},                    // ends like a field, listed as none
      {"ology", 1, 0, 0},                      // shorter than 6 letters
      {"ologist", 1, 0, 0},                    // the ending is the whole word
      {"manager", 1, 0, 0},                    // no ending of the list
      {"biologists", 1, 0, 0},                 // the ending must end the word
      {"senior biologist", 8, 0, TitleFlagHead},
      {"geologist", 3, 7, 0},                  // "ologist" alone: the ending reaches before it
      {"geologist", 2, 8, TitleFlagHead},
      {"biology", 1, 20, 0},                   // the word runs past the text
      {"biology", 0, 1, 0},                    // start not before the last character
      {"", 1, 6, 0},
  };
  for (const SuffixCase& c : cases) {
    const std::string text = c.text;
    const int length = c.length ? c.length : static_cast<int>(text.size()) - c.start + 1;
    EXPECT_EQ(ClassifyTitleWordSuffix(LowerCopy(text).substr(0, text.size()), c.start, length),
              c.flags)
        << c.text << " @" << c.start << " len " << length;
  }
}

struct MatchCase {
  const char* text;
  int pos;
  int code;
  int posAfter;
};

template <size_t N>
void ExpectMatches(int (*step)(std::string_view, int&), const MatchCase (&cases)[N]) {
  for (const MatchCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(step(c.text, pos), c.code) << c.text << " @" << c.pos;
    EXPECT_EQ(pos, c.posAfter) << c.text << " @" << c.pos;
  }
}

TEST(TitleWordSuffix, MatchBackward) {
  const MatchCase cases[] = {
      {"biology", 7, tsField, 2},
      {"biology", 99, tsField, 2},            // beyond the end: the last character
      {"ology", 5, tsField, 0},               // the ending starts the text
      {"xbiology", 8, tsField, 3},            // no test of what stands before the ending
      {"apology", 7, tsNoTitleWord, 0},       // the longest ending wins
      {"geological", 10, tsFieldAdjective, 2},
      {"geographer", 10, tsRoleNoun, 2},
      {"biologyx", 8, 0, 0},                  // miss on a letter: back over the whole run
      {"a biologyx", 10, 0, 2},
      {"biology ", 8, 0, 7},                  // miss on a blank: one back
      {"biology.", 10, 0, 9},                 // ... from the position given, not the clamped
      {"", 1, 0, 1},
      {"biology", 0, 0, 0},
  };
  ExpectMatches(MatchTitleSuffixBackward, cases);
}

TEST(ShortCommonWord, Match) {
  const MatchCase cases[] = {
      {"the sales", 1, 2, 4},
      {"to", 1, 1, 3},
      {"them", 1, 3, 5},       // "the" and "them" are both entries: the longer wins
      {"thee", 1, 0, 5},       // a miss skips the word
      {"with,", 1, 3, 5},
      {"theatre", 1, 0, 8},
      {"THE", 1, 0, 4},        // lower case only
      {"a", 1, 0, 2},          // no one-letter entry
      {"x your", 3, 3, 7},
      {"your", 5, 0, 5},
  };
  ExpectMatches(MatchShortCommonWord, cases);
}

// The case classes of the word automaton, read through ReadWordCase.
TEST(TitleWordCase, ReadAndBefore) {
  const MatchCase read[] = {
      {"C", 1, wsCapital, 2},
      {"CFO rest", 1, wsCapital, 4},
      {"Cfo", 1, wsCapitalised, 4},
      {"ABc", 1, wsCapitalised, 4},     // capitals then small letters
      {"ABcD", 1, wsMixed, 5},
      {"eBay", 1, wsMixed, 5},
      {"McKay,", 1, wsMixed, 6},
      {"ebay", 1, wsLower, 5},
      {"Q4", 1, wsDigits, 3},
      {"e4x", 1, wsDigits, 4},
      {"A-1 x", 1, wsDigits, 4},        // capitals, '-' and a digit
      {"A-B", 1, wsCapital, 2},         // '-' not before a digit ends the word
      {"a-1", 1, wsLower, 2},           // ... and so does any '-' after small letters
      {"Mc-1", 1, wsCapitalised, 3},
      {"Q4's", 1, wsDigits, 5},         // the apostrophe belongs to a word with digits
      {"ab's", 1, wsLower, 3},
      {"-x", 1, wsNone, 1},             // no letter or digit: nothing taken
      {"\xC9t\xE9", 1, wsNone, 1},      // bytes above 127 are no letters
      {"abc", 9, wsNone, 9},
  };
  ExpectMatches(ReadWordCase, read);
  const MatchCase before[] = {
      {"Sales Director", 14, wsCapitalised, 6},
      {"Director", 8, wsCapitalised, 0},   // the word begins the text
      {"x VP", 4, wsCapital, 2},
      {"(eBay", 5, wsMixed, 1},
      {"a Q4b", 5, wsLower, 4},            // only letters are walked over
  };
  ExpectMatches(WordCaseBefore, before);
}

TEST(TitleContext, ReadRight) {
  const MatchCase cases[] = {
      {"  Sales x", 1, tcNameLike, 9},
      {"eBay", 1, tcNameLike, 5},
      {"APAC Director", 1, tcAcronym, 6},
      {"/ APAC", 1, tcSlash, 3},
      {"x/", 2, tcSlash, 3},
      {"APACX", 1, tcOther, 0},    // five capitals are no acronym
      {"A x", 1, tcOther, 0},
      {"sales", 1, tcOther, 0},
      {"Q4", 1, tcOther, 0},
      {"(Sales", 1, tcOther, 0},
      {"   ", 1, tcOther, 0},
      {"abc", 5, tcOther, 0},
  };
  // On tcOther the caller stops, so the position is not checked.
  for (const MatchCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(ReadTitleContextRight(c.text, pos), c.code) << c.text << " @" << c.pos;
    if (c.code != tcOther) {
      EXPECT_EQ(pos, c.posAfter) << c.text << " @" << c.pos;
    }
  }
}

TEST(TitleContext, ReadLeft) {
  const MatchCase cases[] = {
      {"Head of ", 8, tcConnector, 4},
      {"Head OF", 7, tcConnector, 4},     // " of" in any case
      {"Headof", 6, tcNameLike, 0},       // "of" needs a space before it
      {"VP/", 3, tcSlash, 2},
      {"x, ", 3, tcConnector, 1},
      {"x -", 3, tcConnector, 1},
      {"Sales Director", 14, tcNameLike, 5},
      {"x SVP", 5, tcAcronym, 1},
      {"x EMEA ", 7, tcAcronym, 1},
      {"x VPABC", 7, tcOther, 0},         // five capitals
      {"x sales", 7, tcOther, 0},
      {"x Q4", 4, tcOther, 0},            // a digit is no letter
      {",", 1, tcOther, 0},               // nothing before the first character
  };
  for (const MatchCase& c : cases) {
    int pos = c.pos;
    const std::string lower = LowerCopy(c.text);
    EXPECT_EQ(ReadTitleContextLeft(c.text, lower, pos), c.code) << c.text << " @" << c.pos;
    if (c.code != tcOther) {
      EXPECT_EQ(pos, c.posAfter) << c.text << " @" << c.pos;
    }
  }
}

struct AcronymCase {
  const char* text;
  const char* word;  // its first occurrence is tested
  int flags;
};

TEST(TitleAcronym, InContext) {
  const AcronymCase cases[] = {
      {"Sales Director EMEA", "EMEA", TitleFlagQualifier},
      {"EMEA Sales", "EMEA", TitleFlagQualifier},
      {"Head of EMEA", "EMEA", TitleFlagQualifier},
      {"Head OF EMEA", "EMEA", TitleFlagQualifier},
      {"Sales - EMEA", "EMEA", TitleFlagQualifier},
      {"Sales-EMEA", "EMEA", TitleFlagQualifier},
      {"EMEA/APAC Director", "EMEA", TitleFlagQualifier},
      {"Director EMEA/APAC", "APAC", TitleFlagQualifier},
      {"Manager, QA", "QA", TitleFlagQualifier},
      {"Director, EMEA", "EMEA", TitleFlagQualifier},   // the first word is read whole
      {"Sales VP/CFO", "CFO", TitleFlagQualifier},
      {"Sales SVP/CFO", "CFO", TitleFlagQualifier},
      {"Sales, SVP/CFO", "CFO", TitleFlagQualifier},
      {"VP/CFO Finance", "VP", TitleFlagQualifier},
      {"x EMEA sales", "EMEA", 0},          // lower-case words on both sides
      {"x SVP, EMEA", "EMEA", 0},           // after a connector only a name-like word counts
      {"Sales/ EMEA", "EMEA", 0},           // a slash must follow an acronym
      {"Director (EMEA)", "EMEA", 0},       // a bracket ends both scans
      {"x THE Sales", "THE", 0},            // common words are no acronyms
      {"YOUR Sales", "YOUR", 0},
      {"Sales Director E", "E", 0},
      {"Sales Director EMEAX", "EMEAX", 0},
      {"Sales Director emea", "emea", 0},
      {"Sales Director Emea", "Emea", 0},
      {"Sales Director Q4", "Q4", 0},
      {"EMEA", "EMEA", 0},                  // no word on either side
  };
  for (const AcronymCase& c : cases) {
    const std::string text = c.text;
    const int start = static_cast<int>(text.find(c.word)) + 1;
    const int length = static_cast<int>(std::string_view(c.word).size());
    EXPECT_EQ(IsTitleAcronymInContext(text, LowerCopy(text), start, length), c.flags) << c.text;
  }
  // The word must lie inside the text.
  EXPECT_EQ(IsTitleAcronymInContext("x EMEA", LowerCopy("x EMEA"), 4, 4), 0);
}

}  // namespace
