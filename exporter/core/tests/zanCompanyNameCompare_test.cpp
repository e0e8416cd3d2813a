/*
 * These tests check company-name normalisation against written forms of names. They then check how
 * nodes built from those names match. CompanyNamesIntersect is tried in both argument orders,
 * AddName on duplicates and empty results, and Assign on copying a node and on refusing any other
 * source.
 */
#include "exporter/core/zanCompanyNameCompare.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/exception.h"

namespace {

TEST(NormalizeCompanyText, WrittenFormsOfOneName) {
  const std::pair<std::string, std::string> cases[] = {
      {"ACME, Inc.", "acme inc"},
      {"A.T.&T.", "att"},
      {"Smith & Jones", "smith and jones"},
      {"Smith&Jones", "smithjones"},
      {"Smith &Jones", "smith andjones"},
      {"Acme.com", "acmecom"},
      {"Acme .com", "acmecom"},
      {"Acme Com", "acme com"},
      {"the acme company", "the acme company"},
      {"  \tBig \t  Blue  ", "big blue"},
      {"& Sons", "sons"},
      {"3M", "3m"},
      {"Caf\xc9 Ol\xe9", "caf ol"},  // only A-Z and 0-9 count as letters and digits
      {"", ""},
      {"...", ""},
  };
  // The input is printed with a failure so the failing case can be found.
  for (const auto& [input, normalized] : cases) EXPECT_EQ(NormalizeCompanyText(input), normalized) << input;
}

TEST(CompanyNamesIntersect, MatchesByNormalizedName) {
  const struct {
    const char *a, *b;
    bool match;
  } cases[] = {
      {"ACME, Inc.", "Acme Inc", true},
      {"the acme company", "The Acme Company", true},
      {"Smith & Jones", "Smith&Jones", false},
      {"Acme.com", "Acme Com", false},
      {"A.T.&T.", "ATT", true},
      {"Acme", "Acme Corp", false},
      {"", "", false},
      {"...", "!!", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    // Each node gets its one name through AddName, which lowercases and normalises it.
    const TCompanyNameNode a(c.a), b(c.b);
    EXPECT_EQ(CompanyNamesIntersect(a, b), c.match);
    // Both orders are checked because the function walks b's variations and looks each one up in
    // a's.
    EXPECT_EQ(CompanyNamesIntersect(b, a), c.match);
  }
}

TEST(TCompanyNameNode, AddNameKeepsOneOfEach) {
  TCompanyNameNode node("Acme Inc");
  node.AddName("ACME, INC.");
  // Case, punctuation and doubled blanks all normalise to "acme inc", so neither call adds a name.
  node.AddName("Acme  Inc");
  ASSERT_EQ(node.Names.Count(), 1);
  EXPECT_EQ(node.Names.Strings(0), "acme inc");
  node.AddName("Acme.com");
  // "--" normalises to the empty string. It becomes the third name but adds no variation.
  node.AddName("--");
  ASSERT_EQ(node.Names.Count(), 3);
  EXPECT_EQ(node.Names.Strings(2), "");
  ASSERT_EQ(node.Variations.Count(), 2);
  EXPECT_EQ(node.Variations.Strings(1), "acmecom");

  // AddName lowercases before normalising, so "ACME.COM" gives "acmecom" and matches the node's
  // second variation.
  TCompanyNameNode other("ACME.COM");
  EXPECT_TRUE(CompanyNamesIntersect(node, other));
}

TEST(TCompanyNameNode, WithoutANameMatchesNothing) {
  const TCompanyNameNode empty, named("Acme");
  EXPECT_EQ(empty.Names.Count(), 0);
  // A node without a name has no variations, so it can match nothing.
  EXPECT_FALSE(CompanyNamesIntersect(empty, named));
  EXPECT_FALSE(CompanyNamesIntersect(named, empty));
  EXPECT_FALSE(CompanyNamesIntersect(empty, empty));
}

TEST(TCompanyNameNode, AssignCopiesDataAndNames) {
  int record = 7;
  TCompanyNameNode source("Acme");
  source.AddName("Acme Corp");
  // Data is an untyped pointer, and Assign copies the pointer itself.
  source.Data = &record;
  TCompanyNameNode copy("Other");
  copy.Assign(&source);
  EXPECT_EQ(copy.Data, &record);
  ASSERT_EQ(copy.Names.Count(), 2);
  EXPECT_EQ(copy.Names.Strings(1), "acme corp");
  EXPECT_EQ(copy.Variations.Count(), 2);
  EXPECT_TRUE(CompanyNamesIntersect(copy, source));

  TStringList foreign;
  // Anything but a node goes to the base Assign, which raises EConvertError for a string list.
  EXPECT_THROW(copy.Assign(&foreign), EConvertError);
}

}  // namespace
