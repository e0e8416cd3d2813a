/*
 * Runs three matchers that share one signature, a text plus a 1-based position passed by
 * reference, through a single table. Each row checks both the returned code and where the position
 * ends up. Case sensitivity is set per entry: "NASDAQ Listed" matches while "NASDAQ listed" does
 * not.
 */
#include "components/lexicons/zanCompanyTerms.h"

#include <gtest/gtest.h>

namespace {

using TMatcher = int (*)(std::string_view, int&);

// One row: the matcher, its input text and start position, the expected code, and the expected
// position after the call.
struct TermCase {
  TMatcher match;
  const char* text;
  int pos;
  int code;
  int posAfter;
};

// These short aliases keep each table row on one line.
constexpr TMatcher Industry = MatchIndustryTerm;
constexpr TMatcher Connector = MatchCompanyConnector;
constexpr TMatcher Keyword = MatchCompanyKeyword;

TEST(CompanyTerms, Matchers) {
  // A match leaves pos one past the term ("Inc 500" from 1 ends at 8). A rejected longer form can
  // fall back to a shorter entry: "Corp.x" drops the period form because a letter follows and
  // keeps "Corp", ending at 5.
  const TermCase cases[] = {
      {Industry, "Inc 500 companies", 1, 10, 8},
      {Industry, "Inc 5000", 1, 0, 4},          // a digit follows "Inc 500"
      {Industry, "Inc. 500", 1, 0, 4},          // no entry holds the period
      {Industry, "NASDAQ Listed", 1, 10, 14},
      {Industry, "NASDAQ listed", 1, 0, 7},
      {Industry, "AMEX listed", 1, 10, 12},
      {Industry, "AMEX Listed", 1, 0, 5},
      {Industry, "OTC listed", 1, 10, 11},
      {Industry, "Fortune 50 firm", 1, 10, 11},
      {Industry, "Fortune 500 company", 1, 10, 12},
      {Industry, "Fortune 1000", 1, 10, 13},
      {Industry, "Fortune 2000", 1, 0, 8},
      {Industry, "Global 2000", 1, 0, 7},
      {Industry, "software company", 1, 30, 9},
      {Industry, "Software", 1, 0, 9},
      {Industry, "company Acme", 1, 20, 8},
      {Industry, "Firm", 1, 20, 5},
      {Industry, "FIRM", 1, 0, 5},
      {Industry, "office of Acme", 1, 40, 10},

      {Connector, "& Sons", 1, 10, 7},
      {Connector, "& Sonsx", 1, 10, 7},         // starts with no letter: whatever follows
      {Connector, "and Company", 1, 10, 12},
      {Connector, "Corp.", 1, 10, 6},
      {Connector, "Corp.x", 1, 10, 5},          // "Corp." runs into a letter; "Corp" stands
      {Connector, "Assn.", 1, 10, 6},
      {Connector, " ", 1, 20, 2},
      {Connector, "University of Texas", 1, 30, 14},
      {Connector, "University Of Texas", 1, 30, 14},
      {Connector, "Center For", 1, 30, 11},
      {Connector, "Center FOR", 1, 0, 7},
      {Connector, "Association", 1, 10, 12},
      {Connector, "Association Of", 1, 30, 15},

      {Keyword, "St. Louis", 1, 10, 3},         // the period is no letter or digit
      {Keyword, "St", 1, 10, 3},
      {Keyword, "Stx", 1, 0, 4},
      {Keyword, "Company", 1, 10, 8},
      {Keyword, "Corporation", 1, 10, 12},
      {Keyword, "Office", 1, 20, 7},
      {Keyword, "Acme As", 6, 30, 8},
      {Keyword, "as", 1, 0, 3},
      {Keyword, "", 1, 0, 1},
  };
  for (const TermCase& c : cases) {
    // The position is copied first, because the matcher writes through its reference.
    int pos = c.pos;
    EXPECT_EQ(c.match(c.text, pos), c.code) << c.text << " @" << c.pos;
    EXPECT_EQ(pos, c.posAfter) << c.text << " @" << c.pos;
  }
}

}  // namespace
