#include "capture/heuristics/zanOrganisationKeywords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "capture/heuristics/tests/heuristicsTestSupport.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

TEST(OrganisationKeywords, BoundariesAndMisses) {
  const TMatchCase cases[] = {
      {"University of Texas", 1, okSchoolLeadIn, 14},
      {"University ofx", 1, okSchoolEnding, 11},  // the longer entry fails the boundary
      {"University Of Texas", 1, okSchoolEnding, 11},
      {"university of", 1, okNone, 11},
      {"Inc.x", 1, okCompanyEnding, 4},  // the period entry fails, the plain one passes
      {"Acme, Inc.", 5, okCompanyEnding, 11},
      {"Acme, Inc", 5, okNone, 6},  // a start on a comma moves by one
      {".community", 1, okCompanyEnding, 5},
      {"&Co", 1, okNone, 4},
      {"& Co", 1, okCompanyEnding, 5},
      {"A&B", 1, okNone, 4},
      {"&", 1, okConjunction, 2},
      {"Inc&", 1, okNone, 5},
      {"Inc\xE9", 1, okCompanyEnding, 4},  // a byte above 127 ends a word like a blank
      {"\xE9Inc", 1, okNone, 2},
      {"xinc", 2, okCompanyEnding, 5},  // nothing before the start is examined
      {"Co", 1, okNone, 3},
      {"Co.", 1, okCompanyEnding, 4},
      {"And", 1, okNone, 4},
      {"AND", 1, okConjunction, 4},
      {"USA", 1, okRegion, 4},
      {"Usa", 1, okNone, 4},
      {"l.l.c.", 1, okNone, 2},
      {"L.L.C.", 1, okCompanyEnding, 7},
      {"HealthCare Services", 1, okNone, 11},  // a miss passes the first word only
      {"Hospitality", 1, okNone, 12},
      {"Hospitals", 1, okMedicalFacility, 10},
      {"foo-bar", 1, okNone, 4},
      {"foo-bar", 4, okNone, 5},
      {"Inc", 4, okNone, 4},  // beyond the text: unchanged
      {"", 1, okNone, 1},
      {"Acme, INC.", 5, okCompanyEnding, 11},
      {".COM", 1, okCompanyEnding, 5},
      {"Women's University", 1, okSchoolEnding, 19},
      {"Int'l.", 1, okGroupWord, 7},
      {"Citizens' Hospital", 1, okMedicalFacility, 19},
  };
  ExpectMatches(MatchOrganisationKeyword, cases);
}

// Entries that begin one another, of different codes: the longest accepted one decides.
TEST(OrganisationKeywords, OverlappingEntriesDecidedByLength) {
  const TMatchCase cases[] = {
      {"Institute", 1, okCompanyEnding, 10},
      {"Institute of", 1, okSchoolLeadIn, 13},
      {"Institute of Technology", 1, okSchoolEnding, 24},
      {"Institute of Tech", 1, okSchoolLeadIn, 13},
      {"State University", 1, okCompanyEnding, 17},
      {"State University of", 1, okSchoolLeadIn, 20},
      {"Center", 1, okBusinessWord, 7},
      {"Center for", 1, okAssociationLeadIn, 11},
      {"Council", 1, okBusinessWord, 8},
      {"Council of", 1, okAssociationLeadIn, 11},
      {"National Council", 1, okAssociationEnding, 17},
      {"National Council for", 1, okAssociationLeadIn, 21},
      {"Union", 1, okAssociationEnding, 6},
      {"Union of", 1, okAssociationLeadIn, 9},
      {"University", 1, okSchoolEnding, 11},
      {"University Medical Center", 1, okMedicalFacility, 26},
      {"University Medical Centre", 1, okSchoolEnding, 11},
      {"Health Care", 1, okBusinessWord, 12},
      {"Health Care Services", 1, okMedicalFacility, 21},
      {"Healthcare System", 1, okBusinessWord, 11},
      {"HealthCare System", 1, okMedicalFacility, 18},
      {"Healthcare Systems", 1, okMedicalFacility, 19},
      {"and", 1, okConjunction, 4},
      {"and Co", 1, okCompanyEnding, 7},
      {"Assoc.", 1, okAssociationEnding, 7},
      {"Assoc. of", 1, okAssociationLeadIn, 10},
      {"Associates", 1, okCompanyEnding, 11},
      {"Company", 1, okCompanyEnding, 8},
      {"Companies", 1, okGroupWord, 10},
      {"Association For", 1, okAssociationLeadIn, 16},
      {"ASSOCIATION For", 1, okAssociationEnding, 12},
      {"Society Of Friends", 1, okAssociationLeadIn, 11},
      {"Science and Technology", 1, okFieldOfStudy, 23},
  };
  ExpectMatches(MatchOrganisationKeyword, cases);
}

// Every entry is found whole with its own code, and no two entries are equal.
TEST(OrganisationKeywords, EveryEntry) {
  const auto entries = ReadHeuristicsData("OrganisationKeywords.txt");
  ASSERT_EQ(entries.size(), 558u);
  std::set<std::string> seen;
  for (const TLexiconEntry& e : entries) {
    EXPECT_TRUE(seen.insert(e.Text).second) << "'" << e.Text << "' twice";
    EXPECT_LE(e.Text.size(), 27u) << e.Text;
    const std::string text = e.Text + " x";
    int pos = 1;
    EXPECT_EQ(MatchOrganisationKeyword(text, pos), e.Code) << "'" << e.Text << "'";
    EXPECT_EQ(pos, static_cast<int>(e.Text.size()) + 1) << "'" << e.Text << "'";
    for (const char c : e.Text)
      EXPECT_TRUE(IsLetter(static_cast<unsigned char>(c)) || std::string_view(" &',.").find(c) != std::string_view::npos)
          << e.Text;
  }
  // Case forms are entries of their own; only these are written in small letters alone.
  std::set<std::string> smallOnly;
  for (const TLexiconEntry& e : entries)
    if (LowerCase(e.Text) == e.Text) smallOnly.insert(e.Text);
  EXPECT_EQ(smallOnly, (std::set<std::string>{"&", ".com", "and", "inc", "inc."}));
}

}  // namespace
