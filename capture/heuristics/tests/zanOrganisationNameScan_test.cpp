/*
 * Checks FindOrganisationName and the helpers it is built from, with 1-based positions throughout:
 * Start is the first character of the name and End is one past its last, so Copy(text, start, end
 * - start) yields the name. Three tables scan whole texts and compare the span found with the
 * first occurrence of the expected name. These tables cover the keyword pass, the word-shape pass
 * and the field-label pass. Further tests give the stretch bounds explicitly, then drive the right
 * run, the left run and three small predicates directly.
 */
#include "capture/heuristics/zanOrganisationNameScan.h"

#include <gtest/gtest.h>

#include <string>

#include "capture/heuristics/tests/heuristicsTestSupport.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

// A whole text as the stretch (From 1, Limit its length) and the name found in it: the first
// occurrence of Name, or nothing when Name is null.
struct TScanCase {
  const char* Text;
  const char* Name;
  const char* Why;
};

// Runs every case with the whole text as the stretch 1..length and reports the case's Why on
// failure. A null Name only requires no find; otherwise the span must equal the expected name and
// start where that name first occurs.
template <size_t N>
void ExpectNames(const TScanCase (&cases)[N]) {
  for (const TScanCase& c : cases) {
    const std::string text = c.Text;
    // Both start at -1 so that a missed case prints nothing taken from them.
    int start = -1, end = -1;
    const bool found =
        FindOrganisationName(text, LowerCase(text), start, end, 1, static_cast<int>(text.size()));
    if (c.Name == nullptr) {
      // Start and End are copied out only on a find, since on a miss they may still hold -1.
      EXPECT_FALSE(found) << "'" << text << "' gave '" << (found ? Copy(text, start, end - start) : "")
                          << "': " << c.Why;
      continue;
    }
    ASSERT_TRUE(found) << "'" << text << "': " << c.Why;
    // The expected span is the first occurrence, so a name given with a leading blank ("
    // University of Tarsen") pins Start to that blank.
    const size_t at = text.find(c.Name);
    ASSERT_NE(at, std::string::npos) << c.Name;
    EXPECT_EQ(Copy(text, start, end - start), c.Name) << "'" << text << "': " << c.Why;
    // find gives a 0-based index and Start is 1-based: "Acme Corp" in "Boston based Acme Corp" is
    // at index 13, so Start must be 14.
    EXPECT_EQ(start, static_cast<int>(at) + 1) << "'" << text << "': " << c.Why;
  }
}

// Names built around a keyword: school, facility and company words, and lead-ins such as
// "University of". From the keyword, the left run widens the name back over capitalised words and
// connectors, and the right run widens it forward. A left run that fails leaves Start where the
// keyword pass put it.
TEST(OrganisationNameScan, KeywordPass) {
  const TScanCase cases[] = {
      {"Halvern University", "Halvern University", "a school ending"},
      {"University of Tarsen", "University of Tarsen", "a lead-in"},
      {"Acme Corp, Ltd", "Acme Corp, Ltd", "a second company ending after a comma"},
      {"Tarsen's Inc", "Tarsen's Inc", "a possessive is read with its word"},
      {"TARSEN'S INC", "TARSEN'S INC", "also in capitals"},
      {"Tarsen Hospital & Clinic", "Tarsen Hospital & Clinic", "a conjunction and a facility"},
      {"Association of Widget.com Makers", "Association of Widget.com Makers", ".com stays in the word"},
      {"University of   Tarsen", nullptr, "at most two blanks before the first word"},
      {"Contact the University of Tarsen", "Contact the University of Tarsen",
       "the left run passes the connector and takes the capitalised line start"},
      {"said University of Tarsen", " University of Tarsen", "the left run fails; Start stays on the blank"},
      {"QRV Corp", "QRV Corp", "three characters back, two capitals"},
      {"Abc Corp", nullptr, "three characters back without two capitals"},
      {"Kelso Consulting", "Kelso Consulting", "a business word ending its line"},
      {"Kelso Consulting is hiring", nullptr, "a business word must end its line"},
      {"Kelso Consulting  \n", "Kelso Consulting  ", "the blanks before the line break are taken"},
      {"Kelso Consulting, Inc.", "Kelso Consulting, Inc.", "a comma and a company ending"},
      {"Kelso Consulting and Software", "Kelso Consulting and Software", "and a further business word"},
      {"Boston based Acme Corp", "Acme Corp", "the left run stops at \"based\""},
      {"Boston About Acme Corp", "Acme Corp", "\"About\" stops it too"},
      {"we use Brown Group", nullptr, "\"use\" is no connector"},
      {"the Brown Group", "Brown Group", "a connector opening the line is not taken"},
      {"Ace Hospital of Tarsen", "Ace Hospital of Tarsen", "the left run fails but leaves Start"},
      {"Acme Corp Building West", "Acme Corp Building West", "the words after the ending join"},
      {"Acme Corp\nBuilding West", "Acme Corp", "not across a line break"},
      {"University of Tarsen (Main)", "University of Tarsen (Main)", "the closing parenthesis"},
      {"University of Tarsen area", "University of Tarsen", "the name never ends in a lower-case word"},
      {"Society for the study of Tarsen", nullptr, "two lower-case words in a row"},
      {"Kelso Consulting of Tarsen", "Kelso Consulting of Tarsen", "of and a short name"},
      {"Kelso Consulting of Tarsen Bay Area Now", nullptr, "more than two words after of"},
      {"Tarsen Bay Big Widgets Consulting", "Tarsen Bay Big Widgets Consulting", "cap of three"},
      {"The Tarsen Bay Big Widgets Consulting", nullptr, "four words before the business word"},
      {"University of", nullptr, "a lead-in that ends the text"},
      {"University of\nTarsen", "University of\nTarsen", "the right run starts on the line break"},
      {"University of\r\nTarsen", nullptr, "CR LF"},
      {"University of \nTarsen", nullptr, "a blank before the line break"},
      {"Acme. Kelso Consulting", "Kelso Consulting", "the left run stops at the period"},
      {"Meet Dr Smith of Tarsen Medical Center", "Meet Dr Smith of Tarsen Medical Center",
       "the left run takes the connector between capitalised words and the line start"},
  };
  ExpectNames(cases);
}

// Names recognised by a word's shape. One shape is a mixed-case word that is not a surname prefix.
// The other is a run of three capitals followed by a capitalised word after a space, or by any
// word after a hyphen. Each shape needs a further character of the stretch after it.
TEST(OrganisationNameScan, WordShapePass) {
  const TScanCase cases[] = {
      {"ZipLoom now", "ZipLoom", "a mixed-case word followed by text of the stretch"},
      {"ZipLoom", nullptr, "a mixed-case word must be followed by a character of the stretch"},
      {"ZipLoom. Then", nullptr, "not before a period"},
      {"McTavish is here", nullptr, "a surname prefix"},
      {"LeBlanc and DeVito met", nullptr, "La, Le, De too"},
      {"One Two Three ZipLoom now", "One Two Three ZipLoom", "the open word is not counted"},
      {"Zero One Two Three ZipLoom now", "ZipLoom", "more than two words before"},
      {"QRV Global today", "QRV Global", "capitals, a space and a capitalised word"},
      {"QRV-led effort", "QRV-led", "after a hyphen a lower-case word"},
      {"QRV led effort", nullptr, "after a space not"},
      {"QRV Global", nullptr, "the second word must be followed by a character of the stretch"},
      {"QRVX Global today", nullptr, "only three capitals before a space"},
      {"IBM-Lotus Notes now", "IBM-Lotus Notes", "the right run goes on"},
  };
  ExpectNames(cases);
}

// A label such as Company or Firm must be followed by a separator (colon, hyphen or equals sign)
// and then a capitalised word. Only the text after the separator is returned.
TEST(OrganisationNameScan, FieldLabelPass) {
  const TScanCase cases[] = {
      {"Company: Acme Widgets", "Acme Widgets", "an organisation label with its separator"},
      {"company acme", nullptr, "no separator"},
      {"Firm - Acme", "Acme", "a hyphen separates"},
      {"Company name = Acme", "Acme", "an equals sign separates"},
      {"Company:    acme", nullptr, "no capitalised word after it"},
      // After another label the search goes on right behind it, so the organisation label
      // that follows is read whole.
      {"address: Company: Acme Widgets", "Acme Widgets", "a label right after another"},
      {"city: Boston firm: Acme", "Acme", "a label further on"},
  };
  ExpectNames(cases);
}

TEST(OrganisationNameScan, StretchBounds) {
  const std::string text = "see Kelso Consulting here";
  const std::string lower = LowerCase(text);
  int start = 0, end = 0;
  // Only the stretch is scanned: "Kelso Consulting" ends the stretch 5..20.
  EXPECT_FALSE(FindOrganisationName(text, lower, start, end, 1, static_cast<int>(text.size())));
  // "Kelso Consulting" occupies positions 5..20, so a stretch of 5..20 makes the business word end
  // the stretch.
  ASSERT_TRUE(FindOrganisationName(text, lower, start, end, 5, 20));
  EXPECT_EQ(Copy(text, start, end - start), "Kelso Consulting");
  EXPECT_FALSE(FindOrganisationName(text, lower, start, end, 21, 20));  // From > Limit
  // A stretch reaching past the text is cut to it, also below position 1.
  EXPECT_FALSE(FindOrganisationName(text, lower, start, end, -5, 1000));
  // From 0 and Limit 99 are cut to 1..9; End 10 is one past the last character.
  ASSERT_TRUE(FindOrganisationName("Acme Corp", "acme corp", start, end, 0, 99));
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 10);
  EXPECT_FALSE(FindOrganisationName("", "", start, end, 1, 0));

  // A further ending after the first one joins the name only when it ends within the stretch
  // (found by the fuzzer: the joined word ran one past the stretch's end).
  const std::string joined("\fLLLLLLC,LL4\fLLLLLLC,LLLLC,LLC,LLC,LLC@,,.");
  // The length is pinned so that the stretch 3..33 lies well inside the text.
  ASSERT_EQ(joined.size(), 42u);
  ASSERT_TRUE(FindOrganisationName(joined, LowerCase(joined), start, end, 3, 33));
  // Limit 33 is the last position that may be read, so End, being one past, can be at most 34.
  EXPECT_LE(end, 34);
  EXPECT_LT(start, end);
}

// Each call starts at position 1 with Limit as the last readable position. End receives one past
// the name, and words receives the count of capitalised words taken.
TEST(OrganisationNameScan, RightRun) {
  int end = -7, words = -1;
  // Writes nothing on failure.
  EXPECT_FALSE(ExtendOrgNameRight("   Acme", 1, end, 7, words));
  EXPECT_EQ(end, -7);
  EXPECT_EQ(words, 0);
  // End 17 is one past "Tarsen". The count of 2 holds "Acme" and "Tarsen" but not "of".
  ASSERT_TRUE(ExtendOrgNameRight("  Acme of Tarsen", 1, end, 16, words));
  EXPECT_EQ(end, 17);
  EXPECT_EQ(words, 2);
  // "3M" and "Company" are taken, and End 12 stops before the blank and the lower-case "x".
  ASSERT_TRUE(ExtendOrgNameRight(" 3M Company x", 1, end, 13, words));  // a digit before a capital
  EXPECT_EQ(end, 12);
  EXPECT_EQ(words, 2);
  // ".net" stays in the word, so End 10 is one past "t".
  ASSERT_TRUE(ExtendOrgNameRight(" Acme.net x", 1, end, 11, words));
  EXPECT_EQ(end, 10);
  ASSERT_TRUE(ExtendOrgNameRight(" Acme.ne", 1, end, 8, words));  // ".ne" is no domain
  EXPECT_EQ(end, 6);
  // Limit 6 is the blank after "Acme", so "Tarsen" is never read and End stops at 6.
  ASSERT_TRUE(ExtendOrgNameRight(" Acme Tarsen", 1, end, 6, words));  // not past Limit
  EXPECT_EQ(end, 6);
  EXPECT_EQ(words, 1);
  // Limit 5 is the last letter of "Acme", and the word still counts as complete.
  ASSERT_TRUE(ExtendOrgNameRight(" Acme Tarsen", 1, end, 5, words));
  EXPECT_EQ(end, 6);
  EXPECT_EQ(words, 1);
  // The blank that ends a word is not counted: three blanks between words pass, four stop.
  ASSERT_TRUE(ExtendOrgNameRight(" Acme   Tarsen", 1, end, 14, words));
  EXPECT_EQ(end, 15);
  EXPECT_EQ(words, 2);
  ASSERT_TRUE(ExtendOrgNameRight(" Acme    Tarsen", 1, end, 15, words));
  EXPECT_EQ(end, 6);
  EXPECT_EQ(words, 1);
  EXPECT_FALSE(ExtendOrgNameRight("Acme", 9, end, 4, words));  // beyond the text
}

// Arguments are the text, the position the run starts back from, StartPos (written), 1 and
// MaxWords. Position 14 in "x of the Acme Corp" is the blank before "Corp".
TEST(OrganisationNameScan, LeftRun) {
  int start = 0;
  // StartPos is written also when the run fails.
  EXPECT_FALSE(ExtendOrgNameLeft("Ace Corp", 4, start, 1, 0));
  EXPECT_EQ(start, 1);
  EXPECT_FALSE(ExtendOrgNameLeft("x of the in Acme Corp", 17, start, 1, 0));  // three connectors
  // The run stops before the lower-case "x", so neither connector is taken and Start lands on
  // "Acme" at 10.
  EXPECT_TRUE(ExtendOrgNameLeft("x of the Acme Corp", 14, start, 1, 0));
  EXPECT_EQ(start, 10);
  // "often" is passed over like a connector, so the run reaches "Bank" at 1.
  EXPECT_TRUE(ExtendOrgNameLeft("Bank often Acme Corp", 16, start, 1, 0));  // first letters count
  EXPECT_EQ(start, 1);
  // Four capitalised words stand before position 21, more than MaxWords 2.
  EXPECT_FALSE(ExtendOrgNameLeft("Acme Ltd Big Widgets Corp", 21, start, 1, 2));  // MaxWords
  // The line break at 7 ends the run, so Start is "Big" at 8.
  EXPECT_TRUE(ExtendOrgNameLeft("Tarsen\nBig Widgets Corp", 19, start, 1, 0));  // not across the break
  EXPECT_EQ(start, 8);
  // Initials with periods and a hyphenated name are taken, from position 17 (the blank before "&")
  // back to 1.
  EXPECT_TRUE(ExtendOrgNameLeft("A.B. Smith-Jones & Sons", 17, start, 1, 0));
  EXPECT_EQ(start, 1);
  EXPECT_FALSE(ExtendOrgNameLeft("Acme", 0, start, 1, 0));  // position 0 reads as nothing
  EXPECT_EQ(start, 0);
  // On this failure StartPos receives the given position, 9.
  EXPECT_FALSE(ExtendOrgNameLeft("Acme", 9, start, 1, 0));
  EXPECT_EQ(start, 9);
}

TEST(OrganisationNameScan, SmallTests) {
  // A capital counts only among the first three characters of the range and inside it: "aBc" over
  // 1..1 and "abcD" over 1..4 fail. A word opening with one or two digits passes without any
  // capital; "123x" does not.
  EXPECT_TRUE(HasCapitalNearStart("Abc", 1, 3));
  EXPECT_TRUE(HasCapitalNearStart("aBc", 1, 3));
  EXPECT_FALSE(HasCapitalNearStart("aBc", 1, 1));
  EXPECT_TRUE(HasCapitalNearStart("abC", 1, 3));
  EXPECT_FALSE(HasCapitalNearStart("abC", 1, 2));
  EXPECT_TRUE(HasCapitalNearStart("3com", 1, 4));
  EXPECT_TRUE(HasCapitalNearStart("12th", 1, 4));
  EXPECT_FALSE(HasCapitalNearStart("123x", 1, 4));
  EXPECT_FALSE(HasCapitalNearStart("abcD", 1, 4));

  // The word must end exactly at the given position and be lower case or capitalised. All capitals
  // are refused, as is a position one short or one past.
  EXPECT_TRUE(EndsWithBasedOrAbout("Boston based", 12));
  EXPECT_TRUE(EndsWithBasedOrAbout("Based", 5));
  EXPECT_TRUE(EndsWithBasedOrAbout("about", 5));
  EXPECT_FALSE(EndsWithBasedOrAbout("BASED", 5));
  EXPECT_FALSE(EndsWithBasedOrAbout("based", 4));
  EXPECT_FALSE(EndsWithBasedOrAbout("based", 6));

  // Only a space and a comma count; a tab and a period do not.
  EXPECT_TRUE(IsSpaceOrComma(' '));
  EXPECT_TRUE(IsSpaceOrComma(','));
  EXPECT_FALSE(IsSpaceOrComma('\t'));
  EXPECT_FALSE(IsSpaceOrComma('.'));
}

}  // namespace
