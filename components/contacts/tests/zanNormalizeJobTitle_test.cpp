/*
 * Tests the job title normalizer and its helpers. Most tests pass rows of option choices, an input
 * and an expected output through ExpectNormalizedBy, which calls NormalizeJobTitle on a settings
 * object. Other tests check the tokenizer's token texts and kinds, the proper-case and range-case
 * helpers, and the tables that map token kinds to attribute bits. QuickSortListRange is checked
 * against std::sort on TList entries that hold plain integers. Further checks confirm that it
 * never compares outside its range, even under inconsistent comparisons.
 */
#include "components/contacts/zanNormalizeJobTitle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "components/contacts/tests/NormalizerTestOptions.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizeTokens.h"
#include "components/contacts/zanNormalizerConfig.h"

using namespace NormalizerTest;

namespace {

// The lambda is the only job-title-specific part. ExpectNormalizedBy supplies the settings object
// and the input text for each row.
void NormalizeJobTitleExpectNormalized(const std::vector<TCase>& cases) {
  ExpectNormalizedBy<TJobTitleNormalizerSettings>(
      cases, [](const auto& settings, std::string_view text) { return settings.NormalizeJobTitle(text); });
}

std::string NormalizeJobTitleTokens(std::string_view text) {
  // Lowers only ASCII A to Z by adding 32, so 'V' (86) becomes 'v' (118). Every other byte is
  // kept, so lower always has the same length as text.
  std::string lower(text);
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  TNormalizeJobTitle worker;
  TStringList list;
  // Tokenize gets both the original and the lowered copy. The expected token texts, such as [Sr.]
  // and [J], keep the input's case.
  worker.Tokenize(text, lower, list);
  // Each token is written as [text]kind, separated by spaces, as the expected strings in the
  // Tokenizer test show.
  return DescribeTokens(list);
}

}  // namespace

TEST(NormalizeJobTitle, WorkedExamples) {
  // Shared by two rows, which then differ only in period handling. With Periods left alone the
  // output is "Sr. Mgr., HR". With Periods removed it is "Sr Mgr, HR".
  const TOptions modifiersManagerDepartments = {{"ModifierPrefixes", ncAbbreviate}, {"Manager", ncAbbreviate},
                                                {"DepartmentNames", ncAbbreviate}};
  TOptions withPeriodsRemoved = modifiersManagerDepartments;
  withPeriodsRemoved.push_back({"Periods", ncRemove});
  // Each row is {options, input, expected}. In the "C.E.O." row the trailing period survives
  // abbreviation because the tokenizer splits it off as its own [.] token.
  NormalizeJobTitleExpectNormalized({
      {{{"VP", ncExpand}, {"OfUsage", ncConvertToComma}, {"Case", ncProperCase}}, "vp of sales", "Vice President, Sales"},
      {{{"ModifierPrefixes", ncExpand}, {"Manager", ncExpand}, {"DepartmentNames", ncExpand}},
       "Sr. Mgr., H.R.", "Senior Manager, Human Resources"},
      {modifiersManagerDepartments, "Senior Manager, Human Resources", "Sr. Mgr., HR"},
      {withPeriodsRemoved, "Senior Manager, Human Resources", "Sr Mgr, HR"},
      {{{"CXO", ncAbbreviate}}, "Chief Executive Officer", "CEO"},
      {{{"CXO", ncAbbreviate}}, "C.E.O.", "CEO."},
      {{{"CXO", ncAbbreviate}, {"Periods", ncRemove}}, "C.E.O.", "CEO"},
      {{{"VP", ncExpand}}, "Exec. VP", "Executive Vice President"},
      {{{"ModifierPrefixes", ncAbbreviate}, {"Director", ncAbbreviate}, {"Periods", ncAdd}}, "asst. director",
       "Asst. Dir."},
      {{{"Director", ncExpand}, {"DepartmentNames", ncAbbreviate}, {"OfUsage", ncConvertToHyphen}}, "Dir of Marketing",
       "Director - Mktg"},
      {{{"OfUsage", ncRemove}}, "Manager of Sales", "Manager Sales"},
      {{{"Order", ncDepartmentFirst}}, "Manager of Sales", "Sales Manager"},
      {{{"Order", ncDepartmentFirst}}, "Senior Manager, Sales", "Sales Senior Manager"},
      {{{"Order", ncDepartmentLast}}, "Marketing, Director", "Director Marketing"},
      {{{"ModifierSuffixes", ncRemove}}, "Software Engineer II", "Software Engineer"},
      {{{"AndUsage", ncConvertToAnd}}, "R&D Manager", "R and D Manager"},
      {{{"Hyphens", ncPadWithSpace}}, "Foo-Bar", "Foo - Bar"},
      {{{"Case", ncProperCase}}, "VICE PRESIDENT OF THE US DIVISION", "Vice President of the US Division"},
      {{{"Case", ncProperCase}}, "the director", "The Director"},
      {{{"ModifierPrefixes", ncExpand}}, "Analyst Sen.", "Analyst Sen."},
      {{{"ModifierPrefixes", ncExpand}}, "Sen. Analyst", "Senior Analyst"},
  });
}

// With no options only blanks change. Runs collapse to one space, blanks before a comma or period
// go, and the ends are trimmed. For example, "  Sales   Manager ,  West ." becomes "Sales Manager,
// West.". An empty or all-blank text gives "".
TEST(NormalizeJobTitle, NoOptionsCollapseBlanksOnly) {
  NormalizeJobTitleExpectNormalized({
      {{}, "  Sales   Manager ,  West .", "Sales Manager, West."},
      {{}, "\tVP of  H.R.", "VP of H.R."},
      {{}, "", ""},
      {{}, "   ", ""},
  });
}

// Positive kinds are matched word ids, such as Sr. 27 and VP 17. Negative kinds are classes: -1
// period, -2 comma, -6 space, -16 an unmatched word, -10 a single letter before a period.
TEST(NormalizeJobTitle, Tokenizer) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Sr. VP of R&D", "[Sr.]27 [ ]-6 [VP]17 [ ]-6 [of]33 [ ]-6 [R]-16 [&]34 [D]-16"},
      {"C.E.O.", "[C.E.O]1 [.]-1"},
      // Whole words only: neither vice president nor vice pres is read in "vice presidents".
      {"vice presidents", "[vice]-16 [ ]-6 [presidents]-16"},
      {"Engineer II, Sales", "[Engineer]-16 [ ]-6 [II]32 [,]-2 [ ]-6 [Sales]35"},
      // Single letters before a period keep their case.
      {"J. Smith Associate", "[J]-10 [.]-1 [ ]-6 [Smith]-16 [ ]-6 [Associate]36"},
  };
  // The input text is streamed into the failure message so a failing row can be identified.
  for (const auto& [text, tokens] : cases) EXPECT_EQ(NormalizeJobTitleTokens(text), tokens) << text;
}

// Multi-word forms are matched as one unit, so "Executive Vice President" abbreviates to EVP
// rather than to an E plus VP. Plural or extended words match nothing and stay.
TEST(NormalizeJobTitle, WordForms) {
  NormalizeJobTitleExpectNormalized({
      {{{"VP", ncAbbreviate}}, "vice presidents", "vice presidents"},
      {{{"VP", ncAbbreviate}}, "Executive Vice President", "EVP"},
      {{{"CXO", ncExpand}}, "cto, cio, coo, cfo", "Chief Technical Officer, Chief Information Officer, "
                                                  "Chief Operations Officer, Chief Financial Officer"},
      {{{"CXO", ncAbbreviate}}, "Chief Technology Officer", "CTO"},
      {{{"DepartmentLiteral", ncExpand}, {"DepartmentNames", ncExpand}}, "Dept. of Sci.", "Department of Science"},
      {{{"DepartmentLiteral", ncAbbreviate}}, "Sales Department", "Sales Dept."},
      // Science and assistant are recognised in their short forms only.
      {{{"DepartmentNames", ncAbbreviate}, {"ModifierPrefixes", ncAbbreviate}}, "Assistant of Science",
       "Assistant of Science"},
      {{{"ModifierPrefixes", ncExpand}}, "Asst Jr. Sr Manager", "Assistant Junior Senior Manager"},
      {{{"ModifierPrefixes", ncAbbreviate}}, "junior analyst", "Jr. analyst"},
      // Abbreviating a short form keeps its own period and adds none.
      {{{"Manager", ncAbbreviate}}, "Mgr. Mgr", "Mgr. Mgr"},
  });
}

// Add touches only the short forms that take a period. Acronyms such as CEO, HR and Mktg are left
// without one.
TEST(NormalizeJobTitle, Periods) {
  NormalizeJobTitleExpectNormalized({
      // Add gives a period only to the words that take one.
      {{{"Periods", ncAdd}}, "CEO CFO CTO CIO COO VP EVP HR Mktg Sci", "CEO CFO CTO CIO COO VP EVP HR Mktg Sci"},
      {{{"Periods", ncAdd}}, "Dir Mgr Dept Asst Sr Jr", "Dir. Mgr. Dept. Asst. Sr. Jr."},
      {{{"Periods", ncAdd}}, "C.E.O.", "C.E.O."},
      // Remove takes the final period off short forms of every row and drops period tokens;
      // periods inside a recognised word stay.
      {{{"Periods", ncRemove}}, "v.p. of H.R. Dept.", "v.p of H.R Dept"},
      {{{"Periods", ncRemove}}, "C.E.O. J. Smith", "C.E.O J Smith"},
  });
}

// Sen counts as a modifier only before another word. "Sen Analyst" expands, but a trailing
// "Analyst Sen" stays. Abbreviating Sen gives Sr and keeps whether a period followed.
TEST(NormalizeJobTitle, SenAbbreviation) {
  NormalizeJobTitleExpectNormalized({
      {{{"ModifierPrefixes", ncExpand}}, "Analyst Sen", "Analyst Sen"},
      {{{"ModifierPrefixes", ncExpand}}, "Sen Analyst", "Senior Analyst"},
      {{{"ModifierPrefixes", ncAbbreviate}}, "Sen Analyst", "Sr Analyst"},
      {{{"ModifierPrefixes", ncAbbreviate}}, "Sen. Analyst", "Sr. Analyst"},
  });
}

// Conversion of "of" depends on the word before it being a title word, such as Director or
// Partner. Dept. and Head do not qualify.
TEST(NormalizeJobTitle, OfPhrases) {
  NormalizeJobTitleExpectNormalized({
      // Only after a title word; the word after "of" is not looked at.
      {{{"OfUsage", ncConvertToComma}}, "Dept. of HR", "Dept. of HR"},
      {{{"OfUsage", ncConvertToComma}}, "Head of Sales", "Head of Sales"},
      {{{"OfUsage", ncConvertToComma}}, "Director of the Board", "Director, the Board"},
      {{{"OfUsage", ncConvertToComma}}, "Partner of x and Founder of y", "Partner, x and Founder, y"},
      // When the comma or hyphen would itself be removed, a space is left.
      {{{"OfUsage", ncConvertToComma}, {"Commas", ncRemove}}, "Manager of Sales", "Manager Sales"},
      {{{"OfUsage", ncConvertToHyphen}, {"Hyphens", ncRemove}}, "Manager of Sales", "Manager Sales"},
      // "of" at the end or after a title without a space is left.
      {{{"OfUsage", ncRemove}}, "Manager of", "Manager of"},
      {{{"OfUsage", ncRemove}}, "Manager,of Sales", "Manager,of Sales"},
  });
}

// Comma removal also drops a trailing comma. Padding leaves a trailing hyphen alone. ConvertToAnd
// leaves a trailing "&" with no word after it.
TEST(NormalizeJobTitle, CommasHyphensAndAnd) {
  NormalizeJobTitleExpectNormalized({
      {{{"Commas", ncRemove}}, "Manager, Sales,Marketing,", "Manager Sales Marketing"},
      {{{"Hyphens", ncRemoveSpace}}, "Sales - Manager", "Sales-Manager"},
      {{{"Hyphens", ncRemove}}, "Sales - Manager", "Sales Manager"},
      {{{"Hyphens", ncPadWithSpace}}, "Sales-", "Sales-"},
      {{{"AndUsage", ncConvertToAmpersand}}, "Sales and Marketing", "Sales & Marketing"},
      {{{"AndUsage", ncConvertToAnd}}, "Sales & Marketing &", "Sales and Marketing &"},
  });
}

// A numeral suffix is removed only when it ends the title after a word and is separated by a
// space, a comma or a hyphen. A lone numeral, a numeral mid-title, or one fused to the word is
// kept.
TEST(NormalizeJobTitle, ModifierSuffixes) {
  NormalizeJobTitleExpectNormalized({
      {{{"ModifierSuffixes", ncRemove}}, "Engineer, III", "Engineer"},
      {{{"ModifierSuffixes", ncRemove}}, "Engineer - IV", "Engineer"},
      {{{"ModifierSuffixes", ncRemove}}, "Engineer III", "Engineer"},
      {{{"ModifierSuffixes", ncRemove}}, "III", "III"},
      {{{"ModifierSuffixes", ncRemove}}, "Engineer II Sales", "Engineer II Sales"},
      {{{"ModifierSuffixes", ncRemove}}, "EngineerII", "EngineerII"},
  });
}

// Department and title swap only in the shapes shown. Under DepartmentLast, "Sales Manager"
// becomes "Manager Sales", but a modifier between them or a separator without spaces stops the
// swap. Under DepartmentFirst, a modifier moves with its title.
TEST(NormalizeJobTitle, DepartmentOrder) {
  NormalizeJobTitleExpectNormalized({
      {{{"Order", ncDepartmentLast}}, "Sales Manager", "Manager Sales"},
      {{{"Order", ncDepartmentLast}}, "Sales, Manager and Finance Director", "Manager Sales and Director Finance"},
      {{{"Order", ncDepartmentLast}}, "Sales Senior Manager", "Sales Senior Manager"},
      {{{"Order", ncDepartmentLast}}, "Sales,Manager", "Sales,Manager"},
      {{{"Order", ncDepartmentLast}}, "Sales - Manager", "Sales - Manager"},
      {{{"Order", ncDepartmentFirst}}, "Manager, Sales and Marketing", "Sales Manager and Marketing"},
      {{{"Order", ncDepartmentFirst}}, "Manager - Sales", "Sales Manager"},
      {{{"Order", ncDepartmentFirst}}, "Senior Vice President of Marketing", "Marketing Senior Vice President"},
      {{{"Order", ncDepartmentFirst}}, "Asst. Manager, Payroll Officer", "Payroll Asst. Manager Officer"},
      {{{"Order", ncDepartmentFirst}}, "Sales Manager", "Sales Manager"},
      {{{"Order", ncDepartmentFirst}}, "Manager of the Sales", "Manager of the Sales"},
      // The order runs on the rewritten, case-changed title.
      {{{"Order", ncDepartmentFirst}, {"Manager", ncAbbreviate}, {"Case", ncUppercase}}, "manager of sales",
       "SALES MGR."},
  });
}

// ProperCase keeps short forms such as VP, IT and HR in capitals and lowers "of" unless it starts
// the title. Initials before a period are never recased.
TEST(NormalizeJobTitle, Case) {
  NormalizeJobTitleExpectNormalized({
      {{{"Case", ncUppercase}}, "Sr. manager", "SR. MANAGER"},
      {{{"Case", ncLowercase}}, "VP of IT", "vp of it"},
      {{{"Case", ncProperCase}}, "vp of it and hr", "VP of IT and HR"},
      {{{"Case", ncProperCase}}, "OF COUNSEL", "Of Counsel"},
      {{{"Case", ncProperCase}}, "manager's assistant", "Manager's Assistant"},
      // Initials keep the case they were typed in.
      {{{"Case", ncLowercase}}, "J. SMITH, MANAGER", "J. smith, manager"},
  });
}

TEST(ProperCaseJobTitle, WordsAndRanges) {
  // A capital follows each space, hyphen or parenthesis, but "and" stays lower case. "(US)" keeps
  // its capitals, and "2nd" is unchanged because the word starts with a digit.
  EXPECT_EQ(ProperCaseJobTitle("SENIOR VP, SALES-and-marketing (US)"), "Senior VP, Sales-and-Marketing (US)");
  EXPECT_EQ(ProperCaseJobTitle("2nd shift lead"), "2nd Shift Lead");
  EXPECT_EQ(ProperCaseJobTitle(""), "");
  std::string text = "abcdef";
  // Positions are 1-based and inclusive, and an end of 10 past the six letters is clipped. Mode 0
  // capitalises the first letter of the range, so "abcdef" becomes "aBcdef".
  SetRangeCase(text, 2, 10, 0);
  EXPECT_EQ(text, "aBcdef");
  // Mode 1 uppercases positions 1 to 3. A start of 0 covers the same letters as a start of 1.
  SetRangeCase(text, 0, 3, 1);
  EXPECT_EQ(text, "ABCdef");
  // Mode -1 lowers positions 1 to 2, giving "abCdef".
  SetRangeCase(text, 1, 2, -1);
  EXPECT_EQ(text, "abCdef");
}

// The kind ids are the ones the tokenizer reports. For example, 35 (Sales) is department only and
// 36 (Associate) is title only. Ids 29, 32, 33, 34 and 37, and the non-word kinds, carry no bits.
TEST(JobTitleTokenAttribs, Table) {
  EXPECT_EQ(JobTitleTokenAttribs(1), JobTitleAttrib(jttaShort) | JobTitleAttrib(jttaTitle));
  EXPECT_EQ(JobTitleTokenAttribs(7), JobTitleAttrib(jttaLong) | JobTitleAttrib(jttaTitle));
  EXPECT_EQ(JobTitleTokenAttribs(8), JobTitleAttrib(jttaShort) | JobTitleAttrib(jttaTitle));
  EXPECT_EQ(JobTitleTokenAttribs(16), JobTitleAttrib(jttaLong));
  EXPECT_EQ(JobTitleTokenAttribs(25), JobTitleAttrib(jttaShort) | JobTitleAttrib(jttaDepartment));
  EXPECT_EQ(JobTitleTokenAttribs(31), JobTitleAttrib(jttaLong) | JobTitleAttrib(jttaModifier));
  EXPECT_EQ(JobTitleTokenAttribs(35), JobTitleAttrib(jttaDepartment));
  EXPECT_EQ(JobTitleTokenAttribs(36), JobTitleAttrib(jttaTitle));
  for (int kind : {0, 29, 32, 33, 34, 37, ntkWord, ntkNone}) EXPECT_EQ(JobTitleTokenAttribs(kind), 0) << kind;
  EXPECT_EQ(OrderTokenAttribs(joDepartment), JobTitleAttrib(jttaDepartment));
  EXPECT_EQ(OrderTokenAttribs(joTitle), JobTitleAttrib(jttaTitle));
  EXPECT_EQ(OrderTokenAttribs(joModifier), JobTitleAttrib(jttaModifier));
  EXPECT_EQ(OrderTokenAttribs(joOf), 0);
  EXPECT_TRUE(IsTitleSeparatorKind(ntkComma));
  EXPECT_TRUE(IsTitleSeparatorKind(ntkHyphen));
  EXPECT_FALSE(IsTitleSeparatorKind(ntkSpace));
}

// ---- QuickSortListRange ----

namespace {

// The integer is stored in the pointer value itself, and the entries are never dereferenced here.
// ValueOf reverses the cast to read it back.
inline TObject* Entry(int value) { return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(value)); }
inline int ValueOf(const TList& list, int index) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(list.Items(index)));
}

void Fill(TList& list, const std::vector<int>& values) {
  for (int v : values) list.Add(Entry(v));
}

std::vector<int> Values(const TList& list) {
  std::vector<int> v;
  for (int i = 0; i < list.Count(); ++i) v.push_back(ValueOf(list, i));
  return v;
}

}  // namespace

TEST(QuickSortListRange, SortsLikeStdSort) {
  // A fixed seed makes every round repeatable. A count of 0 gives the empty range 0 to -1.
  std::mt19937 random(35);
  for (int round = 0; round < 200; ++round) {
    const int count = static_cast<int>(random() % 300);
    const int spread = 1 + static_cast<int>(random() % 50);  // small spreads give many equal entries
    std::vector<int> values(static_cast<size_t>(count));
    for (int& v : values) v = static_cast<int>(random() % static_cast<unsigned>(spread));
    TList list;
    Fill(list, values);
    // The comparator receives list indices, not values. It returns -1, 0 or 1 from the two
    // entries' integers.
    QuickSortListRange(list, 0, count - 1, [](const TList& l, int a, int b) {
      return ValueOf(l, a) < ValueOf(l, b) ? -1 : ValueOf(l, a) > ValueOf(l, b) ? 1 : 0;
    });
    std::sort(values.begin(), values.end());
    EXPECT_EQ(Values(list), values) << "round " << round;
  }
}

TEST(QuickSortListRange, SortsOnlyTheRange) {
  TList list;
  Fill(list, {9, 5, 4, 3, 2, 1, 0});
  // Bounds are inclusive. Only 5, 4, 3, 2 at indices 1 to 4 are sorted into 2, 3, 4, 5, while 9, 1
  // and 0 stay where they are.
  QuickSortListRange(list, 1, 4, [](const TList& l, int a, int b) { return ValueOf(l, a) - ValueOf(l, b); });
  EXPECT_EQ(Values(list), (std::vector<int>{9, 2, 3, 4, 5, 1, 0}));
  // A descending order, and ranges of one entry or none.
  QuickSortListRange(list, 0, 6, [](const TList& l, int a, int b) { return ValueOf(l, b) - ValueOf(l, a); });
  EXPECT_EQ(Values(list), (std::vector<int>{9, 5, 4, 3, 2, 1, 0}));
  // Comparators that always answer 1 must not move anything in a one-entry range, in an inverted
  // range (4 to 2) or in an empty list.
  QuickSortListRange(list, 3, 3, [](const TList&, int, int) { return 1; });
  QuickSortListRange(list, 4, 2, [](const TList&, int, int) { return 1; });
  EXPECT_EQ(Values(list), (std::vector<int>{9, 5, 4, 3, 2, 1, 0}));
  TList empty;
  QuickSortListRange(empty, 0, -1, [](const TList&, int, int) { return 0; });
  EXPECT_EQ(empty.Count(), 0);
}

// Four kinds of bad comparators are used: random answers, always -1, always 1, and one that puts
// an entry before itself. For each, the test checks that no index outside [l, r] is passed and
// that the list stays a permutation with nothing moved outside the range.
TEST(QuickSortListRange, InconsistentComparisonsStayInsideTheRange) {
  std::mt19937 random(11);
  using TAnswer = int (*)(std::mt19937&, const TList&, int, int);
  // Non-capturing lambdas convert to plain function pointers, so the generator is passed in as an
  // argument rather than captured.
  const TAnswer answers[] = {
      [](std::mt19937& r, const TList&, int, int) { return static_cast<int>(r() % 3) - 1; },
      [](std::mt19937&, const TList&, int, int) { return -1; },
      [](std::mt19937&, const TList&, int, int) { return 1; },
      // Every entry before every other, itself included.
      [](std::mt19937&, const TList& l, int a, int b) { return a == b ? -1 : ValueOf(l, a) - ValueOf(l, b); },
  };
  for (TAnswer answer : answers) {
    for (int round = 0; round < 50; ++round) {
      const int count = 2 + static_cast<int>(random() % 200);
      std::vector<int> values(static_cast<size_t>(count));
      for (int& v : values) v = static_cast<int>(random() % 1000);
      TList list;
      Fill(list, values);
      const int l = static_cast<int>(random() % static_cast<unsigned>(count));
      // r is drawn from l to count - 1. With count 10 and l = 7, r is 7, 8 or 9, so the range
      // never runs past the list.
      const int r = l + static_cast<int>(random() % static_cast<unsigned>(count - l));
      bool outside = false;
      // The capture is by reference, so the outside flag and the shared generator are visible
      // inside the comparator.
      QuickSortListRange(list, l, r, [&](const TList& lst, int a, int b) {
        if (a < l || a > r || b < l || b > r) outside = true;
        return answer(random, lst, a, b);
      });
      EXPECT_FALSE(outside);
      // The same entries, and nothing outside the range moved.
      std::vector<int> after = Values(list);
      for (int i = 0; i < count; ++i) {
        if (i < l || i > r) {
          EXPECT_EQ(after[static_cast<size_t>(i)], values[static_cast<size_t>(i)]);
        }
      }
      // Comparing sorted copies checks that the list holds the same entries as before, whatever
      // order the bad comparator left inside the range.
      std::sort(after.begin(), after.end());
      std::sort(values.begin(), values.end());
      EXPECT_EQ(after, values);
    }
  }
}
