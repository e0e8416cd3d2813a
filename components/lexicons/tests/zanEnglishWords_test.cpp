/*
 * Checks IsCommonEnglishWord, a whole-word lookup in the EnglishWords lexicon that folds only
 * ASCII letter case, against hand-picked words and against every entry that WordTrieEntries
 * enumerates from the lexicon trie. Pinned statistics of the list then fail as soon as entries are
 * added, removed or reshaped: total count, length spread, first letters, the allowed non-letter
 * characters, common endings and overlap with the IsCommonWord100 and IsCommonWord1000 lists. Each
 * test builds its own entry list, so the tests can run in any order.
 */
#include "components/lexicons/zanEnglishWords.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "components/lexicons/EnglishWords.lex.h"
#include "components/lexicons/tests/wordTrieEntries.h"
#include "components/lexicons/zanCommonWords.h"

namespace {

// One lookup: the word passed as a view, with its length, and whether it must be found.
struct EnglishWordCase {
  std::string_view word;
  bool hit;
};

// Null and empty views, mixed case, untrimmed blanks, non-entries that fall between entries, high
// bytes and an embedded NUL all miss; only an exact, full-length match hits.
TEST(EnglishWords, WholeWordCaseBlindMatch) {
  const EnglishWordCase cases[] = {
      {std::string_view(), false},  // a null string
      {"", false},
      {"annual", true},
      {"ANNUAL", true},
      {"Annual", true},
      {"aNnUaL", true},
      {" annual", false},  // blanks are not trimmed
      {"annual ", false},
      {"annual.", false},
      {"announce", true},
      {"announcement", true},
      {"announcem", false},  // between two entries
      {"announceme", false},
      {"announcemen", false},
      {"announc", false},
      {"custom", true},
      {"customers", true},
      {"customer", false},  // framed by a shorter and a longer entry
      {"cafe", true},
      {"caf\xE9", false},  // a byte above 127 matches nothing
      {"CAF\xC9", false},
      {"reply-to", true},
      {"Reply-To", true},
      {"reply", false},
      {"reply to", false},
      {"can't", true},
      {"CAN'T", true},
      {"can", false},
      {"cant", false},
      {"can`t", false},
      {"responsibilities", true},  // 16 letters, the longest length
      {"RESPONSIBILITIES", true},
      {"responsibilitiess", false},
      {"1and", false},  // first characters no entry begins with
      {" and", false},
      {"-and", false},
      {"\xE9t\xE9", false},
      {"the", false},
      {"of", false},
      {"in", false},
      {"and", true},
      {"for", true},
      {"That", true},
      {"mark", false},
      {"bill", false},
      {"grant", false},
      {std::string_view("and\0", 4), false},
  };
  // The word is printed inside quotes so that leading or trailing blanks show in a failure
  // message.
  for (const EnglishWordCase& c : cases)
    EXPECT_EQ(IsCommonEnglishWord(c.word), c.hit) << '"' << c.word << '"';
}

// No entry is shorter than two characters, so each of the 256 one-byte words, NUL included, must
// miss.
TEST(EnglishWords, NoSingleCharacterAndNothingPastSixteen) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_FALSE(IsCommonEnglishWord(std::string_view(&c, 1))) << b;
  }
  // ASSERT_LE ends the test if an entry longer than 16 appears; each entry is then padded with 's'
  // to 17 characters, for example "and" plus fourteen 's', and must miss because nothing that long
  // is listed.
  for (const std::string& e : WordTrieEntries(EnglishWords)) {
    ASSERT_LE(e.size(), 16u) << e;
    std::string longer = e;
    longer.resize(17, 's');
    EXPECT_FALSE(IsCommonEnglishWord(longer)) << longer;
  }
  // Inputs far past the longest entry must miss as well, including a 100000-character run.
  EXPECT_FALSE(IsCommonEnglishWord(std::string(17, 'a')));
  EXPECT_FALSE(IsCommonEnglishWord(std::string(100000, 'e')));
}

// Every entry matches in upper case and in lower case; nothing but letters is folded.
TEST(EnglishWords, EveryEntryMatchesInEitherCase) {
  // Uppercasing subtracts 'a' and adds 'A' for a to z only, so apostrophes, blanks, hyphens and
  // question marks keep their bytes.
  for (const std::string& e : WordTrieEntries(EnglishWords)) {
    std::string upper = e;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    EXPECT_TRUE(IsCommonEnglishWord(e)) << e;
    EXPECT_TRUE(IsCommonEnglishWord(upper)) << upper;
  }
}

// Membership of single words is fixed both ways: inflected forms such as "helps" are entries while
// their stems such as "help" are not, so the lookup does no stemming.
TEST(EnglishWords, WordsTheListIsKnownToHoldOrNot) {
  const char* present[] = {
      // frequent words that are entries
      "and", "for", "that", "this", "but", "all", "if", "not", "any", "they", "their", "these",
      "would", "could", "about", "other", "time",
      // web pages and office documents
      "payroll", "procurement", "receivable", "warehouse", "bandwidth", "browsers", "cache",
      "parser", "protocols", "router", "cardiovascular", "hypothesis", "oncology", "radiology",
      "plaintiff", "jurisdictions", "referendum", "verdict",
      // word forms without their stems
      "helps", "helped", "helping", "helpful", "books", "booked", "hearts",
      // American and British spellings
      "customize", "realized", "utilized", "color", "center", "vapor", "centre", "cancelled",
      "canceled", "humour", "humor", "realised", "cheque", "labour", "whilst",
      // forms of name words that are no names
      "bishops", "birds", "angels",
      // other languages, abbreviations, letter pairs and the rest
      "ciao", "madre", "monde", "palabras", "vitesse", "cpa", "inc", "isdn", "pst", "whois",
      "celeb", "tv", "ip", "xo", "i've", "int'l", "children's"};
  for (const char* w : present) EXPECT_TRUE(IsCommonEnglishWord(w)) << w;
  const char* absent[] = {
      // very frequent words
      "the", "of", "to", "in", "is", "it", "on", "at", "as", "an", "be", "by", "he", "we",
      "you", "are", "was", "have", "from", "here", "home", "like", "many", "new", "no", "can",
      "very", "what", "which", "world",
      // common given names and surnames, ordinary words or not
      "mark", "bill", "grant", "hope", "king", "young", "long", "west", "john", "mary",
      "james", "smith", "johnson", "williams", "brown", "jones", "garcia", "miller", "davis",
      "linda", "robert", "michael", "patricia", "jennifer",
      // stems of entries
      "help", "book", "heart",
      // month names
      "january", "february", "march", "april", "may", "june", "july", "august", "september",
      "october", "november", "december"};
  for (const char* w : absent) EXPECT_FALSE(IsCommonEnglishWord(w)) << w;
  // Weekday names are counted rather than named: exactly one of the seven is an entry.
  int days = 0;
  for (const char* w : {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"})
    days += IsCommonEnglishWord(w) ? 1 : 0;
  EXPECT_EQ(days, 1);
}

TEST(EnglishWords, ListShape) {
  const std::vector<std::string> entries = WordTrieEntries(EnglishWords);
  // 9204 equals the sum of the expected length counts below, and also 9177 letter-only entries
  // plus 11, 6, 1 and 9 entries of the four other kinds.
  ASSERT_EQ(entries.size(), 9204u);
  std::map<size_t, int> lengths;
  std::map<char, int> firsts;
  size_t characters = 0;
  int lettersOnly = 0, apostrophe = 0, space = 0, hyphen = 0, question = 0, twoQuestions = 0;
  for (const std::string& e : entries) {
    ++lengths[e.size()];
    ++firsts[e[0]];
    characters += e.size();
    // npos means the entry is all lower-case letters; otherwise other is the index of its first
    // other character.
    const size_t other = e.find_first_not_of("abcdefghijklmnopqrstuvwxyz");
    if (other == std::string::npos) {
      ++lettersOnly;
      continue;
    }
    // At most one kind of further character in an entry.
    EXPECT_EQ(e.find_first_not_of(std::string("abcdefghijklmnopqrstuvwxyz") + e[other]),
              std::string::npos) << e;
    switch (e[other]) {
      case '\'': ++apostrophe; break;
      case ' ':
        ++space;
        // A blank must be neither first nor last and must occur once, so such an entry is exactly
        // two words.
        EXPECT_TRUE(other > 0 && other + 1 < e.size() && e.find(' ', other + 1) == std::string::npos) << e;
        break;
      case '-': ++hyphen; break;
      case '?':
        ++question;
        // Every entry containing a question mark starts with "a?"; a further question mark from
        // index 2 on is counted separately.
        EXPECT_EQ(e.compare(0, 2, "a?"), 0) << e;
        if (e.find('?', 2) != std::string::npos) ++twoQuestions;
        break;
      default: ADD_FAILURE() << "unexpected character in \"" << e << '"';
    }
  }
  const std::map<size_t, int> expectedLengths = {
      {2, 45},    {3, 253},   {4, 571},   {5, 1003}, {6, 1392}, {7, 1539}, {8, 1483}, {9, 1131},
      {10, 783},  {11, 498},  {12, 289},  {13, 148}, {14, 44},  {15, 22},  {16, 3}};
  EXPECT_EQ(lengths, expectedLengths);
  const std::map<char, int> expectedFirsts = {
      {'s', 995}, {'c', 989}, {'p', 788}, {'a', 732}, {'r', 568}, {'d', 548}, {'t', 516},
      {'e', 475}, {'m', 446}, {'i', 409}, {'f', 407}, {'b', 398}, {'l', 279}, {'h', 256},
      {'g', 244}, {'o', 225}, {'w', 198}, {'v', 186}, {'n', 175}, {'u', 152}, {'j', 65},
      {'k', 57},  {'q', 51},  {'y', 31},  {'z', 9},   {'x', 3},   {'\'', 2}};
  EXPECT_EQ(firsts, expectedFirsts);
  // Mean entry length: total characters divided by 9204 must lie within 0.05 of 7.5.
  EXPECT_NEAR(static_cast<double>(characters) / entries.size(), 7.5, 0.05);
  EXPECT_EQ(lettersOnly, 9177);
  EXPECT_EQ(apostrophe, 11);
  EXPECT_EQ(space, 6);
  EXPECT_EQ(hyphen, 1);
  EXPECT_EQ(question, 9);
  EXPECT_EQ(twoQuestions, 1);
}

// Word forms rather than stems: the shares of the commonest endings.
TEST(EnglishWords, ShareOfWordForms) {
  const std::vector<std::string> entries = WordTrieEntries(EnglishWords);
  // Percentage of entries that end with the given suffix, counted over the full list.
  auto share = [&](std::string_view ending) {
    int n = 0;
    for (const std::string& e : entries) n += e.ends_with(ending) ? 1 : 0;
    return 100.0 * n / entries.size();
  };
  EXPECT_NEAR(share("s"), 28.0, 1.5);
  EXPECT_NEAR(share("ed"), 10.0, 1.0);
  EXPECT_NEAR(share("ing"), 8.6, 1.0);
}

TEST(EnglishWords, OverlapWithTheCommonWordLists) {
  int with100 = 0, with1000 = 0;
  for (const std::string& e : WordTrieEntries(EnglishWords)) {
    with100 += IsCommonWord100(e) ? 1 : 0;
    with1000 += IsCommonWord1000(e) ? 1 : 0;
  }
  // 38 entries are also in the 100-word list and 377 in the 1000-word list.
  EXPECT_EQ(with100, 38);
  EXPECT_EQ(with1000, 377);
  // "if" is the only two-letter entry that is an ordinary word of the common lists.
  for (const std::string& e : WordTrieEntries(EnglishWords)) {
    // Every two-letter entry is checked: "if" must be in the 1000-word list and each of the others
    // must not.
    if (e.size() == 2) {
      EXPECT_EQ(IsCommonWord1000(e), e == "if") << e;
    }
  }
}

}  // namespace
