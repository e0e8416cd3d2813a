// The word classes of the names pass against the real name database, the frequency values and
// bonuses, and the forced name words.
#include "capture/parser/extractor/ixoNameWords.h"

#include <gtest/gtest.h>

#include <string>

#include "capture/parser/extractor/ixoNameScoring.h"
#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"

namespace {

TEST(NameWords, FrequencyValuesOfTheDatabaseClasses) {
  const struct {
    int Class, Value;
  } cases[] = {{0, 0}, {1, 1}, {12, 12}, {32, 32}, {33, 1}, {34, 2}, {40, 128}, {54, 1 << 21},
               {62, 1 << 29}, {63, 1 << 30}, {64, 1 << 30}, {255, 1 << 30}};
  for (const auto& c : cases) EXPECT_EQ(NameFrequencyValue(c.Class), c.Value) << c.Class;
}

TEST(NameWords, TheFrequencyBonusTableAsItStandsNotMonotonic) {
  const struct {
    long long Sum;
    int Bonus;
  } cases[] = {{0, 0},        {1000, 0},       {1001, 45},      {5000, 45},      {5001, 50},
               {10000, 50},   {10001, 75},     {25000, 75},     {25001, 60},     {50001, 65},
               {100001, 70},  {200001, 75},    {400001, 80},    {600000, 80},    {600001, 85},
               {1LL << 31, 85}};
  for (const auto& c : cases) EXPECT_EQ(NameFrequencyBonus(c.Sum), c.Bonus) << c.Sum;
}

TEST(NameWords, ForcedWordsMatchAsWholeWordsOnly) {
  const struct {
    const char* Text;
    int Code, End;
  } cases[] = {{"bob", 1, 4}, {"mark", 1, 5}, {"brown", 2, 6}, {"bob-smith", 1, 4},
               {"bobby", 0, 1}, {"Bob", 0, 1}, {"browning", 0, 1}, {"", 0, 1}};
  for (const auto& c : cases) {
    int pos = 1;
    EXPECT_EQ(MatchForcedNameWord(c.Text, pos), c.Code) << c.Text;
    EXPECT_EQ(pos, c.End) << c.Text;
  }
}

class NameWordClasses : public ::testing::Test {
protected:
  TixoNameDetails Classify(const std::string& Word) {
    TixoNameWord w{Word, {}};
    ClassifyNameEntry(p, w);
    return w.Details;
  }
  TScratchNameLibrary library;
  TixoParser p;
};

// Which parts a word can be: P prefix, F first, L last, C credential, S suffix, O ordinary,
// A area, T date, D direction, W street; and its fixed score.
std::string Parts(const TixoNameDetails& d) {
  std::string s;
  if (d.IsPrefix) s += 'P';
  if (d.IsFirst) s += 'F';
  if (d.IsLast) s += 'L';
  if (d.IsCredential) s += 'C';
  if (d.IsSuffix) s += 'S';
  if (d.IsOrdinaryWord) s += 'O';
  if (d.IsArea) s += 'A';
  if (d.IsDateWord) s += 'T';
  if (d.IsDirection) s += 'D';
  if (d.IsStreetWord) s += 'W';
  return s + "/" + std::to_string(d.WordScore);
}

TEST_F(NameWordClasses, WordsOfTheDatabaseAndTheWordLists) {
  const struct {
    const char* Word;
    const char* Parts;
  } cases[] = {
      {"J", "/-1"},  // an initial has no class; the pass keeps it for its length
      {"Jr", "S/50"},
      {"Dr", "P/100"},
      {"John", "FLO/-1"},  // the database also lists "john" as an ordinary word
      {"Smith", "FLO/-1"},
      {"Mary", "FL/-1"},
      {"Kowalski", "L/-1"},
      {"April", "FLOT/-1"},
      {"North", "FLOD/-1"},
      {"Lane", "FLOW/-1"},
      {"Sofia", "FLA/-1"},
      {"Casey", "FL/-1"},  // the given name whose town flag is ignored
      {"Qqqzx", "/-1"},
      // Credentials that are also surnames or words: never looked up, so never a last name.
      {"Do", "C/100"},
      {"Ma", "C/100"},
      {"Pe", "C/100"},
      {"Rd", "C/100"},
      {"Ms", "PC/100"},  // honorific and credential at once
      {"PhD", "C/100"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parts(Classify(c.Word)), c.Parts) << c.Word;
}

TEST_F(NameWordClasses, FrequenciesAndPlaceFlags) {
  const TixoNameDetails john = Classify("John");
  EXPECT_EQ(john.FirstFrequency, 1 << 21);
  EXPECT_EQ(john.LastFrequency, 1 << 14);
  EXPECT_TRUE(john.IsProperCase);
  EXPECT_FALSE(Classify("jOHN").IsProperCase);
  EXPECT_TRUE(Classify("JOHN").IsProperCase);
  const TixoNameDetails casey = Classify("Casey");
  EXPECT_TRUE(casey.IsCityArea);  // the flag itself stays
  EXPECT_FALSE(casey.IsArea);
  EXPECT_TRUE(Classify("Sofia").IsCityArea);
  EXPECT_TRUE(Classify("Denver").IsArea);
}

TEST_F(NameWordClasses, CompoundsFromTheirParts) {
  const TixoNameDetails smith = Classify("Smith"), jones = Classify("Jones"), kathy = Classify("Kathy");
  const TixoNameDetails sj = Classify("Smith-Jones");
  EXPECT_TRUE(sj.IsLast);
  EXPECT_FALSE(sj.IsFirst);  // both halves are first names too
  EXPECT_EQ(sj.FirstFrequency, 0);
  EXPECT_EQ(sj.LastFrequency, (smith.LastFrequency + jones.LastFrequency) / 2);
  EXPECT_EQ(sj.WordScore, -1);
  EXPECT_TRUE(sj.IsOrdinaryWord);  // from "smith"
  ASSERT_EQ(kathy.LastFrequency, 0);
  EXPECT_EQ(Classify("Kathy-Smith").LastFrequency, smith.LastFrequency / 2);
  // An unknown half makes no double surname.
  EXPECT_EQ(Parts(Classify("Qqqzx-Smith")), "/-1");
  EXPECT_EQ(Parts(Classify("Smith-Qqqzx")), "/-1");
  // A leading or trailing hyphen is no compound: the plain word with its hyphen is looked up.
  TixoNameDetails d;
  EXPECT_FALSE(ClassifyHyphenatedNameWord(p, "Smith-", d));
  EXPECT_FALSE(ClassifyHyphenatedNameWord(p, "-Smith", d));
  EXPECT_EQ(Parts(Classify("Smith-")), "/-1");

  const TixoNameDetails berg = Classify("Berg"), vanBerg = Classify("van Berg");
  EXPECT_EQ(vanBerg.LastFrequency, berg.LastFrequency);
  EXPECT_FALSE(vanBerg.IsFirst);
  EXPECT_TRUE(vanBerg.IsLast);
  EXPECT_TRUE(Classify("de la Cruz").IsLast);
  // A first part that is no particle leaves the compound without a class.
  EXPECT_EQ(Parts(Classify("John Smith")), "/-1");
  EXPECT_FALSE(ClassifyParticleNameWord(p, " Berg", d));
  EXPECT_FALSE(ClassifyParticleNameWord(p, "van ", d));
}

TEST_F(NameWordClasses, ForcedWordsGetTheirPartAndLoseTheirSideFlags) {
  TixoNameWordList words{{"Bob", {}}, {"Brown", {}}, {"Qqqzx", {}}, {"", {}}};
  for (TixoNameWord& w : words) {
    ClassifyNameEntry(p, w);
    w.Details.IsCommon1000 = w.Details.IsUSState = true;
  }
  ASSERT_TRUE(words[0].Details.IsOrdinaryWord);
  ApplyForcedNameWords(words);
  EXPECT_TRUE(words[0].Details.IsFirst);
  EXPECT_TRUE(words[1].Details.IsLast);
  for (int k = 0; k < 2; ++k) {
    const TixoNameDetails& d = words[static_cast<size_t>(k)].Details;
    EXPECT_FALSE(d.IsOrdinaryWord || d.IsCommon1000 || d.IsUSState || d.IsArea || d.IsDateWord) << k;
  }
  EXPECT_EQ(words[0].Details.FirstFrequency, 1 << 16);  // at least 1: the database's value stays
  EXPECT_TRUE(words[2].Details.IsCommon1000);           // not a forced word
  // A forced word the database does not know still gets its part.
  TixoNameWordList unknown{{"mark", {}}};
  ApplyForcedNameWords(unknown);
  EXPECT_TRUE(unknown[0].Details.IsFirst);
  EXPECT_EQ(unknown[0].Details.FirstFrequency, 1);
}

}  // namespace
