#include "capture/heuristics/zanWordsBeforeName.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "capture/heuristics/tests/heuristicsTestSupport.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

TEST(WordsBeforeName, Matches) {
  const TMatchCase cases[] = {
      {"the", 3, 1, 0},
      {"the", 30, 1, 0},                       // beyond the text: from its last character
      {"go with", 7, 2, 3},
      {"go with a", 9, 1, 3},
      {"go With a", 9, 1, 3},
      {"go WITH A", 9, 1, 3},
      {"go With A", 9, 0, 8},                  // only the first letter of a phrase is capital
      {"University of", 13, 1, 0},
      {"University Of", 13, 1, 0},
      {"university of", 13, 2, 11},            // no lower-case form: "of" alone
      {"xUniversity of", 14, 2, 12},           // the phrase is joined to a letter
      {"within", 6, 2, 0},
      {"xwithin", 7, 0, 0},                    // neither "within" nor "in"
      {"sixty", 5, 1, 0},
      {"SIXTY", 5, 1, 0},
      {"Sixty", 5, 0, 0},
      {"North", 5, 1, 0},
      {"north", 5, 0, 0},
      {"joining", 7, 2, 0},
      {"Joining", 7, 0, 0},
      {"Universita degli", 16, 1, 0},
      {"NACIONAL", 8, 1, 0},
      {"twenty-two", 10, 1, 7},
      {"1the", 4, 0, 0},                       // the digit joins the word
      {"\xE9the", 4, 1, 1},                    // a byte above 127 does not
      {"of  a", 5, 0, 4},                      // one blank between the words, no more
      {"of\ta", 4, 0, 3},
      {"bygone", 2, 2, 0},                     // what stands right of the position is not read
      {"abc,", 4, 0, 3},                       // a miss at a separator: one back
      {"abc def", 7, 0, 4},                    // a miss in a word: to the separator before it
      {"def", 3, 0, 0},
      {"abc,", 9, 0, 3},                       // beyond the text, a miss steps from its end
      {"", 1, 0, 1},
      {"the", 0, 0, 0},
  };
  ExpectMatches(MatchWordBeforeName, cases);
}

// Every entry is found, after a word and a blank, with its own code.
TEST(WordsBeforeName, EveryEntry) {
  const auto entries = ReadHeuristicsData("WordsBeforeName.txt");
  ASSERT_EQ(entries.size(), 702u);
  for (const TLexiconEntry& e : entries) {
    const std::string text = "x " + e.Text;
    int pos = static_cast<int>(text.size());
    EXPECT_EQ(MatchWordBeforeName(text, pos), e.Code) << "'" << e.Text << "'";
    EXPECT_EQ(pos, 2) << "'" << e.Text << "'";
  }
}

// Each preposition is an entry alone and with "a" and "an" after it, in lower case, with a
// capital first letter and in upper case, and in no other form.
TEST(WordsBeforeName, PrepositionForms) {
  std::set<std::string> lead, prepositions;
  for (const TLexiconEntry& e : ReadHeuristicsData("WordsBeforeName.txt"))
    (e.Code == 1 ? lead : prepositions).insert(e.Text);
  int count = 0;
  for (const std::string& word : prepositions) {
    if (word != LowerCase(word) || word == "joining") continue;
    ++count;
    const std::string capital = UpperCase(word.substr(0, 1)) + word.substr(1);
    EXPECT_EQ(prepositions.count(capital) + prepositions.count(UpperCase(word)), 2u) << word;
    for (const std::string article : {"a", "an"}) {
      const std::string phrase = word + " " + article;
      EXPECT_EQ(lead.count(phrase) + lead.count(capital + " " + article) +
                    lead.count(UpperCase(phrase)),
                3u)
          << phrase;
      EXPECT_EQ(lead.count(capital + " " + UpperCase(article.substr(0, 1)) + article.substr(1)), 0u)
          << phrase;
    }
  }
  EXPECT_EQ(count, 70);
}

}  // namespace
