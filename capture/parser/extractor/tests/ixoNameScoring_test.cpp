// Candidate names built and scored over word lists: lists made by the names pass's own scan and
// filter over short texts with the real name database, and hand-made records where a score is
// worked out by hand.
#include "capture/parser/extractor/ixoNameScoring.h"

#include <gtest/gtest.h>

#include <string>

#include "capture/parser/extractor/ixoNamesPass.h"
#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"

namespace {

class NameCandidates : public ::testing::Test {
protected:
  struct TCandidate {
    std::string Name;
    int Score = 0, Stop = 0;
  };
  TCandidate From(const std::string& Text, int Start = 0) {
    words.clear();
    ScanNameWords(p, Text, words);
    FilterNameWords(p, words);
    TCandidate c;
    c.Stop = Start;
    ScoreNameCandidate(p, words, c.Stop, c.Name, c.Score);
    return c;
  }
  TScratchNameLibrary library;
  TixoParser p;
  TixoNameWordList words;
};

TEST_F(NameCandidates, NameShapes) {
  const struct {
    const char* Text;
    const char* Name;
  } cases[] = {
      {"Smith, John", "John Smith"},  // turned round
      {"Jones, Mary", "Mary Jones"},  // turned round
      {"Jones, Mary Q", "Mary Q Jones"},
      {"Mary Q Jones", "Mary Q Jones"},
      {"J Jones", "J Jones"},
      {"Mary Ann Jones", "Mary Ann Jones"},
      {"MARY JONES", "MARY JONES"},
      {"Mary JONES", ""},  // ends before the capitals: a first name alone
      {"mary jones", "mary jones"},
      {"Mary jones", ""},
      {"Lee Lee Lee", ""},
      {"Mary Jones, PhD", "Mary Jones PhD"},
      {"Dr Mary Jones", "Dr Mary Jones"},
      {"Mary Jones Jr", "Mary Jones Jr"},
      {"Bob Smith", "Bob Smith"},    // a forced first name
      {"John Brown", "John Brown"},  // a forced last name
      {"Smith", ""},
      {"April Jones", ""},  // the month is no word of the list
      // Credentials that are surnames or words end a name as credentials.
      {"Mary Do", ""},  // "do" is one of the hundred commonest words: it ends the candidate
      {"Mary Ma", "Mary Ma"},
      {"Jane Roe, MS", "Jane Roe MS"},
      {"Ms Jane Roe", "Ms Jane Roe"},
  };
  for (const auto& c : cases) EXPECT_EQ(From(c.Text).Name, c.Name) << c.Text;
}

TEST_F(NameCandidates, StopIndexAndScoreOfAPlainName) {
  const TCandidate c = From("John Walker");
  EXPECT_EQ(c.Name, "John Walker");
  EXPECT_EQ(c.Stop, 1);
  // Both are also ordinary words in the database (100 - 45) and first names, so both weigh 5:
  // John + 85 (above 600,000), Walker + 80 (above 400,000).
  EXPECT_EQ(c.Score, (140 * 5 + 135 * 5) / 10);
  // "Smith" alone from entry 1 is no name; the stop index moves on by one.
  const TCandidate alone = From("John Walker", 1);
  EXPECT_EQ(alone.Name, "");
  EXPECT_EQ(alone.Stop, 2);
}

// Records made by hand: proper case, no ordinary word, no place.
TixoNameWord Word(const std::string& Text, bool First, bool Last, int Freq, int Separator = 0) {
  TixoNameWord w{Text, {}};
  w.Details.WordScore = -1;
  w.Details.IsProperCase = true;
  w.Details.IsFirst = First;
  w.Details.IsLast = Last;
  (First ? w.Details.FirstFrequency : w.Details.LastFrequency) = Freq;
  w.Details.Separator = Separator;
  return w;
}

TixoNameWord Fixed(const std::string& Text, char Kind, int Separator = 0) {
  TixoNameWord w{Text, {}};
  w.Details.WordScore = Kind == 'S' ? 50 : 100;
  w.Details.IsPrefix = Kind == 'P';
  w.Details.IsCredential = Kind == 'C';
  w.Details.IsSuffix = Kind == 'S';
  w.Details.Separator = Separator;
  return w;
}

TEST(NameCandidateScores, AWeightedAverageOfTheWordValues) {
  TixoParser p;
  // 185 = 100 + 85 (above 600,000), 160 = 100 + 60 (above 25,000).
  TixoNameWordList words{Word("Anna", true, false, 700000), Word("Berg", false, true, 30000, 4)};
  int index = 0, score = 0;
  std::string name;
  ScoreNameCandidate(p, words, index, name, score);
  EXPECT_EQ(name, "Anna Berg");
  EXPECT_EQ(score, (185 * 5 + 160 * 10) / 15);
  EXPECT_EQ(score, 168);
  EXPECT_EQ(index, 1);
}

TEST(NameCandidateScores, TheWalkTakesEightEntriesAtMost) {
  TixoParser p;
  TixoNameWordList words{Fixed("Dr", 'P'),  Word("Anna", true, false, 700000), Word("Q", false, false, 0),
                         Word("Berg", false, true, 30000), Fixed("PhD", 'C'), Fixed("MD", 'C'),
                         Fixed("RN", 'C'),  Fixed("CPA", 'C'), Fixed("MBA", 'C'), Fixed("DDS", 'C', 4)};
  int index = 0, score = 0;
  std::string name;
  ScoreNameCandidate(p, words, index, name, score);
  EXPECT_EQ(name, "Dr Anna Q Berg PhD MD RN CPA");
  EXPECT_EQ(index, 8);
}

TEST(NameCandidateScores, DirectionsPlacesAndDates) {
  TixoParser p;
  auto score = [&](TixoNameWordList Words) {
    int index = 0, s = 0;
    std::string name;
    ScoreNameCandidate(p, Words, index, name, s);
    return name;
  };
  TixoNameWord north = Word("Anna", true, false, 20000), west = Word("Berg", false, true, 20000, 4);
  north.Details.IsDirection = west.Details.IsDirection = true;
  EXPECT_EQ(score({north, west}), "");
  west.Details.IsDirection = false;
  EXPECT_EQ(score({north, west}), "Anna Berg");
  TixoNameWord a = Word("Sofia", true, false, 500), b = Word("Denver", false, true, 500, 4);
  a.Details.IsArea = b.Details.IsArea = true;
  EXPECT_EQ(score({a, b}), "");  // every word a place
  TixoNameWord m = Word("June", true, false, 500), d = Word("Friday", false, true, 500, 4);
  m.Details.IsDateWord = d.Details.IsDateWord = true;
  EXPECT_EQ(score({m, d}), "");  // every word a date word
}

TEST(NameCandidateScores, PlacePairs) {
  TixoParser p;
  EXPECT_TRUE(ContainsPlaceNamePair(p, "Mary San Jose"));
  EXPECT_TRUE(ContainsPlaceNamePair(p, "in New York"));
  EXPECT_TRUE(ContainsPlaceNamePair(p, "Costa Rica"));
  EXPECT_FALSE(ContainsPlaceNamePair(p, "John Smith"));
  EXPECT_FALSE(ContainsPlaceNamePair(p, "New-York"));
  EXPECT_FALSE(ContainsPlaceNamePair(p, ""));
}

}  // namespace
