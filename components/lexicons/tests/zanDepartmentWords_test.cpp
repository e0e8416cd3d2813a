/*
 * Checks MatchDepartmentWord and FindDepartmentPhrase. MatchDepartmentWord reads a department word
 * at a 1-based position and returns dwPrefix when "of" follows, dwSuffix for the word alone, and 0
 * otherwise, moving the position in every case. FindDepartmentPhrase uses such words to find a
 * whole phrase between From and Limit. It reaches back over the words before a word such as
 * "Department" and forward after a prefix form, stopping at a comma, and gives a 1-based start
 * with an exclusive end.
 */
#include "components/lexicons/zanDepartmentWords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row: the text, the expected code, and the position reached from 1.
struct WordCase {
  const char* text;
  int code;
  int after;
};

TEST(DepartmentWords, MatchDepartmentWord) {
  // "Department of" is 13 characters, so a prefix match ends at 14. In "Department ofx" the "of"
  // runs into a letter, so only the suffix form remains, ending at 11. Lower-case "department"
  // gives 0 but still moves to 11.
  const WordCase cases[] = {
      {"Department of Labor", dwPrefix, 14}, {"Departments of State", dwPrefix, 15},
      {"Dept. of Energy", dwPrefix, 9},      {"Dept. Energy", dwSuffix, 6},
      {"Dept.x", dwSuffix, 5},               // "Dept." runs into the letter, "Dept" stands
      {"Div. of Parks", dwPrefix, 8},        {"Div of Parks", dwPrefix, 7},
      {"Division", dwSuffix, 9},             {"Bureau of Mines", dwPrefix, 10},
      {"Office of the Mayor", dwPrefix, 10}, {"Office", 0, 7},
      {"DEPARTMENT OF STATE", dwPrefix, 14}, {"DEPT. OF ENERGY", dwPrefix, 9},
      {"DEPARTMENTS OF STATE", 0, 12},       // no capital form of "Departments of"
      {"Departmental", 0, 13},               {"department", 0, 11},
      {"Department", dwSuffix, 11},          {"Department,", dwSuffix, 11},
      {"Department of", dwPrefix, 14},       {"Department ofx", dwSuffix, 11},
      {", Dept", 0, 2},                      {"", 0, 1},
  };
  for (const WordCase& c : cases) {
    int pos = 1;
    EXPECT_EQ(MatchDepartmentWord(c.text, pos), c.code) << c.text;
    EXPECT_EQ(pos, c.after) << c.text;
  }
}

// A Limit of 0 in these rows puts no bound on the search: the full phrase is still found.
struct PhraseCase {
  std::string text;
  int from;
  int limit;
  std::string phrase;  // empty: not found
};

TEST(DepartmentWords, FindDepartmentPhrase) {
  // The Limit rows show the prefix "Department of" (ending at 13) is accepted with Limit 13 but
  // not with 12. A digit word such as "2" is not taken into the phrase.
  const PhraseCase cases[] = {
      {"Department of Labor and Industry, Room 5", 1, 0, "Department of Labor and Industry"},
      {"Marketing Department", 1, 0, "Marketing Department"},
      {"Sales Dept. of Energy", 1, 0, "Sales Dept. of Energy"},
      {"Departmental", 1, 0, ""},
      {"DEPARTMENTS OF STATE", 1, 0, ""},
      {"Head Office", 1, 0, ""},
      {"Room 5, Sales Department", 1, 0, " Sales Department"},  // begins with the blank
      {"Room 5, Sales Department, 2nd floor", 1, 0, " Sales Department"},
      {"Sales Div.", 1, 0, "Sales Div."},
      {"Sales Department", 3, 0, "les Department"},            // never back past From
      {"  Department of Parks", 1, 0, "  Department of Parks"},
      {"Department of Labor", 1, 12, ""},                       // the prefix ends beyond Limit
      {"Department of Labor", 1, 13, "Department of"},          // ... ends at Limit exactly
      {"Office of Management and Budget", 1, 20, "Office of Management"},
      {"Department", 10, 10, ""},                               // From at Limit
      {"", 1, 0, ""},
      {"Dept.x", 1, 0, "Dept"},
      {"IT Department Head", 1, 0, "IT Department"},
      {"Sales 2 Department", 1, 0, " Department"},
      {"Department of Labor", 1, 99, "Department of Labor"},    // a Limit past the text
  };
  for (const PhraseCase& c : cases) {
    // Seeding with -1 makes any value the call fails to write stand out in the substring check.
    int start = -1, end = -1;
    const bool found = FindDepartmentPhrase(c.text, start, end, c.from, c.limit);
    EXPECT_EQ(found, !c.phrase.empty()) << c.text << " from " << c.from << " limit " << c.limit;
    if (found && !c.phrase.empty()) {
      ASSERT_GE(start, 1) << c.text;
      // The end is exclusive, so the phrase is the end - start characters starting at index start
      // - 1.
      EXPECT_EQ(c.text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start)),
                c.phrase)
          << c.text;
    }
  }
  // A prefix that ends at Limit gives a phrase ending at Limit + 1.
  int start = 0, end = 0;
  ASSERT_TRUE(FindDepartmentPhrase("Department of Labor", start, end, 1, 13));
  // With Limit 13 the phrase is "Department of", which covers positions 1 to 13, so the exclusive
  // end is 14.
  EXPECT_EQ(end, 14);
}

}  // namespace
