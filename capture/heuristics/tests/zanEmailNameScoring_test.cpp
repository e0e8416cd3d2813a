/*
 * Table-driven tests of the e-mail scoring against a name record: each case gives two addresses
 * and the expected score, where the Why texts show that -1 means the first address fits the name
 * better, 1 means the second does and 0 is a tie. NamesFound keeps the default name Dana Lou
 * Brandt. NameParts overrides the parts to reach short, empty or overlapping names. Helpers checks
 * the presence comparison, the initials score, the separator test and the lower-level comparisons
 * on their own.
 */
#include "capture/heuristics/zanEmailNameScoring.h"

#include <gtest/gtest.h>

#include <string>

#include "components/records/ixoParserTypes.h"

namespace {

// Why is printed only when a case fails. First, Middle and Last default to Dana, Lou and Brandt,
// so an aggregate that lists four values keeps that name.
struct TEmailCase {
  const char* Email1;
  const char* Email2;
  int Expected;
  const char* Why;
  const char* First = "Dana";
  const char* Middle = "Lou";
  const char* Last = "Brandt";
};

// Takes the array by reference so that N, the table's length, is deduced. Every case is run, and a
// failing one reports both addresses and its reason.
template <size_t N>
void ExpectScores(const TEmailCase (&cases)[N]) {
  for (const TEmailCase& c : cases) {
    TixoParserName name;
    name.First = c.First;
    name.Middle = c.Middle;
    name.Last = c.Last;
    name.Pre = "Dr";  // plays no part
    name.Post = "dana";
    EXPECT_EQ(CompareEmailsForName(c.Email1, c.Email2, name), c.Expected)
        << c.Email1 << " / " << c.Email2 << ": " << c.Why;
  }
}

// Several expectations follow from the Helpers table below: "dlb" against "db" gives -1 because
// the initials score 4 against 3.
TEST(EmailNameScoring, NamesFound) {
  const TEmailCase cases[] = {
      {"dana.brandt@x.com", "dana.brandt@x.com", 0, "equal addresses"},
      {"Dana.Brandt@x.com", "dbrandt@x.com", -1, "the full first name outweighs an initial"},
      {"dbrandt@x.com", "dana.brandt@x.com", 1, "the other way round"},
      {"brandt@y.org", "dana@y.org", -1, "the last name is tested first"},
      {"dana.l.brandt", "dana.brandt", -1, "middle initial between first and last name"},
      {"brandt.dana.l", "brandt.dana", -1, "middle initial behind a first name after the last"},
      {"brandtdanal", "brandtdana", -1, "the same without a separator"},
      {"dana.brandt", "dana.brandt.l", 0, "behind the last name the middle initial is not looked for"},
      {"dbrandt", "brandt", -1, "the first initial before the last name"},
      {"xdbrandt", "brandt", 0, "before the last name only the first character counts"},
      {"dlbrandt", "dbrandt", -1, "middle initial between the initial and the last name"},
      {"d.brandt", "dbrandt", 0, "a period is no middle initial"},
      {"brandt.d", "brandtd", 0, "both have the initial behind the last name"},
      {"brandt.dl", "brandtd", -1, "the middle initial behind the first initial"},
      {"brandt-d", "brandtd", 1, "a hyphen is no separator"},
      {"dana.b", "dana", -1, "the last initial behind the first name"},
      {"dana_b", "dana-b", -1, "an underscore separates, a hyphen does not"},
      {"dana.b", "danab", 0, "with and without a separator alike"},
      {"dlb", "db", -1, "initials: 4 against 3"},
      {"dlb7", "dxb", 1, "initials: 2 against 3"},
      {"db12", "d.b7", 0, "initials: 1 against 1, neither holds bran"},
      {"dbran", "dxbq", -1, "initials: 1 against 1, only the first holds bran"},
      {"@x.com", "dana@x.com", 1, "an empty local part"},
      {"dana", "x@dana.com", -1, "what follows the @ plays no part"},
      {"dana.brandt", "x", -1, "an address without @ is its own local part"},
      {"DANA@X", "dana@y", 0, "case is ignored"},
  };
  ExpectScores(cases);
}

// An empty part is matched by a blank. With all three parts empty, "  " holds two blanks and
// scores 3, so it wins against "ab".
TEST(EmailNameScoring, NameParts) {
  const TEmailCase cases[] = {
      {"dlnx", "dlnq", 0, "equal initials scores, a last name of fewer than four letters", "Dana",
       "Lou", "Ng"},
      {"hann.ann", "hann", -1, "the first name inside the last never counts", "Ann", "", "Hann"},
      {"hann", "ann.hann", 1, "a first name before the last counts", "Ann", "", "Hann"},
      {"dana.brandt", "info", 0, "an empty name record", "", "", ""},
      {"  ", "ab", -1, "blanks stand for empty parts: two of them score 3", "", "", ""},
      {"dana.brandt", "dana.l.brandt", 0, "no middle name: branch 3a ties", "Dana", "", "Brandt"},
      {"dbrandt", "brandt", -1, "no middle name: the first initial still decides", "Dana", "",
       "Brandt"},
      {"db", "d", -1, "no middle name: initials 3 against 0", "Dana", "", "Brandt"},
      {"xy", "dlb", 0, "no first name: no initials pattern applies", "", "Lou", "Brandt"},
      {"brandtl", "brandt", 0, "no first name: no initial behind the last name", "", "Lou",
       "Brandt"},
      {"brandt l", "brandt", -1, "no first name: a blank stands for its initial", "", "Lou",
       "Brandt"},
      {"brandt.d", "brandt", 0, "no first name: the initial is a space", "", "Lou", "Brandt"},
      {"dana.b", "dana", 0, "no last name: its initial is a space", "Dana", "Lou", ""},
      {"dana b", "dana", -1, "a space matches the initial of an empty last name", "Dana", "Lou",
       ""},
  };
  ExpectScores(cases);
}

// The expected results of ComparePresence are not symmetric: (-1, 3) gives 1, but (3, -1) gives 0.
TEST(EmailNameScoring, Helpers) {
  EXPECT_EQ(ComparePresence(3, 0), -1);
  EXPECT_EQ(ComparePresence(0, 3), 1);
  EXPECT_EQ(ComparePresence(-1, 3), 1);
  EXPECT_EQ(ComparePresence(3, 3), 0);
  EXPECT_EQ(ComparePresence(3, -1), 0);
  EXPECT_EQ(ComparePresence(0, 0), 0);

  struct {
    const char* Local;
    int Score;
  } const scores[] = {
      {"", 0}, {"d", 0}, {"db", 3}, {"dx", 0}, {"dlb", 4}, {"dxb", 3}, {"dlx", 0},
      {"dlbq", 2}, {"dxbq", 1}, {"dbxq", 1}, {"dbbq", 1}, {"xlbq", 0}, {"dxxq", 0},
  };
  // The scores are for the initials d, l and b. "dlb" scores 4, "db" and "dxb" 3, "dlbq" 2, and
  // "dxbq", "dbxq" and "dbbq" 1. Any string that does not begin with d, or that lacks b in the
  // second or third place, scores 0.
  for (const auto& s : scores) EXPECT_EQ(InitialsPatternScore(s.Local, 'd', 'l', 'b'), s.Score) << s.Local;

  EXPECT_TRUE(IsLocalPartSeparator('.'));
  EXPECT_TRUE(IsLocalPartSeparator('_'));
  EXPECT_FALSE(IsLocalPartSeparator('-'));
  // The name parts are given in upper case and the addresses in mixed case, and D.Brandt still
  // wins by its first initial.
  EXPECT_EQ(CompareEmailsForNameParts("D.Brandt@x", "brandt@x", "DANA", "LOU", "BRANDT"), -1);
  EXPECT_EQ(CompareLocalPartsForName("dana", "DANA", "dana", "", ""), -1);  // already lower case
}

}  // namespace
