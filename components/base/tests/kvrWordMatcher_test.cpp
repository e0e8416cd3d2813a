#include "components/base/text/kvrWordMatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "components/base/BothCaseWords.lex.h"
#include "components/base/ContractWords.lex.h"
#include "components/base/FoldedWords.lex.h"
#include "components/base/PropertyLowerWords.lex.h"
#include "components/base/PropertyWords.lex.h"
#include "components/base/text/kvrScannerWordChars.h"
#include "platform/codepage.h"

namespace {

bool NeverWordChar(unsigned char) { return false; }

struct PosCase {
  const char* text;
  int pos;
  int code;     // expected result
  int posOut;   // expected position afterwards
};

std::string Describe(const PosCase& c) {
  return "text \"" + std::string(c.text) + "\" pos " + std::to_string(c.pos);
}

void CheckForward(const TWordTrie& trie, const PosCase& c, TCharTest isWordChar,
                  unsigned rules = wmPlain) {
  int pos = c.pos;
  EXPECT_EQ(WordMatchForward(trie, c.text, pos, isWordChar, rules), c.code) << Describe(c);
  EXPECT_EQ(pos, c.posOut) << Describe(c);
}

void CheckBackward(const TWordTrie& trie, const PosCase& c, TCharTest isWordChar,
                   unsigned rules = wmPlain) {
  int pos = c.pos;
  EXPECT_EQ(WordMatchBackward(trie, c.text, pos, isWordChar, rules), c.code) << Describe(c);
  EXPECT_EQ(pos, c.posOut) << Describe(c);
}

TEST(WordMatcher, ForwardContract) {
  const PosCase cases[] = {
      {"", 1, 0, 1},               // empty text: nothing moves
      {"st", 3, 0, 3},             // one beyond the end
      {"st", 9, 0, 9},
      {"st", 0, 0, 0},             // before the text: read nothing, move nothing
      {"st", -4, 0, -4},
      {"st", 1, 1, 3},             // a word entry at the very end is accepted
      {"st.", 1, 1, 3},            // a full stop is a boundary
      {"sta", 1, 0, 4},            // runs into a letter: miss past the whole run
      {"st5 x", 1, 0, 4},          // ... or a digit
      {"ast", 2, 1, 4},            // the byte before the position is never looked at
      {"st\xE9", 1, 1, 3},         // a byte above 127 is no word character
      {"\xE9st", 1, 0, 2},         // and a miss there moves by one
      {" st", 1, 0, 2},            // miss at a space: one on
      {",x", 1, 0, 2},
      {"apt.5", 1, 4, 4},          // "apt." runs into a digit, the shorter "apt" stands
      {"apt. 5", 1, 5, 5},
      {"'sa", 1, 6, 3},            // an entry that starts with punctuation ignores what follows
      {"x", 1, 7, 2},              // one-byte entry on the last byte
      {"ax", 2, 7, 3},
      {"address", 1, 3, 8},        // the longest accepted entry wins
      {"addressx", 1, 0, 9},       // both run into a letter: miss past the run
      {"addr.", 1, 2, 5},
      {"addre", 1, 0, 6},          // the walk ends inside "address"; "addr" runs into 'e'
      {"co. lt", 1, 17, 3},        // part of the longer entry only: the shorter one
      {"co. ltd", 1, 18, 8},
      {"a, inc.x", 2, 13, 8},
      {"\x07", 1, 15, 2},          // an escaped control byte
      {"caf\xE9", 1, 16, 5},       // converted from UTF-8 to Windows-1252
      {"cafe", 1, 0, 5},
      {"#tag", 1, 0x120, 5},       // escaped '#', codes or-ed together
      {"tab\tin", 1, 22, 7},
      {"back\\slash", 1, 23, 11},
      {"Exact", 1, 24, 6},         // exact mode keeps case
      {"exact", 1, 0, 6},
      {"EXACT", 1, 0, 6},
  };
  for (const PosCase& c : cases) CheckForward(ContractWords, c, IsLetterOrDigit);
}

TEST(WordMatcher, BackwardContract) {
  const PosCase cases[] = {
      {"", 1, 0, 1},               // empty text
      {"", 0, 0, 0},
      {"st", 0, 0, 0},             // below 1: nothing moves
      {"st", -3, 0, -3},
      {"st", 2, 1, 0},             // an entry that starts the text, position 0
      {"st", 3, 1, 0},             // beyond the end: taken as the length
      {"west st", 7, 1, 5},
      {"west st", 99, 1, 5},
      {"best", 4, 0, 0},           // "st" after a letter: miss, the whole word is skipped
      {"a best", 6, 0, 2},
      {"1st", 3, 11, 0},           // the longest accepted entry wins
      {"a 1st", 5, 11, 2},
      {"x1st", 4, 0, 0},           // both run into a word character on the left
      {"\xE9st", 3, 1, 1},         // a byte above 127 bounds the entry
      {"st,", 3, 0, 2},            // miss at a comma: one back
      {"a.", 5, 0, 1},             // miss at a non-word byte beyond the end: from the length
      {"xcontact:", 9, 12, 1},     // ends in a colon: nothing before it is tested
      {"x's", 3, 0, 2},            // ends in a letter and runs into one
      {"x. ave", 6, 19, 3},        // part of the longer entry only: the shorter one
      {"n. ave", 6, 20, 0},
      {"apt.", 4, 5, 0},
      {"caf\xE9", 4, 16, 0},
  };
  for (const PosCase& c : cases) CheckBackward(ContractWordsBackward, c, IsLetterOrDigit);
}

// Some lists step from the position the caller gave when a miss lands on a non-word byte.
TEST(WordMatcher, BackwardMissFromGivenPosition) {
  const PosCase cases[] = {
      {"st,", 3, 0, 2},
      {"st,", 4, 0, 3},            // one beyond: the next call starts on the comma
      {"st,", 6, 0, 5},            // still beyond; the next call clamps again
      {"a.", 5, 0, 4},
      {"best", 9, 0, 0},           // at a word character the run is skipped as always
      {"st", 5, 1, 0},             // hits are not affected
  };
  for (const PosCase& c : cases)
    CheckBackward(ContractWordsBackward, c, IsLetterOrDigit, wmMissFromGivenPos);
}

TEST(WordMatcher, ScannerWordCharactersAsBoundary) {
  // For the organisation-word matchers '&' is a word character: "& co" is bound on its far
  // side, and a miss skips '&' with the letters and digits around it.
  const PosCase forward[] = {
      {"& co", 1, 14, 5},
      {"& co.", 1, 14, 5},
      {"& cox", 1, 0, 2},
      {"AT&T x", 1, 0, 5},
      {"st&", 1, 0, 4},
  };
  for (const PosCase& c : forward) CheckForward(ContractWords, c, IsScannerWordChar);
  const PosCase backward[] = {
      {"&st", 3, 0, 0},
      {"a &st", 5, 0, 2},
      {"x & co", 6, 14, 2},
  };
  for (const PosCase& c : backward) CheckBackward(ContractWordsBackward, c, IsScannerWordChar);

  // The same texts with the letter-or-digit class.
  const PosCase plainForward[] = {
      {"& cox", 1, 14, 5},         // starts with '&': accepted whatever follows
      {"AT&T x", 1, 0, 3},
      {"st&", 1, 1, 3},
  };
  for (const PosCase& c : plainForward) CheckForward(ContractWords, c, IsLetterOrDigit);
  const PosCase plainBackward[] = {
      {"&st", 3, 1, 1},
  };
  for (const PosCase& c : plainBackward) CheckBackward(ContractWordsBackward, c, IsLetterOrDigit);
}

TEST(WordMatcher, AnyClassifierServesAsBoundary) {
  // A classifier that calls nothing a word character accepts every entry whatever follows,
  // and a miss moves by one byte.
  const PosCase forward[] = {
      {"sta", 1, 1, 3},
      {"addressx", 1, 3, 8},
      {"zz", 1, 0, 2},
  };
  for (const PosCase& c : forward) CheckForward(ContractWords, c, NeverWordChar);
  const PosCase backward[] = {
      {"best", 4, 1, 2},
      {"zz", 2, 0, 1},
  };
  for (const PosCase& c : backward) CheckBackward(ContractWordsBackward, c, NeverWordChar);
}

TEST(WordMatcher, WithoutBoundaryRule) {
  // Word endings: accepted as soon as complete; the miss step is the usual one.
  const PosCase backward[] = {
      {"best", 4, 1, 2},
      {"x1st", 4, 11, 1},
      {"bests", 5, 0, 0},
      {"a,", 2, 0, 1},
  };
  for (const PosCase& c : backward)
    CheckBackward(ContractWordsBackward, c, IsLetterOrDigit, wmNoBoundaryRule);
  const PosCase forward[] = {
      {"sta", 1, 1, 3},
      {"zz y", 1, 0, 3},
  };
  for (const PosCase& c : forward) CheckForward(ContractWords, c, IsLetterOrDigit, wmNoBoundaryRule);
}

TEST(WordMatcher, CallerLoopsMakeProgress) {
  // Scanning a text by calling a matcher until the position leaves the text finds every
  // hit once and ends, forward and backward.
  const std::string text = "go west st, 1st & co apt.5 address";
  std::vector<int> codes;
  for (int pos = 1; pos <= static_cast<int>(text.size());) {
    const int before = pos;
    if (const int code = WordMatchForward(ContractWords, text, pos, IsLetterOrDigit)) codes.push_back(code);
    ASSERT_GT(pos, before);
  }
  EXPECT_EQ(codes, (std::vector<int>{1, 11, 14, 4, 3}));
  codes.clear();
  for (int pos = static_cast<int>(text.size()) + 1; pos >= 1;) {
    const int before = pos;
    if (const int code = WordMatchBackward(ContractWordsBackward, text, pos, IsLetterOrDigit))
      codes.push_back(code);
    ASSERT_LT(pos, std::min(before, static_cast<int>(text.size()) + 1));
  }
  EXPECT_EQ(codes, (std::vector<int>{3, 5, 14, 11, 1}));
}

TEST(WordMatcher, LengthForm) {
  struct LengthCase {
    const char* text;
    int pos;
    int length;
  } cases[] = {
      {"addressx", 1, 7},  // no boundary test
      {"addre", 1, 4},
      {"xaddr", 2, 4},
      {"sta", 1, 2},
      {"zz", 1, 0},
      {"st", 3, 0},
      {"st", 0, 0},
      {"", 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WordMatchLength(ContractWords, c.text, c.pos), c.length) << c.text << " " << c.pos;
  EXPECT_EQ(WordMatchLength(ContractWords, "address"), 7);
}

TEST(WordMatcher, WholeTextForm) {
  struct WholeCase {
    const char* text;
    int code;
  } cases[] = {
      {"address", 3}, {"addr", 2}, {"addre", 0}, {"", 0}, {"address ", 0},
      {" address", 0}, {"st.", 0}, {"apt.", 5}, {"Exact", 24}, {"exact", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(WordMatchWhole(ContractWords, c.text), c.code) << c.text;
}

TEST(WordMatcher, BothCasesMode) {
  // Entries listed in mixed case match any case of their letters; other bytes only themselves.
  const PosCase forward[] = {
      {"saint x", 1, 1, 6},
      {"SAINT", 1, 1, 6},
      {"sAiNt", 1, 1, 6},
      {"ft. worth", 1, 2, 4},
      {"La jOLLA", 1, 4, 9},
      {"la jollas", 1, 3, 3},      // "la jolla" runs on; "la" stands before the space
      {"CONTACT:", 1, 5, 9},
      {"contact;", 1, 0, 8},
      {"s\xC1int", 1, 0, 2},       // no folding above 127 (0xC1 is no letter)
  };
  for (const PosCase& c : forward) CheckForward(BothCaseWords, c, IsLetterOrDigit);
  const PosCase backward[] = {
      {"in la JOLLA", 11, 4, 3},
      {"x Ft.", 5, 2, 2},
  };
  for (const PosCase& c : backward) CheckBackward(BothCaseWordsBackward, c, IsLetterOrDigit);
  EXPECT_EQ(WordMatchWhole(BothCaseWords, "SAINT"), 1);
  EXPECT_EQ(WordMatchLength(BothCaseWords, "LA JOLLA CA"), 8);
}

TEST(WordMatcher, FoldMode) {
  const std::string original = "The";
  EXPECT_EQ(WordMatchWhole(FoldedWords, original), 1);
  EXPECT_EQ(original, "The");  // the caller's text is never changed
  EXPECT_EQ(WordMatchWhole(FoldedWords, "THE"), 1);
  EXPECT_EQ(WordMatchWhole(FoldedWords, "FACILITY"), 2);
  EXPECT_EQ(WordMatchWhole(FoldedWords, "O'Neil"), 3);
  EXPECT_EQ(WordMatchWhole(FoldedWords, "Th"), 0);
  EXPECT_EQ(WordMatchWhole(FoldedWords, "Then"), 0);
  EXPECT_EQ(WordMatchWhole(FoldedWords, ""), 0);
}

TEST(WordMatcher, GeneratedTablesDescribeTheirList) {
  EXPECT_EQ(ContractWords.EntryCount, 21u);
  EXPECT_EQ(ContractWordsBackward.EntryCount, 21u);
  EXPECT_FALSE(ContractWords.Reversed);
  EXPECT_TRUE(ContractWordsBackward.Reversed);
  EXPECT_EQ(ContractWords.CaseMode, wcExact);
  EXPECT_EQ(BothCaseWords.CaseMode, wcBothCases);
  EXPECT_EQ(FoldedWords.CaseMode, wcFoldCopy);
  EXPECT_EQ(PropertyWords.EntryCount, 3000u);
  EXPECT_EQ(WordTrieLongestEntry(ContractWords), 10);  // back\slash
  EXPECT_EQ(WordTrieLongestEntry(ContractWordsBackward), 10);
}

// ---- property test: the tables against a plain search over the same data file ----------

struct NaiveEntry {
  std::string text;  // Windows-1252
  int code;
};

std::vector<NaiveEntry> ReadList(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::vector<NaiveEntry> list;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    EXPECT_NE(tab, std::string::npos);
    EXPECT_EQ(line.find('\\'), std::string::npos);  // the synthetic lists need no escapes
    list.push_back({codepage::Utf8ToCp1252(line.substr(0, tab)), std::stoi(line.substr(tab + 1))});
  }
  return list;
}

unsigned char Fold(unsigned char c, bool fold) { return fold && c >= 'A' && c <= 'Z' ? c + 32 : c; }

bool SameAt(const std::string& text, size_t start, const std::string& entry, bool fold) {
  if (start + entry.size() > text.size()) return false;
  for (size_t i = 0; i < entry.size(); ++i)
    if (Fold(static_cast<unsigned char>(text[start + i]), fold) != static_cast<unsigned char>(entry[i]))
      return false;
  return true;
}

// Straight from the contract, one entry at a time.
int NaiveForward(const std::vector<NaiveEntry>& list, bool fold, const std::string& text, int& pos,
                 TCharTest w, unsigned rules) {
  const int len = static_cast<int>(text.size());
  if (pos < 1 || pos > len) return 0;
  auto at = [&](int i) { return static_cast<unsigned char>(text[i - 1]); };
  const bool c0 = w(at(pos));
  int best = 0, code = 0;
  for (const NaiveEntry& e : list) {
    const int n = static_cast<int>(e.text.size());
    if (n <= best || !SameAt(text, pos - 1, e.text, fold)) continue;
    const int k = pos + n - 1;
    if ((rules & wmNoBoundaryRule) || !c0 || k == len || !w(at(k + 1))) best = n, code = e.code;
  }
  if (code) {
    pos += best;
    return code;
  }
  if (c0) {
    int i = pos + 1;
    while (i <= len && w(at(i))) ++i;
    pos = i;
  } else {
    ++pos;
  }
  return 0;
}

int NaiveBackward(const std::vector<NaiveEntry>& list, bool fold, const std::string& text, int& pos,
                  TCharTest w, unsigned rules) {
  const int len = static_cast<int>(text.size());
  const int p = std::min(pos, len);
  if (p < 1) return 0;
  auto at = [&](int i) { return static_cast<unsigned char>(text[i - 1]); };
  const bool c0 = w(at(p));
  int best = 0, code = 0;
  for (const NaiveEntry& e : list) {
    const int n = static_cast<int>(e.text.size());
    if (n <= best || n > p || !SameAt(text, p - n, e.text, fold)) continue;
    const int j = p - n + 1;
    if ((rules & wmNoBoundaryRule) || !c0 || j == 1 || !w(at(j - 1))) best = n, code = e.code;
  }
  if (code) {
    pos = p - best;
    return code;
  }
  if (c0) {
    int i = p - 1;
    while (i >= 1 && w(at(i))) --i;
    pos = i;
  } else {
    pos = (rules & wmMissFromGivenPos) ? pos - 1 : p - 1;
  }
  return 0;
}

int NaiveWhole(const std::vector<NaiveEntry>& list, bool fold, const std::string& text) {
  for (const NaiveEntry& e : list)
    if (e.text.size() == text.size() && SameAt(text, 0, e.text, fold)) return e.code;
  return 0;
}

int NaiveLength(const std::vector<NaiveEntry>& list, bool fold, const std::string& text, int pos) {
  if (pos < 1 || pos > static_cast<int>(text.size())) return 0;
  int best = 0;
  for (const NaiveEntry& e : list)
    if (static_cast<int>(e.text.size()) > best && SameAt(text, pos - 1, e.text, fold))
      best = static_cast<int>(e.text.size());
  return best;
}

void CompareOnRandomText(const std::vector<NaiveEntry>& list, const TWordTrie& forward,
                         const TWordTrie& backward, const std::string& alphabet, unsigned seed) {
  const bool fold = forward.CaseMode != wcExact;
  std::mt19937 rng(seed);
  const TCharTest classifiers[] = {IsLetterOrDigit, IsScannerWordChar};
  for (int round = 0; round < 300; ++round) {
    std::string text(rng() % 24, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    // Now and then a whole entry, so that long matches are common.
    if (!list.empty() && rng() % 2) text.insert(rng() % (text.size() + 1), list[rng() % list.size()].text);
    const int len = static_cast<int>(text.size());
    for (TCharTest w : classifiers) {
      for (unsigned rules = 0; rules < 4; ++rules) {
        for (int start = -1; start <= len + 2; ++start) {
          const std::string where = "\"" + text + "\" at " + std::to_string(start) + " rules " +
                                    std::to_string(rules);
          int a = start, b = start;
          ASSERT_EQ(WordMatchForward(forward, text, a, w, rules), NaiveForward(list, fold, text, b, w, rules))
              << "forward " << where;
          ASSERT_EQ(a, b) << "forward " << where;
          a = start, b = start;
          ASSERT_EQ(WordMatchBackward(backward, text, a, w, rules),
                    NaiveBackward(list, fold, text, b, w, rules))
              << "backward " << where;
          ASSERT_EQ(a, b) << "backward " << where;
        }
      }
    }
    for (int start = -1; start <= len + 2; ++start)
      ASSERT_EQ(WordMatchLength(forward, text, start), NaiveLength(list, fold, text, start))
          << "length \"" << text << "\" at " << start;
    ASSERT_EQ(WordMatchWhole(forward, text), NaiveWhole(list, fold, text)) << "whole \"" << text << "\"";
  }
  for (const NaiveEntry& e : list) ASSERT_EQ(WordMatchWhole(forward, e.text), e.code) << e.text;
  size_t longest = 0;
  for (const NaiveEntry& e : list) longest = std::max(longest, e.text.size());
  EXPECT_EQ(WordTrieLongestEntry(forward), static_cast<int>(longest));
  EXPECT_EQ(WordTrieLongestEntry(backward), static_cast<int>(longest));
}

TEST(WordMatcherProperty, ExactListAgreesWithPlainSearch) {
  const std::vector<NaiveEntry> list = ReadList(PROPERTY_WORDS_FILE);
  ASSERT_EQ(list.size(), PropertyWords.EntryCount);
  CompareOnRandomText(list, PropertyWords, PropertyWordsBackward, "abAB1 .&-\xE9z,", 1);
}

TEST(WordMatcherProperty, BothCasesListAgreesWithPlainSearch) {
  const std::vector<NaiveEntry> list = ReadList(PROPERTY_LOWER_WORDS_FILE);
  ASSERT_EQ(list.size(), PropertyLowerWords.EntryCount);
  CompareOnRandomText(list, PropertyLowerWords, PropertyLowerWordsBackward, "abcABC1 .-\xE9&", 2);
}

}  // namespace
