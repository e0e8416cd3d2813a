#include "components/base/text/zanCaseNormalize.h"

#include <gtest/gtest.h>

#include <string>

#include "components/base/text/kvrStrUtils.h"

namespace {

struct RewriteCase {
  const char* in;
  const char* out;
};

struct MatchCase {
  const char* text;
  int pos;
  int code;
  int posOut;
};

TEST(CaseNormalize, NormalizeWordCase) {
  const RewriteCase cases[] = {
      {"", ""},
      {"  ACME   CORP  ", "Acme Corp"},
      {"vice president OF sales", "Vice President of Sales"},
      {"v.p. of i.t.", "VP of IT"},
      {"the bank of", "The Bank Of"},  // a minor word first or last is capitalised
      {"bank of ", "Bank of"},         // the trailing blank means "of" does not end the text
      {"c e o", "CEO"},
      {"u.s.a.", "USA"},
      {"c.e.o", "CEO"},
      {"contact us", "Contact US"},
      {"don't", "Don'T"},  // an apostrophe ends a word
      {"3rd floor", "3Rd Floor"},
      {"acme\tcorp", "Acme Corp"},
      {"acme\r\ncorp", "Acme\r\nCorp"},  // line breaks pass and do not collapse
      {"acme \n corp", "Acme \n Corp"},
      {"p/a i/s", "PA IS"},
      {"ibm ne", "IBM NE"},     // the plain-only acronyms
      {"i.b.m.", "I.B.M."},     // ... are not accepted dotted
      {"ceos", "Ceos"},         // an entry inside a longer word is no entry
      {"ceo, cfo.", "CEO, CFO."},   // "cfo." is no entry: the period stays
      {"c.f.o. x", "CFO X"},        // "c.f.o." is: its periods go
      {"iii iv", "III IV"},
      {"AND THE", "And The"},
      {"caf\xC9 du MONDE", "Caf\xC9 Du Monde"},  // bytes above 127 stay and split words
      {"  \t ", ""},
  };
  for (const RewriteCase& c : cases) EXPECT_EQ(NormalizeWordCase(c.in), c.out) << c.in;
}

TEST(CaseNormalize, ProperCaseWords) {
  const RewriteCase cases[] = {
      {"", ""},
      {"NEW YORK", "New York"},
      {"STRATFORD-ON-AVON", "Stratford-on-Avon"},
      {"stratford-upon-avon", "Stratford-Upon-Avon"},
      {"the dalles", "The Dalles"},
      {"isle of the dead", "Isle of the Dead"},
      {"3RD", "3rd"},
      {"o'fallon", "O'Fallon"},
      {"town of", "Town of"},      // a particle stays small even as the last word
      {"del mar", "Del Mar"},      // capitalised while nothing was capitalised yet
      {"3 de mayo", "3 De Mayo"},  // a digit capitalises nothing
      {"los DEL rio", "Los del Rio"},
      {"delta", "Delta"},
      {"  SAN \t  JOSE ", "San Jose"},
      {"USA", "Usa"},  // no word is written in capitals as a whole
  };
  for (const RewriteCase& c : cases) EXPECT_EQ(ProperCaseWords(c.in), c.out) << c.in;
}

// The place rewrite changes nothing but letter case and blanks.
TEST(CaseNormalize, ProperCaseWordsKeepsTheLetters) {
  const char* texts[] = {"  a-over-b\tOF  the-on-x ", "x\xE9Y Z", "-ON-", "o'o'o d'ARC", "..."};
  for (const char* t : texts)
    EXPECT_EQ(LowerCase(ProperCaseWords(t)), CollapseBlanks(LowerCase(t))) << t;
}

TEST(CaseNormalize, ProperCaseNameWord) {
  const RewriteCase cases[] = {
      {"", ""},
      {"MCDONALD", "McDonald"},
      {"mcx", "Mcx"},  // three letters: no "Mc" rule
      {"MACDONALD", "Macdonald"},
      {"SMITH-JONES", "Smith-Jones"},
      {"DeVito", "DeVito"},
      {"DEVITO", "Devito"},
      {"DiMarco", "DiMarco"},
      {"DuBois", "DuBois"},
      {"O'NEIL", "O'Neil"},
      {"O`NEIL", "O'Neil"},
      {"D\x92" "ANGELO", "D'Angelo"},
      {"O\x91" "HARA", "O'Hara"},
      {"O'N", "O'n"},        // too short for the apostrophe rule
      {"o'neil", "O'neil"},  // a small o gets no apostrophe rule
      {"j.r.", "J.R."},
      {"VAN DER BERG", "Van Der Berg"},
      {"SMITH(JONES)", "Smith(Jones)"},
      {"x", "X"},
  };
  for (const RewriteCase& c : cases) {
    EXPECT_EQ(ProperCaseNameWord(c.in), c.out) << c.in;
    EXPECT_EQ(ProperCaseNamePrefix(c.in), c.out) << c.in;
    EXPECT_EQ(ProperCaseFirstName(c.in), c.out) << c.in;
    EXPECT_EQ(ProperCaseMiddleName(c.in), c.out) << c.in;
    EXPECT_EQ(ProperCaseLastName(c.in), c.out) << c.in;
  }
}

TEST(CaseNormalize, ProperCaseNameSuffix) {
  const RewriteCase cases[] = {
      {"", ""},       {"iii", "III"}, {"Iv", "IV"},   {"i", "I"},     {"ii", "II"},
      {"JR", "Jr"},   {"jr.", "Jr."}, {"sr.", "Sr."}, {"SR.", "Sr."}, {"v", "v"},
      {"PhD", "PhD"}, {"ESQ", "ESQ"}, {"s", "s"},     {"SRA", "SrA"},
  };
  for (const RewriteCase& c : cases) EXPECT_EQ(ProperCaseNameSuffix(c.in), c.out) << c.in;
}

TEST(CaseNormalize, MatchFixedCaseWord) {
  const MatchCase cases[] = {
      {"ceo", 1, 1, 4},
      {"c.e.o.", 1, 1, 7},
      {"c.e.o", 1, 1, 6},
      {"c e o x", 1, 1, 6},
      {"i/s", 1, 1, 4},
      {"iii", 1, 1, 4},
      {"iiii", 1, 0, 5},    // a miss skips the run of letters
      {"p/a", 1, 2, 4},
      {"sql,", 1, 2, 4},
      {"sql.", 1, 2, 4},    // "s.q.l." is no entry; the period stays outside
      {"the", 1, 3, 4},
      {"then", 1, 0, 5},
      {"x-ray", 2, 0, 3},   // a miss at a non-letter moves one on
      {"ceo", 4, 0, 4},     // past the end: nothing moves
      {"abc ceo", 5, 1, 8},
  };
  for (const MatchCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(MatchFixedCaseWord(c.text, pos), c.code) << c.text << " at " << c.pos;
    EXPECT_EQ(pos, c.posOut) << c.text << " at " << c.pos;
  }
}

TEST(CaseNormalize, MatchMinorWord) {
  const MatchCase cases[] = {
      {"de", 1, 1, 3},     {"del mar", 1, 1, 4}, {"delta", 1, 0, 6}, {"-on-x", 1, 1, 5},
      {"a-over-b", 2, 1, 8}, {"-onward", 1, 0, 2}, {"on", 3, 0, 3},   {"", 1, 0, 1},
  };
  for (const MatchCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(MatchMinorWord(c.text, pos), c.code) << c.text << " at " << c.pos;
    EXPECT_EQ(pos, c.posOut) << c.text << " at " << c.pos;
  }
}

}  // namespace
