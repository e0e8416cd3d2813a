/*
 * Checks IsCommonWord100 and IsCommonWord1000, two whole-word lookups into generated word tries
 * that fold ASCII case only. The first tests fix what a match is: nothing is trimmed, and no
 * prefix, stem or plural counts. The shape tests read every entry back through WordTrieEntries and
 * pin the entry counts, length and first-letter distributions, and that the thousand list holds
 * only base forms. The last test ties the two lists together.
 */
#include "components/lexicons/zanCommonWords.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "components/lexicons/CommonWords100.lex.h"
#include "components/lexicons/CommonWords1000.lex.h"
#include "components/lexicons/tests/wordTrieEntries.h"

namespace {

// A string_view lets cases carry a null view and an embedded NUL byte as well as ordinary words.
struct CommonWordCase {
  std::string_view word;
  bool in100;
  bool in1000;
};

TEST(CommonWords, WholeWordCaseBlindMatch) {
  // One-letter words such as "a" and "I" are only in the hundred list, since the thousand list has
  // no entry shorter than 2. The four-byte "the\0" case fails, so the lookup goes by the view's
  // length and not by a terminator. Bytes above 127 are not folded, so accented forms miss in
  // either case.
  const CommonWordCase cases[] = {
      {std::string_view(), false, false},  // a null string
      {"", false, false},
      {"the", true, true},
      {"The", true, true},
      {"THE", true, true},
      {"tHe", true, true},
      {"a", true, false},
      {"I", true, false},
      {"phone", true, false},
      {"Fax", true, false},
      {"RESUME", true, false},
      {"web", true, true},
      {"Mark", false, true},
      {"children", false, true},
      {"child", false, true},
      {"word", true, true},
      {"words", false, false},  // no plural or stem match
      {"not", false, false},
      {"its", false, false},
      {"email", false, false},
      {"e-mail", false, false},
      {"the.", false, false},  // nothing is trimmed
      {" the", false, false},
      {"the ", false, false},
      {"th", false, false},     // a prefix of an entry
      {"there", true, true},
      {"therefore", false, false},
      {"r\xE9sum\xE9", false, false},  // accented letters are bytes of their own
      {"r\xC9SUM\xC9", false, false},
      {"\xE9", false, false},
      {std::string_view("the\0", 4), false, false},
  };
  for (const CommonWordCase& c : cases) {
    EXPECT_EQ(IsCommonWord100(c.word), c.in100) << '"' << c.word << '"';
    EXPECT_EQ(IsCommonWord1000(c.word), c.in1000) << '"' << c.word << '"';
  }
}

// These words are checked one by one, because the shape tests only pin counts and cannot show
// which words are present.
TEST(CommonWords, WordsTheListsAreKnownToHoldOrNot) {
  // Frequent words that the hundred-word list leaves out.
  for (const char* w : {"can", "said", "she", "will", "way", "so", "long", "see", "him", "more",
                        "day", "go", "most", "people", "know", "water", "than", "call", "first",
                        "who", "may"})
    EXPECT_FALSE(IsCommonWord100(w)) << w;
  // Irregular forms such as "children", "went" and "teeth" are entries of their own; only regular
  // endings are kept out by the base-form check further down.
  const char* everyday[] = {
      "the", "of", "and", "which", "would", "one", "two", "three", "four", "five", "six",
      "seven", "eight", "nine", "ten", "twenty", "hundred", "thousand", "million", "animal",
      "believe", "bright", "capital", "decimal", "dictionary", "weather", "clothe", "crease",
      "stead", "lite", "don", "children", "men", "women", "feet", "teeth", "went", "gone",
      "wrote", "written", "bought", "caught", "thought", "mark", "rose", "joy", "hope", "may",
      "will", "young", "rich", "long", "west", "white", "green"};
  for (const char* w : everyday) EXPECT_TRUE(IsCommonWord1000(w)) << w;
  for (const char* w : {"bill", "grant", "king", "not", "into", "its", "a", "i", "words"})
    EXPECT_FALSE(IsCommonWord1000(w)) << w;
}

// Builds a histogram from entry length to entry count. std::map keeps its keys sorted, so two
// histograms compare equal whatever order the trie lists its entries in.
std::map<size_t, int> CountByLength(const std::vector<std::string>& entries) {
  std::map<size_t, int> out;
  for (const std::string& e : entries) ++out[e.size()];
  return out;
}

TEST(CommonWords, HundredWordListShape) {
  const std::vector<std::string> entries = WordTrieEntries(CommonWords100);
  // The hundred list holds 83 entries. The lengths sum to 2+19+22+26+12+2 = 83, and none is longer
  // than 6.
  ASSERT_EQ(entries.size(), 83u);
  const std::map<size_t, int> lengths = {{1, 2}, {2, 19}, {3, 22}, {4, 26}, {5, 12}, {6, 2}};
  EXPECT_EQ(CountByLength(entries), lengths);
  // Entries are stored in lower case only, so every case folding seen above must happen inside the
  // lookup.
  for (const std::string& e : entries)
    EXPECT_EQ(e.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << e;
}

TEST(CommonWords, ThousandWordListShape) {
  const std::vector<std::string> entries = WordTrieEntries(CommonWords1000);
  // 997 entries: 25+127+327+235+148+78+40+10+6+1 = 997, from length 2 up to 11.
  ASSERT_EQ(entries.size(), 997u);
  const std::map<size_t, int> lengths = {{2, 25}, {3, 127}, {4, 327}, {5, 235}, {6, 148},
                                         {7, 78}, {8, 40},  {9, 10},  {10, 6},  {11, 1}};
  EXPECT_EQ(CountByLength(entries), lengths);
  std::map<char, int> firsts;
  for (const std::string& e : entries) {
    EXPECT_EQ(e.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << e;
    ++firsts[e[0]];
  }
  const std::map<char, int> expected = {
      {'s', 150}, {'c', 86}, {'t', 69}, {'p', 62}, {'b', 59}, {'w', 59}, {'f', 58}, {'m', 57},
      {'d', 48},  {'l', 44}, {'r', 42}, {'h', 41}, {'e', 38}, {'a', 37}, {'g', 30}, {'o', 29},
      {'n', 27},  {'i', 18}, {'v', 10}, {'y', 8},  {'k', 7},  {'u', 7},  {'q', 6},  {'j', 5}};
  // The first-letter counts also sum to 997, and no entry begins with x or z.
  EXPECT_EQ(firsts, expected);
  // Base forms only: no entry is another entry with a regular ending added.
  const std::set<std::string> all(entries.begin(), entries.end());
  // For example "word" together with "words", or "call" together with "called", would fail here.
  for (const std::string& e : entries)
    for (const char* ending : {"s", "es", "ed", "ing"})
      EXPECT_EQ(all.count(e + ending), 0u) << e << " and " << e + ending;
}

TEST(CommonWords, HundredWordEntriesAreEverydayWordsButContactLabels) {
  for (const std::string& e : WordTrieEntries(CommonWords100)) {
    const bool label = e == "phone" || e == "fax" || e == "resume";
    // Every hundred-list entry of two or more letters is also in the thousand list, except
    // "phone", "fax" and "resume". One-letter entries such as "a" and "i" never are.
    EXPECT_EQ(IsCommonWord1000(e), e.size() >= 2 && !label) << e;
  }
}

}  // namespace
