/*
 * Tests IsPlausiblePersonName, which takes a name record (changeable), the text, its lower-case
 * copy, a 1-based span start and length, and a flag that asks for the name to open its line. It
 * answers whether the span reads as a person's name. Case tables are grouped by what decides the
 * answer: line start and letter case, fixed word pairs, what stands before or after, the "Last,
 * First" form, firm wording and the text's end. Further tests show the record changed by joining O
 * with the following name, spans lying outside the text, and the helpers HasCommaAfterFirstWord
 * and MatchStateOrProvinceName, the latter also checked against a data file.
 */
#include "capture/heuristics/zanPersonNamePlausibility.h"

#include <gtest/gtest.h>

#include <string>

#include "capture/heuristics/tests/heuristicsTestSupport.h"
#include "components/records/ixoParserTypes.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

// One candidate: the text it was found in, the candidate's own text (its span is its first
// occurrence), the parts of its name record and the answer.
struct TCandidateCase {
  const char* Text;
  const char* Span;
  const char* First;
  const char* Middle;
  const char* Last;
  bool Expected;
  const char* Why;
  // The optional parts default to empty, so most cases give only First, Middle and Last. Pre
  // carries a title such as "Mr", which lets "U S Steel" pass.
  const char* Pre = "";
  const char* Post = "";
  const char* Ancestor = "";
  // When true, the span must open its line; the default leaves position in the line untested.
  bool LineStartOnly = false;
};

TixoParserName MakeName(const TCandidateCase& c) {
  TixoParserName name;
  name.Pre = c.Pre;
  name.First = c.First;
  name.Middle = c.Middle;
  name.Last = c.Last;
  name.Post = c.Post;
  name.Ancestor = c.Ancestor;
  return name;
}

// The span is found by its first occurrence, so its start is that index plus one and its length is
// the span's byte count. The flag is passed through unchanged.
bool Ask(TixoParserName& name, const std::string& text, const std::string& span,
         bool lineStartOnly) {
  const size_t at = text.find(span);
  EXPECT_NE(at, std::string::npos) << span;
  return IsPlausiblePersonName(name, text, LowerCase(text), static_cast<int>(at) + 1,
                               static_cast<int>(span.size()), lineStartOnly);
}

// A fresh record is built for every case, because the call may rewrite Last and Ancestor (see
// OApostropheJoin).
template <size_t N>
void ExpectCandidates(const TCandidateCase (&cases)[N]) {
  for (const TCandidateCase& c : cases) {
    TixoParserName name = MakeName(c);
    EXPECT_EQ(Ask(name, c.Text, c.Span, c.LineStartOnly), c.Expected)
        << "'" << c.Span << "' in '" << c.Text << "': " << c.Why;
  }
}

// Texts mark line ends with CR. A candidate passes alone on its line, inside a sentence, in "Last,
// First" order, with a middle name or after a number.
TEST(PersonNamePlausibility, PlainNames) {
  const TCandidateCase cases[] = {
      {"John Smith\r", "John Smith", "John", "", "Smith", true, "alone on its line"},
      {"Call John Smith today\r", "John Smith", "John", "", "Smith", true, "in a sentence"},
      {"Smith, John\r", "Smith, John", "John", "", "Smith", true, "written Last, First"},
      {"John Paul Smith\rAcme\r", "John Paul Smith", "John", "Paul", "Smith", true, "a middle name"},
      {"12 John Smith\r", "John Smith", "John", "", "Smith", true, "after a number"},
      {"Jane Doe\r", "Jane Doe", "Jane", "", "Doe", true, "not the sample name"},
  };
  ExpectCandidates(cases);
}

// With line start asked, a word before the span fails, blanks after a CR pass, and a span at
// position 2 passes whatever stands at 1. A lower-case first name or a one-letter last name fails
// whatever the flag.
TEST(PersonNamePlausibility, LineStartAndLetterCase) {
  const TCandidateCase cases[] = {
      {"Call John Smith\r", "John Smith", "John", "", "Smith", false, "other words before it",
       "", "", "", true},
      {"Call John Smith\r", "John Smith", "John", "", "Smith", true, "no line start asked"},
      {"Note:\r  John Smith\r", "John Smith", "John", "", "Smith", true, "after a line end",
       "", "", "", true},
      {",John Smith\r", "John Smith", "John", "", "Smith", true, "position 2 always passes",
       "", "", "", true},
      {"john Smith\r", "john Smith", "john", "", "Smith", false, "a lower-case first name"},
      {"John S\r", "John S", "John", "", "S", false, "a one-letter last name"},
  };
  ExpectCandidates(cases);
}

// Pairs refused by their words alone, several of them case-sensitive. "John JOHN" fails, but with
// a middle name it passes. "An" fails only before a capital vowel, and "Sie" fails as a first name
// or after a verb ending in -en, but not after a name.
TEST(PersonNamePlausibility, FixedWords) {
  const TCandidateCase cases[] = {
      {"No Smith\r", "No Smith", "No", "", "Smith", false, "first name No"},
      {"U S Steel\r", "U S Steel", "U", "S", "Steel", false, "U S without a title or suffix"},
      {"U S Steel\r", "U S Steel", "U", "S", "Steel", true, "U S with a title", "Mr"},
      {"J Ed\r", "J Ed", "J", "", "Ed", false, "one letter and Ed"},
      {"J AC\r", "J AC", "J", "", "AC", false, "one letter and AC"},
      {"Jo Ed\r", "Jo Ed", "Jo", "", "Ed", true, "two letters and Ed"},
      {"X Ray\r", "X Ray", "X", "", "Ray", false, "X Ray"},
      {"John Doe\r", "John Doe", "John", "", "Doe", false, "the sample name of forms"},
      {"JOHN DOE\r", "JOHN DOE", "JOHN", "", "DOE", false, "the sample name, any case"},
      {"San Ca Smith\r", "San Ca Smith", "San", "Ca", "Smith", false, "San Ca"},
      {"Commander Smith\r", "Commander Smith", "Commander", "", "Smith", false, "a rank"},
      {"Boston University\r", "Boston University", "Boston", "", "University", false, "a university"},
      {"Mercy Hospital\r", "Mercy Hospital", "Mercy", "", "Hospital", false, "a hospital"},
      {"Texas Tech\r", "Texas Tech", "Texas", "", "Tech", false, "Tech"},
      {"John JOHN\r", "John JOHN", "John", "", "JOHN", false, "first and last alike"},
      {"John Paul JOHN\r", "John Paul JOHN", "John", "Paul", "JOHN", true, "alike, with a middle"},
      {"Little Smith\r", "Little Smith", "Little", "", "Smith", false, "Little"},
      {"An Evans\r", "An Evans", "An", "", "Evans", false, "An before a capital vowel"},
      {"An evans\r", "An evans", "An", "", "evans", true, "An before a small vowel"},
      {"Sie Smith\r", "Sie Smith", "Sie", "", "Smith", false, "first name Sie"},
      {"Haben Sie\r", "Haben Sie", "Haben", "", "Sie", false, "a verb ending in -en and Sie"},
      {"Bob Sie\r", "Bob Sie", "Bob", "", "Sie", true, "Sie after a name"},
  };
  ExpectCandidates(cases);
}

// The words just before the span decide these cases. Lower-case article, number and compass words
// refuse the name, while their capitalised forms do not ("Sixty" passes, "ST." passes where "St."
// fails). An initial fails after another initial but passes after a title. A preposition refuses
// only the comma form.
TEST(PersonNamePlausibility, WhatStandsBefore) {
  const TCandidateCase cases[] = {
      {"123 N Main\r", "N Main", "N", "", "Main", false, "a house number and a compass letter"},
      {"12 Smith Hall\r", "Smith Hall", "Smith", "", "Hall", false, "a room number and Hall"},
      {"123 n Main\r", "n Main", "n", "", "Main", false, "lower-case n: the first-name case rule"},
      {"J. R Smith\r", "R Smith", "R", "", "Smith", false, "an initial after an initial"},
      {"Ms. R Smith\r", "R Smith", "R", "", "Smith", true, "an initial after a title"},
      {"St. John Smith\r", "John Smith", "John", "", "Smith", false, "after St."},
      {"ST. John Smith\r", "John Smith", "John", "", "Smith", true, "after ST."},
      {"xJohn Smith\r", "John Smith", "John", "", "Smith", false, "the span starts in a word"},
      {"the John Smith\r", "John Smith", "John", "", "Smith", false, "after the article"},
      {"with a John Smith\r", "John Smith", "John", "", "Smith", false, "after with a"},
      {"sixty John Smith\r", "John Smith", "John", "", "Smith", false, "after a number word"},
      {"Sixty John Smith\r", "John Smith", "John", "", "Smith", true, "no capitalised number word"},
      {"North John Smith\r", "John Smith", "John", "", "Smith", false, "after a compass word"},
      {"about John Smith\r", "John Smith", "John", "", "Smith", true, "a preposition, no comma"},
      {"about Smith, John\r", "Smith, John", "John", "", "Smith", false, "a preposition, comma"},
  };
  ExpectCandidates(cases);
}

// "House" is refused only inside a longer word. A title phrase is refused only when a word stands
// before the span, not at the start or after a digit. "Road" is refused only after a number or a
// compass letter, and only when capitalised.
TEST(PersonNamePlausibility, WhatFollows) {
  const TCandidateCase cases[] = {
      {"Smith House\r", "Smith House", "Smith", "", "House", true, "the family name House"},
      {"John GreenHouse\r", "John GreenHouse", "John", "", "GreenHouse", false, "ends in House"},
      {"John Smith University\r", "John Smith", "John", "", "Smith", false, "an organisation word"},
      {"John Smith & Sons\r", "John Smith", "John", "", "Smith", false, "& Sons"},
      {"John Smith Avenue\r", "John Smith", "John", "", "Smith", false, "Avenue"},
      {"Dean John Smith Professor of Law\r", "John Smith", "John", "", "Smith", false,
       "a title phrase after a word"},
      {"John Smith Professor of Law\r", "John Smith", "John", "", "Smith", true,
       "a title phrase at the start"},
      {"3 John Smith Professor of Law\r", "John Smith", "John", "", "Smith", true,
       "a title phrase after a digit"},
      {"N Smith Road\r", "N Smith", "N", "", "Smith", false, "a compass letter and Road"},
      {"12 John Smith Road\r", "John Smith", "John", "", "Smith", false, "a number and Road"},
      {"John Smith Road\r", "John Smith", "John", "", "Smith", true, "Road alone"},
      {"John Smith road\r", "John Smith", "John", "", "Smith", true, "road in lower case"},
  };
  ExpectCandidates(cases);
}

// In the comma form, First holds the word after the comma. A state name there fails ("Texas",
// "Mo"), but "Georgia" and "Moe" pass. A following "&", "and" or ", &" fails, though "andover"
// does not. A candidate inside a list fails unless the item before it is lower case.
TEST(PersonNamePlausibility, CommaForm) {
  const TCandidateCase cases[] = {
      {"Austin, Texas\r", "Austin, Texas", "Texas", "", "Austin", false, "a state for first name"},
      {"Austin Texas\r", "Austin Texas", "Austin", "", "Texas", true, "no comma"},
      {"Austin, Georgia\r", "Austin, Georgia", "Georgia", "", "Austin", true, "Georgia is a name"},
      {"Smith, Mo\r", "Smith, Mo", "Mo", "", "Smith", false, "Mo is Missouri"},
      {"Smith, Moe\r", "Smith, Moe", "Moe", "", "Smith", true, "Moe is not"},
      {"Baker, Smith & Jones\r", "Baker, Smith", "Smith", "", "Baker", false, "& after it"},
      {"Baker, Smith and Jones\r", "Baker, Smith", "Smith", "", "Baker", false, "and after it"},
      {"Baker, Smith, & Jones\r", "Baker, Smith", "Smith", "", "Baker", false, ", & after it"},
      {"Baker, Smith andover\r", "Baker, Smith", "Smith", "", "Baker", true, "andover"},
      {"Paris, Berlin, London\r", "Berlin, London", "London", "", "Berlin", false,
       "one item of a list"},
      {"Jones, Smith, John\r", "Smith, John", "John", "", "Smith", false,
       "a list that begins the text"},
      {"and jones, Smith, John\r", "Smith, John", "John", "", "Smith", true,
       "after a lower-case item"},
      {"Dear Smith, John\r", "Smith, John", "John", "", "Smith", true, "a word but no comma before"},
  };
  ExpectCandidates(cases);
}

// A run of text after the span goes to the line end or the text's end. An "&" or a firm word in
// that run refuses the name, but a run cut short by a CR does not. A legal form after the name
// fails at a line start, after a colon or after a list number, but not after an ordinary word.
TEST(PersonNamePlausibility, FirmNames) {
  const TCandidateCase cases[] = {
      {"Mary Jones & Baker Co", "Mary Jones", "Mary", "", "Jones", false, "& in the run to the end"},
      {"Mary Jones & Baker Co\r", "Mary Jones", "Mary", "", "Jones", false,
       "the last character is not read"},
      {"Mary Jones & Baker Co\rMore text", "Mary Jones", "Mary", "", "Jones", true,
       "the run stops at the line end"},
      {"Mary Jones, Widget Partners\r", "Mary Jones", "Mary", "", "Jones", false,
       "the run ends on a firm word"},
      {"Mary Jones, Widget Group\r", "Mary Jones", "Mary", "", "Jones", true,
       "Group is no firm word"},
      {"Call Mary Jones & Co\r", "Mary Jones", "Mary", "", "Jones", true, "a run too short"},
      {"A & J Smith\r", "J Smith", "J", "", "Smith", false, "an initial joined to a capital"},
      {"RA & J Smith\r", "J Smith", "J", "", "Smith", true, "joined to a word"},
      {"John Smith Inc.\r", "John Smith", "John", "", "Smith", false, "a legal form at line start"},
      {"Contact: John Smith Inc.\r", "John Smith", "John", "", "Smith", false, "after a colon"},
      {"12. John Smith Inc.\r", "John Smith", "John", "", "Smith", false, "after a list number"},
      {"Call John Smith Inc.\r", "John Smith", "John", "", "Smith", true, "not at a line start"},
      {"John Smith Consulting\r", "John Smith", "John", "", "Smith", false, "a line of business"},
      {"John Smith Limited\r", "John Smith", "John", "", "Smith", false, "a kind of organisation"},
      {"John Smith Widgets, Inc.\r", "John Smith", "John", "", "Smith", false,
       "a word and Inc. alone on the line"},
      {"John Smith Associates, Inc.\r", "John Smith", "John", "", "Smith", false,
       "Associates, Inc."},
      {"John Smith Widgets, Inc. and more\r", "John Smith", "John", "", "Smith", true,
       "Inc. not at the line end"},
      {"John Smith Widgets Incorporated\rMore\r", "John Smith", "John", "", "Smith", true,
       "Incorporated is not taken for Inc."},
      {"John Smith Widgets Incorporated\r", "John Smith", "John", "", "Smith", false,
       "but ends the run of capitalised words that ends the text"},
      {"J Smith Inc.\r", "J Smith", "J", "", "Smith", true,
       "an initial at the start of the text skips the line tests"},
      {"\rJ Smith Inc.\r", "J Smith", "J", "", "Smith", false, "the same on a later line"},
  };
  ExpectCandidates(cases);
}

// A candidate that ends the text is tested like any other.
TEST(PersonNamePlausibility, CandidateAtTheEndOfTheText) {
  const TCandidateCase cases[] = {
      {"John Smith", "John Smith", "John", "", "Smith", true, "a plain name"},
      {"Meet John Smith", "John Smith", "John", "", "Smith", true, "after words"},
      {"X Ray", "X Ray", "X", "", "Ray", false, "a fixed word"},
      {"John Doe", "John Doe", "John", "", "Doe", false, "the sample name"},
      {"123 N Main", "N Main", "N", "", "Main", false, "a house number before it"},
      {"Visit Austin, Texas", "Austin, Texas", "Texas", "", "Austin", false, "a state"},
      {"Paris, Berlin, London", "Berlin, London", "London", "", "Berlin", false, "a list"},
      {"St. John Smith", "John Smith", "John", "", "Smith", false, "after St."},
      {"the John Smith", "John Smith", "John", "", "Smith", false, "after the article"},
      {"A & J Smith", "J Smith", "J", "", "Smith", false, "an initial joined to a capital"},
      {"Call John Smith", "John Smith", "John", "", "Smith", false, "not at a line start",
       "", "", "", true},
  };
  ExpectCandidates(cases);
}

// A span that ends with a line end is taken as it stands.
TEST(PersonNamePlausibility, SpanEndingOnALineEnd) {
  // The same "X Ray" that FixedWords refuses passes once its span includes the CR. The lower-case
  // first name is still refused.
  const TCandidateCase cases[] = {
      {"X Ray\rAcme", "X Ray\r", "X", "", "Ray", true, "the span holds the line end"},
      {"john Smith \rAcme", "john Smith \r", "john", "", "Smith", false, "the case rule still holds"},
  };
  ExpectCandidates(cases);
}

// Every call uses span 1..10, which is "Pat O Neil". A capital O in Last is joined with Ancestor
// into "O'Neil" and Ancestor is emptied, even when the answer is false; a small o is left alone.
// First is never touched.
TEST(PersonNamePlausibility, OApostropheJoin) {
  struct {
    const char* Text;
    const char* First;
    const char* Last;
    bool Expected;
    const char* LastAfter;
    const char* AncestorAfter;
  } cases[] = {
      {"Pat O Neil\r", "Pat", "O", true, "O'Neil", ""},
      {"Pat O Neil", "Pat", "O", true, "O'Neil", ""},          // also at the end of the text
      {"pat O Neil\r", "pat", "O", false, "O'Neil", ""},       // joined, though vetoed
      {"Pat o Neil\r", "Pat", "o", false, "o", "Neil"},        // a small o is not joined
  };
  for (const auto& c : cases) {
    TixoParserName name;
    name.First = c.First;
    name.Last = c.Last;
    name.Ancestor = "Neil";
    const std::string text = c.Text;
    EXPECT_EQ(IsPlausiblePersonName(name, text, LowerCase(text), 1, 10, false), c.Expected) << c.Text;
    EXPECT_EQ(name.Last, c.LastAfter) << c.Text;
    EXPECT_EQ(name.Ancestor, c.AncestorAfter) << c.Text;
    EXPECT_EQ(name.First, c.First) << c.Text;
  }

  // Nothing is joined when the call stops at the line-start test or before a span that ends
  // on a line end.
  TixoParserName name;
  name.First = "Pat";
  name.Last = "O";
  name.Ancestor = "Neil";
  const std::string text = "Call Pat O Neil\r";
  // Span 6 with length 10 is "Pat O Neil", refused because "Call" opens the line.
  EXPECT_FALSE(IsPlausiblePersonName(name, text, LowerCase(text), 6, 10, true));
  EXPECT_EQ(name.Last, "O");
  // Length 11 takes in the CR, and the call accepts the span while leaving Last and Ancestor as
  // they were.
  EXPECT_TRUE(IsPlausiblePersonName(name, text, LowerCase(text), 6, 11, false));
  EXPECT_EQ(name.Last, "O");
  EXPECT_EQ(name.Ancestor, "Neil");
}

// Spans that do not lie inside the text read nothing outside it.
TEST(PersonNamePlausibility, SpansOutsideTheText) {
  const std::string text = "John Smith";
  const std::string lower = LowerCase(text);
  const struct {
    int Start, Len;
  } spans[] = {{1, 11}, {1, 40}, {0, 5}, {-3, 8}, {5, -2}, {12, 0}, {30, 2}};
  for (const auto& s : spans) {
    TixoParserName name;
    name.First = "John";
    name.Last = "Smith";
    EXPECT_TRUE(IsPlausiblePersonName(name, text, lower, s.Start, s.Len, false))
        << s.Start << "," << s.Len;
  }
  TixoParserName name;
  name.First = "John";
  name.Last = "Smith";
  // An empty text passes even with line start asked.
  EXPECT_TRUE(IsPlausiblePersonName(name, "", "", 1, 0, true));
  // A lower-case copy shorter than the text is read only where it has characters: the "and"
  // it lacks is not seen.
  EXPECT_TRUE(IsPlausiblePersonName(name, "Baker, Smith and Jones\r", "b", 1, 12, false));
}

// The first run of letters at or after From must be followed, after spaces or a tab only, by a
// comma lying before To. An apostrophe, a hyphen or a second word before the comma gives false.
// With "Smith, John" the comma is at 6, so To 6 fails and To 7 passes; a To past the text is cut
// to it.
TEST(PersonNamePlausibility, HasCommaAfterFirstWord) {
  const struct {
    const char* Text;
    int From, To;
    bool Expected;
  } cases[] = {
      {"Smith, John", 1, 12, true},
      {"Smith , John", 1, 13, true},
      {"Smith\t, John", 1, 13, true},
      {"Smith,John", 1, 11, true},
      {"12 Smith, John", 1, 15, true},     // what is no letter before the word is passed over
      {", Smith", 1, 8, false},
      {"John Smith", 1, 11, false},
      {"O'Neil, Pat", 1, 12, false},
      {"Smith-Jones, Pat", 1, 17, false},
      {"Smith John, Pat", 1, 16, false},
      {"Smith, John", 1, 6, false},        // the comma lies at To
      {"Smith, John", 1, 7, true},
      {"Smith, John", 3, 12, true},        // the word begins at From
      {"Smith, John", 7, 12, false},
      {"Smith, John", 1, 99, true},
      {"Smith, John", 20, 30, false},
      {"", 1, 1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HasCommaAfterFirstWord(c.Text, c.From, c.To), c.Expected)
        << c.Text << " " << c.From << ".." << c.To;
}

// Each row gives the text, the start position, the expected code and the position afterwards. A
// match ends after the name ("tex-mex" stops at 4). A miss still moves past its first word
// ("texan" to 6, "nova scotia" to 5). Lower case and capitals match, but Title case does not.
TEST(PersonNamePlausibility, MatchStateOrProvinceName) {
  const TMatchCase cases[] = {
      {"tex", 1, 1, 4},
      {"texan", 1, 0, 6},
      {"-tx", 1, 0, 2},
      {"Texas", 1, 0, 6},                  // no Title-case form
      {"TEXAS", 1, 1, 6},
      {"tex-mex", 1, 1, 4},
      {"texas", 1, 1, 6},
      {"mo", 1, 1, 3},
      {"moe", 1, 0, 4},
      {"quebec", 1, 1, 7},
      {"georgia", 1, 0, 8},
      {"nova scotia", 1, 0, 5},
      {"new texas", 5, 1, 10},
      {"tex", 4, 0, 4},
      {"", 1, 0, 1},
  };
  ExpectMatches(MatchStateOrProvinceName, cases);
  // Every listed place name must match whole with code 1, and the count pins the list at 94
  // entries.
  const auto entries = ReadHeuristicsData("FirstNamePlaceNames.txt");
  ASSERT_EQ(entries.size(), 94u);
  for (const TLexiconEntry& e : entries) {
    int pos = 1;
    EXPECT_EQ(MatchStateOrProvinceName(e.Text, pos), 1) << e.Text;
    // The position ends one past the entry, so no entry matches only a prefix of itself.
    EXPECT_EQ(pos, static_cast<int>(e.Text.size()) + 1) << e.Text;
  }
}

}  // namespace
