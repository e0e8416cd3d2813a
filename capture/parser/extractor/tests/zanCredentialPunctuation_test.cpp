#include "capture/parser/extractor/zanCredentialPunctuation.h"

#include <gtest/gtest.h>

#include <string>

#include "components/base/text/kvrStrUtils.h"

namespace {

std::string Compact(std::string s) {
  CompactDottedCredentials(s);
  return s;
}

std::string Collapse(const std::string& s) { return CollapseCredentialPunctuation(s, LowerCase(s)); }

TEST(CompactDottedCredentials, Table) {
  const struct {
    const char* Text;
    const char* Compacted;
  } cases[] = {
      {"Ph.D.", "PhD."},
      {"M.D.", "MD."},
      {"R.N.", "RN."},
      {"D.D.S.", "DDS."},
      {"D.M.D.", "DMD."},
      {"Jane Roe, ph.d", "Jane Roe, phd"},
      {"J. Roe M.D., D.D.S.", "J. Roe MD., DDS."},
      {"Ph.Dx", "Ph.Dx"},
      {"m.d5", "md5"},
      {"xph.d.", "xph.d."},
      {"P.H.D.", "P.H.D."},
      {"D.D.Sx", "D.D.Sx"},
      {"M.", "M."},
      {"", ""},
      // A word start needs a letter after a character that is no letter: "M." then a blank
      // leaves the recogniser inside a word until the next non-letter.
      {"M. Ph.D.", "M. Ph.D."},
      {"A, M.D.", "A, MD."},
  };
  for (const auto& c : cases) EXPECT_EQ(Compact(c.Text), c.Compacted) << c.Text;
}

TEST(CollapseCredentialPunctuation, Table) {
  const struct {
    const char* Text;
    const char* Collapsed;
  } cases[] = {
      {"Jane Roe, ph.d.", "Jane Roe, PHD"},
      {"rn-c", "RNC"},
      {"Ann Lee, R.N., CPA", "Ann Lee, RN, CPA"},
      {"Bo Li MD/PhD", "Bo Li MDPHD"},
      {"Ph.Dx", "Ph.Dx"},
      {"m.d5", "m.d5"},
      {"xph.d.", "xph.d."},
      {"phd", "phd"},
      {"ab", "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(Collapse(c.Text), c.Collapsed) << c.Text;
}

TEST(CollapseCredentialPunctuation, MatchesOnlyTheMatchText) {
  // The list is in small letters: a match text that was not lowered misses capitals.
  EXPECT_EQ(CollapseCredentialPunctuation("Ph.D.", "Ph.D."), "Ph.D.");
  EXPECT_EQ(CollapseCredentialPunctuation("Ph D", "ph d"), "PHD");
  EXPECT_EQ(CollapseCredentialPunctuation("ph.d.", "ph.d."), "PHD");
  // Short texts come back as they are.
  EXPECT_EQ(CollapseCredentialPunctuation("", ""), "");
  EXPECT_EQ(CollapseCredentialPunctuation("md", "md"), "md");
}

}  // namespace
