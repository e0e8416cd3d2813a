/*
 * Tests the extractor's address pass against a fixture ZIP-code table. The tests cover which
 * street, second line, city, state and ZIP it takes from plain text, the score of each candidate,
 * which candidate becomes the output address, and how the found address is masked in MaskedText.
 * The fixture parser runs only the address pass, with the fixture table as DataSetZipcodes, and
 * Lines flattens every candidate with its score. The word helpers and CheckZipCode are also tested
 * directly. A last test runs the names pass over the real name library to show that masking hides
 * a city that reads as a name.
 */
#include "capture/parser/extractor/ixoAddressPass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/extractor/ixoZipCodeDataSet.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "platform/db.h"

namespace {

// A ZIP-code table of a few rows, with the fields a test gives it.
class TFixtureZipTable : public TixoZipCodeDataSet {
public:
  struct TRow {
    std::string Zip, City, State;
  };
  // Fields lists the columns the table claims to have; leaving one out makes every Locate or
  // FieldText naming it raise, as the missing-field test needs.
  explicit TFixtureZipTable(std::vector<TRow> Rows, std::vector<std::string> Fields = {"ZIPCODE", "CITY", "STATE"})
      : FRows(std::move(Rows)), FFields(std::move(Fields)) {}

  // Checks the field before counting, so a call that raises adds no lookup. Whatever FieldName is,
  // only the Zip column is compared, and the first matching row wins.
  bool Locate(std::string_view FieldName, std::string_view Value) override {
    Check(FieldName);
    ++Lookups;
    for (size_t i = 0; i < FRows.size(); ++i)
      if (FRows[i].Zip == Value) {
        FCurrent = static_cast<int>(i);
        return true;
      }
    return false;
  }
  std::string FieldText(std::string_view FieldName) const override {
    Check(FieldName);
    // Needs a successful Locate first: while FCurrent is -1 the conversion yields a huge index and
    // at() throws std::out_of_range.
    const TRow& r = FRows.at(static_cast<size_t>(FCurrent));
    // Once Check has passed, any name other than ZIPCODE or CITY reads the state.
    return FieldName == "ZIPCODE" ? r.Zip : FieldName == "CITY" ? r.City : r.State;
  }
  // Counts the Locate calls that passed Check, so a test can tell whether the pass asked the table
  // at all.
  int Lookups = 0;

private:
  void Check(std::string_view FieldName) const {
    for (const std::string& f : FFields)
      if (f == FieldName) return;
    // Raises EDatabaseError with the "Field 'X' not found" text the missing-field test compares.
    throw EDatabaseError(FieldNotFoundText(FieldName));
  }
  std::vector<TRow> FRows;
  std::vector<std::string> FFields;
  int FCurrent = -1;
};

const char kSpringfield[] = "123 Main St\r\nSuite 200\r\nSpringfield, IL 62704\r\n";

// An extractor with only the address pass on.
class AddressPass : public ::testing::Test {
protected:
  void SetUp() override {
    TixoParserParserSettings& s = p.ParserSettings();
    // Resets to defaults before choosing the passes, so only the switches set here differ from
    // them.
    s = TixoParserParserSettings();
    s.ParseNames = s.ParseTitles = s.ParseEmails = s.ParseUrls = s.ParsePhones = false;
    s.ParseReloTravel = s.ParseCitizenship = false;
    s.ParseAddress = true;
    p.DataSetZipcodes = &table;
    p.DocumentHasTags = false;  // plain text keeps its line breaks
  }
  void Run(const std::string& Text) {
    p.InputText = Text;
    p.Parse();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> v;
    const TStringList& a = p.OutputEx().Addresses();
    // Each stored address string ends in a separator, so the score appended here reads as the last
    // column, e.g. "...|USA|19".
    for (int i = 0; i < a.Count(); ++i) v.push_back(a.Strings(i) + std::to_string(p.OutputEx().GetAddress(i)->Score));
    return v;
  }
  TFixtureZipTable table{{{"62704", "Springfield", "IL"}, {"78701", "Austin", "TX"}}};
  TixoParser p;
};

TEST_F(AddressPass, StreetSecondLineCityStateAndZipWithTheirRecord) {
  Run(kSpringfield);
  const TixoParserAddress& a = p.Output().Address;
  EXPECT_EQ(a.Score, 24);  // 3 street line, 3 second line, 2 state code, 16 table
  EXPECT_EQ(a.Address1, "123 Main St");
  EXPECT_EQ(a.Address2, "Suite 200");
  EXPECT_EQ(a.City, "Springfield");
  EXPECT_EQ(a.State2, "IL");
  EXPECT_EQ(a.State, "Illinois");
  EXPECT_EQ(a.Zip, "62704");
  EXPECT_EQ(a.Country, "USA");
  EXPECT_EQ(a.Country2, "");
  // The window that starts at the second line is kept too, below the best.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Suite 200||Springfield|Illinois|62704|USA|19",
                                               "123 Main St|Suite 200|Springfield|Illinois|62704|USA|24"}));
}

TEST_F(AddressPass, WithoutARecordTheWordTestsAlone) {
  TFixtureZipTable empty{{}};
  p.DataSetZipcodes = &empty;
  // Without a record, the table's 16 points, the full state name and the country drop out: 3 + 3 +
  // 2 is 8, and only one candidate remains.
  Run(kSpringfield);
  const TixoParserAddress& a = p.Output().Address;
  EXPECT_EQ(a.Score, 8);
  EXPECT_EQ(a.Address1 + "|" + a.Address2 + "|" + a.City + "|" + a.State2 + "|" + a.Zip + "|" + a.Country,
            "123 Main St|Suite 200|Springfield|IL|62704|");
  EXPECT_EQ(p.OutputEx().Addresses().Count(), 1);
}

TEST_F(AddressPass, WithoutATableThePassDoesNotRun) {
  p.DataSetZipcodes = nullptr;
  Run(kSpringfield);
  EXPECT_EQ(p.OutputEx().Addresses().Count(), 0);
  EXPECT_EQ(p.Output().Address.City, "");
  // With no table, nothing is masked either.
  EXPECT_EQ(p.MaskedText, p.DocumentText);
  p.ExtractAddresses();  // called directly it does nothing either
  EXPECT_EQ(p.OutputEx().Addresses().Count(), 0);
}

TEST_F(AddressPass, TheBestOfTwoAddressesIsTheOutput) {
  Run(std::string(kSpringfield) + "\r\nbranch office:\r\n500 Congress Ave\r\nAustin, TX 78701\r\n");
  // The output is the highest scorer, Springfield at 24, although the list holds Austin between
  // two Springfield candidates.
  EXPECT_EQ(p.Output().Address.City, "Springfield");
  std::vector<std::string> cities;
  for (int i = 0; i < p.OutputEx().Addresses().Count(); ++i) cities.push_back(p.OutputEx().GetAddress(i)->City);
  EXPECT_EQ(cities, (std::vector<std::string>{"Springfield", "Austin", "Springfield"}));
  // The avenue line 3, the state code 2, the table 16.
  EXPECT_EQ(p.OutputEx().GetAddress(1)->Score, 21);
  EXPECT_EQ(p.OutputEx().GetAddress(1)->Address1, "500 Congress Ave");
}

TEST_F(AddressPass, OfEqualScoresTheFirstFoundIsTheOutput) {
  TFixtureZipTable empty{{}};
  p.DataSetZipcodes = &empty;
  Run("123 Main St\nSuite 200\nSpringfield, IL 62704\n\nsee also\n\n456 Oak St\nSuite 9\nDover, DE 19901\n");
  ASSERT_EQ(p.OutputEx().Addresses().Count(), 2);
  EXPECT_EQ(p.OutputEx().GetAddress(0)->Score, p.OutputEx().GetAddress(1)->Score);
  // With equal scores the output stays Springfield, the earlier address in the text, though the
  // list holds Dover first.
  EXPECT_EQ(p.OutputEx().GetAddress(0)->City, "Dover");
  EXPECT_EQ(p.Output().Address.City, "Springfield");
}

// One address per case, without a table record.
struct TAddressCase {
  const char* Text;
  const char* Expected;  // Address1|Address2|City|State2|Zip|Country|Score, or "" when none
};

class AddressCases : public AddressPass, public ::testing::WithParamInterface<TAddressCase> {};

TEST_P(AddressCases, Found) {
  TFixtureZipTable empty{{}};
  // The empty table leaves each score to the words alone, so the usual US case scores 3 + 3 + 2 =
  // 8.
  p.DataSetZipcodes = &empty;
  Run(GetParam().Text);
  const TixoParserAddress& a = p.Output().Address;
  // An empty string stands for no candidate at all; otherwise the output address is flattened with
  // its score last.
  const std::string got = p.OutputEx().Addresses().Count() == 0
                              ? std::string()
                              : a.Address1 + "|" + a.Address2 + "|" + a.City + "|" + a.State2 + "|" + a.Zip + "|" +
                                    a.Country + "|" + std::to_string(a.Score);
  EXPECT_EQ(got, GetParam().Expected) << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, AddressCases,
    ::testing::Values(
        // ZIP+4 gives its five digits.
        TAddressCase{"123 Main St, Suite 200, Springfield, IL 62704-1234\n",
                     "123 Main St|Suite 200|Springfield|IL|62704||8"},
        // A Canadian postal code keeps its inner space and gives the country.
        TAddressCase{"55 North Main St, Suite 4, Toronto, ME K1A 0B1\n", "55 North Main St|Suite 4|Toronto|ME|K1A 0B1|Canada|11"},
        // A state name in full.
        TAddressCase{"1 Elm Street\nBldg 7\nAustin\nTexas 78701\n", "1 Elm Street|Bldg 7|Austin|TX|78701||10"},
        // City, state and ZIP on one line without a comma.
        TAddressCase{"742 Evergreen Terrace, Apt 3\nSpringfield IL 62704\n",
                     "742 Evergreen Terrace|Apt 3|Springfield|IL|62704||8"},
        // A street line without a digit is never an address.
        TAddressCase{"Main Street, Suite 200, Springfield, IL 62704\n", ""},
        // Nor is a city of six words.
        TAddressCase{"123 Main St, Suite 200, One Two Three Four Five Six, IL 62704\n", ""},
        // A lower-case " inc." ahead of the street line is cut; an upper-case one is not.
        TAddressCase{"Acme inc. 123 Main St, Suite 200, Springfield, IL 62704\n",
                     "123 Main St|Suite 200|Springfield|IL|62704||8"},
        TAddressCase{"Acme Inc. 123 Main St, Suite 200, Springfield, IL 62704\n",
                     "Acme Inc. 123 Main St|Suite 200|Springfield|IL|62704||8"},
        // A unit on the street line is the second line.
        TAddressCase{"123 Main St Suite 200, Springfield, IL 62704\n", "123 Main St|Suite 200|Springfield|IL|62704||8"},
        // The "-" segments that push the last lines through are no ZIP code.
        TAddressCase{"123 Main St, Suite 200, Springfield, IL", "123 Main St|Suite 200|Springfield|IL|||8"}));

TEST_F(AddressPass, TheTableIsAskedForFiveDigitCodesOnly) {
  // A Canadian code never reaches Locate; the five-digit 62704 does.
  Run("123 Main St, Suite 200, Toronto, ME K1A 0B1\n");
  EXPECT_EQ(table.Lookups, 0);
  Run(kSpringfield);
  EXPECT_GT(table.Lookups, 0);
}

TEST_F(AddressPass, AMissingTableFieldRaisesOutOfParse) {
  // Each table field is left out in turn. Parse lets the EDatabaseError through, and a Run that
  // returns counts as a failure.
  for (const char* missing : {"ZIPCODE", "CITY", "STATE"}) {
    std::vector<std::string> fields;
    for (const char* f : {"ZIPCODE", "CITY", "STATE"})
      if (std::string(f) != missing) fields.push_back(f);
    TFixtureZipTable broken{{{"62704", "Springfield", "IL"}}, fields};
    p.DataSetZipcodes = &broken;
    try {
      Run(kSpringfield);
      ADD_FAILURE() << missing;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), "Field '" + std::string(missing) + "' not found");
    }
  }
}

TEST_F(AddressPass, TheWholeAddressIsMasked) {
  // The indentation and line breaks inside the address are masked too: every byte from the 1 of
  // 123 through the last ZIP digit becomes \2, and the text on both sides is unchanged.
  const std::string text = "Call us.\r\n123 Main St\r\n   Suite 200\r\n   Springfield,  IL 62704\r\nThanks";
  Run(text);
  ASSERT_EQ(p.Output().Address.Score, 24);
  const size_t first = text.find("123");
  const size_t last = text.find("62704") + 5;
  EXPECT_EQ(p.MaskedText.substr(0, first), text.substr(0, first));
  EXPECT_EQ(p.MaskedText.substr(first, last - first), std::string(last - first, '\2'));
  EXPECT_EQ(p.MaskedText.substr(last), text.substr(last));
}

TEST(AddressWordTests, Table) {
  // Positions are 1-based and 0 means not found: IL starts at 13 after the 12 characters of
  // "Springfield ", and St at 10 in "123 Main St".
  EXPECT_EQ(CountAlnumWords("123 Main St."), 3);
  EXPECT_EQ(CountAlnumWords("--"), 0);
  EXPECT_TRUE(HasLetter("12a") && !HasLetter("12-3"));
  EXPECT_TRUE(HasDigit("a1") && !HasDigit("abc"));
  EXPECT_EQ(FindStateCodeWord("Springfield IL 62704"), 13);
  EXPECT_EQ(FindStateCodeWord("ILL 62704"), 0);  // two letters exactly
  // Lower-case tx is found at 4.
  EXPECT_EQ(FindStateCodeWord("xx tx"), 4);
  EXPECT_EQ(FindStateNameStart("Dallas Texas 75001"), 8);
  EXPECT_EQ(FindStateNameStart("Dallas 75001"), 0);
  EXPECT_EQ(FindUnitDesignator("123 Main St Suite 200"), 13);
  EXPECT_EQ(FindUnitDesignator("123 Main St #5"), 13);
  EXPECT_EQ(FindUnitDesignator("123 Main St"), 0);
  EXPECT_EQ(FindStreetSuffixWord("123 Main St"), 10);
  // A suffix counts only as a whole word, so Stx gives 0.
  EXPECT_EQ(FindStreetSuffixWord("123 Main Stx"), 0);
  EXPECT_TRUE(HasCompassWord("55 North Main St"));
  EXPECT_FALSE(HasCompassWord("55 Northern Rd"));
}

TEST(CheckZipCode, ScoresAndState) {
  TFixtureZipTable table{{{"62704", "Springfield", "IL"}}};
  struct TCase {
    std::string Zip, City, State;
    int Score;
    std::string Country, StateAfter;
  };
  // Scores add 10 for a record, 4 for a city equal to the record's city regardless of case, and 2
  // for a state equal to its code or name. With a record, the state becomes its code, so TX turns
  // into IL with 14.
  for (const TCase& c : std::vector<TCase>{
           {"62704", "springfield", "il", 2 + 4 + 10, "USA", "IL"},
           {"62704", "Chicago", "Illinois", 2 + 10, "USA", "IL"},
           {"62704", "Springfield", "TX", 4 + 10, "USA", "IL"},
           {"99999", "Springfield", "IL", 0, "", "IL"},
           {"6270", "Springfield", "IL", 0, "", "IL"},
           {"K1A 0B1", "Ottawa", "ON", 1, "Canada", "ON"},
           {"K1A  0B", "Ottawa", "ON", 0, "", "ON"},
       }) {
    std::string country, state = c.State;
    int score = 0;
    CheckZipCode(table, c.Zip, country, score, c.City, state);
    EXPECT_EQ(score, c.Score) << c.Zip << " " << c.State;
    EXPECT_EQ(country, c.Country) << c.Zip;
    EXPECT_EQ(state, c.StateAfter) << c.Zip;
  }
}

// The names pass reads MaskedText: a city that reads as a person's name is no name once the
// address around it is masked, up to its ZIP code.
TEST(AddressMask, TheNamesPassFindsNoNameInsideAnAddress) {
  // The names pass needs the real name database to read Kelly Carter as a person's name.
  TScratchNameLibrary library;
  TFixtureZipTable table{{{"39201", "Jackson", "MS"}}};
  TixoParser p;
  p.DocumentHasTags = false;
  p.ParserSettings().ParseTitles = p.ParserSettings().ParsePhones = p.ParserSettings().ParseUrls = false;
  p.ParserSettings().ParseEmails = false;
  const std::string text =
      "Write to Mary Jones at\r\n12 Oak Rd\r\n          Suite 5\r\n          Kelly Carter, MS 39201\r\n";
  p.InputText = text;
  p.DataSetZipcodes = &table;
  p.Parse();
  std::vector<std::string> names;
  for (int i = 0; i < p.OutputEx().Names.Count(); ++i) names.push_back(p.OutputEx().Names.Strings(i));
  EXPECT_EQ(names, std::vector<std::string>{"Mary Jones"});
  // Without the pass the same words are a name.
  p.DataSetZipcodes = nullptr;
  p.Parse();
  names.clear();
  for (int i = 0; i < p.OutputEx().Names.Count(); ++i) names.push_back(p.OutputEx().Names.Strings(i));
  EXPECT_EQ(names, (std::vector<std::string>{"Mary Jones", "Kelly Carter MS"}));
}

}  // namespace
