/*
 * Tests the location scan at three levels: FindLocationWindows on raw text, the scanner's grouping
 * of hand-laid tokens into contacts, and whole parses through the extractor. The grouping fixture
 * fills the scanner's texts and token list directly, runs GroupTokens and flattens each contact
 * into one pipe-separated string, so a whole contact is compared at once. The pass fixture keeps a
 * scratch name library alive and switches the unrelated passes off before each test.
 */
#include "capture/parser/extractor/OrvantLocationScan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "components/records/zanContact.h"

namespace {

using TWindows = std::vector<std::pair<int, int>>;

TEST(FindLocationWindows, AroundStateAndZipPairs) {
  // Neither the four-digit nor the six-digit number yields a window.
  EXPECT_EQ(FindLocationWindows("No postal code in this text at all, 1234 or 123456."), TWindows{});
  const std::string first = "Office: 1 Main St, Springfield, IL 62704.";
  // e1 is the 1-based position just past the ZIP: find's 0-based 35 becomes 36, and the five
  // digits bring it to 41, which is also the text's length.
  const int e1 = static_cast<int>(first.find("62704")) + 1 + 5;
  // A window spans 128 characters before the code and 64 after it, kept within the text: 36 − 128
  // stays at 1, and 41 + 64 is cut to 42, one past the last character.
  EXPECT_EQ(FindLocationWindows(first), (TWindows{{1, static_cast<int>(first.size()) + 1}}));

  // A second pair that starts at most 192 characters after the end of the first extends its
  // window; one further away opens a window of its own.
  for (int gap : {192, 193}) {
    const int b2 = e1 + gap;  // where the second code is to begin
    // Pads with spaces so "TX 78701" starts at 0-based b2 − 4 and its digits at 1-based b2; the
    // 100 trailing spaces keep the second window's end, b2 + 69, inside the text.
    const std::string text =
        first + std::string(static_cast<size_t>(b2 - 4) - first.size(), ' ') + "TX 78701" + std::string(100, ' ');
    ASSERT_EQ(static_cast<int>(text.find("78701")) + 1, b2);
    const TWindows windows = FindLocationWindows(text);
    // 192 is 128 + 64: at gap 192, b2 is 233 and its window would begin at 105, the first window's
    // end, giving one window {1, 302}; at 193, b2 is 234 and {1, 105} and {106, 303} stay apart.
    if (gap == 192)
      EXPECT_EQ(windows, (TWindows{{1, b2 + 5 + 64}}));
    else
      EXPECT_EQ(windows, (TWindows{{1, e1 + 64}, {b2 - 128, b2 + 5 + 64}}));
  }
}

// Tokens laid by hand over a text, grouped by the scanner.
class LocationGrouping : public ::testing::Test {
protected:
  // Must run before Token, which searches SourceText; Tokens is reset with the new text length.
  void Lay(const std::string& Text) {
    s.SourceText = s.WorkText = Text;
    s.TextLength = static_cast<int>(Text.size());
    s.Tokens.Reset(s.TextLength);
  }
  // The token over the first occurrence of Word.
  void Token(const std::string& Word, uint8_t Kind, int Link = 0) {
    // The start is 1-based. A missing word gives npos, which converts to -1 here, so start is 0
    // and the assert names the word; the end is one past the last character.
    const int start = static_cast<int>(s.SourceText.find(Word)) + 1;
    ASSERT_GT(start, 0) << Word;
    s.Tokens.Add(Word, Kind, start, start + static_cast<int>(Word.size()), Link, 0);
  }
  std::vector<std::string> Grouped() {
    // Cleared first so a second call does not add to the first call's contacts.
    s.Contacts().Clear();
    s.GroupTokens();
    std::vector<std::string> v;
    for (int i = 0; i < s.Contacts().Count(); ++i) {
      const TzanContact& c = *s.Contacts().Items(i);
      // Column order of every expected string: last name, company, department, address 1 and 2,
      // city, state, ZIP, country, job title, e-mail.
      v.push_back(c.Name.Last + "|" + c.Company + "|" + c.Department + "|" + c.Address1 + "|" + c.Address2 + "|" +
                  c.City + "|" + c.State + "|" + c.Zip + "|" + c.Country + "|" + c.JobTitle + "|" + c.Email);
    }
    return v;
  }
  TOrvantLocationScanner s;
};

TEST_F(LocationGrouping, AContactNeedsAnAddressLineAndACity) {
  // Only the first block becomes a contact, because the Dover block has a city but no address
  // line. No token marks Sales or USA; they appear only in the lists set below.
  Lay("Acme Corp\n1 Main St\nSpringfield IL 62704\nsales@acme.example\n\nOnly a city: Dover\n");
  s.Departments = {"Sales"};
  s.Countries = {"USA"};
  Token("Acme Corp", ctkCompanyMajor, 1);
  Token("1 Main St", ctkAddress1);
  Token("Springfield", ctkCity);
  Token("IL", ctkState, 1);
  Token("62704", ctkZip);
  Token("sales@acme.example", ctkEmail);
  Token("Only", ctkCompanyMajor);
  Token("Dover", ctkCity);
  EXPECT_EQ(Grouped(), std::vector<std::string>{"|Acme Corp|Sales|1 Main St||Springfield|IL|62704|USA||sales@acme.example"});
}

TEST_F(LocationGrouping, ASoftBreakDropsWhatFollowsUntilANewContactOpens) {
  Lay("Jones\n2 Oak Rd\nDover\n--\nEngineer\nParis\n5 Elm St\nBoston\n");
  // A contact in the parser's own list carries Jones; the first grouped contact shows that last
  // name.
  TixoContact* named = s.ixoParser()->Contacts().AddNew();
  named->Name()->Last = "Jones";
  Token("Jones", ctkName, 0);
  Token("2 Oak Rd", ctkAddress1);
  Token("Dover", ctkCity);
  Token("--", ctkSoftBreak);
  Token("Engineer", ctkTitle);  // no contact open: dropped
  Token("Paris", ctkCity);      // likewise
  Token("5 Elm St", ctkAddress1);
  Token("Boston", ctkCity);
  EXPECT_EQ(Grouped(), (std::vector<std::string>{"Jones|||2 Oak Rd||Dover|||||", "|||5 Elm St||Boston|||||"}));
}

TEST_F(LocationGrouping, TheLastContactNeedsItsFirstAddressLine) {
  // A second line counts as an address line between contacts, not for the last one.
  Lay("Suite 5\nDover\nAcme\nSuite 6\nBoston\n");
  Token("Suite 5", ctkAddress2);
  Token("Dover", ctkCity);
  Token("Acme", ctkCompanyMajor);
  Token("Suite 6", ctkAddress2);
  Token("Boston", ctkCity);
  EXPECT_EQ(Grouped(), std::vector<std::string>{"||||Suite 5|Dover|||||"});
}

TEST_F(LocationGrouping, ACityClusterIsTheCity) {
  Lay("9 Pine St\nAustin, TX 78701\n");
  TCityCluster cluster;
  cluster.City = "Austin";
  cluster.State = "TX";
  cluster.PostalCode = "78701";
  cluster.Country = "USA";
  // With one cluster and a link of 0, the contact's city, state, ZIP and country match that
  // cluster's fields.
  s.CityClusters = {cluster};
  Token("9 Pine St", ctkAddress1);
  Token("Austin, TX 78701", ctkCityCluster, 0);
  EXPECT_EQ(Grouped(), std::vector<std::string>{"|||9 Pine St||Austin|TX|78701|USA||"});
}

// The passes through the extractor, with the web-form labels the free-text parser reads.
class LocationPasses : public ::testing::Test {
protected:
  void SetUp() override {
    TixoParserParserSettings& s = p.ParserSettings();
    // Each test switches on the location and contact passes it needs.
    s.ParseAddress = s.ParseTitles = s.ParseEmails = s.ParseUrls = s.ParsePhones = false;
    s.ParseReloTravel = s.ParseCitizenship = false;
    p.DocumentHasTags = false;
  }
  static std::string Cities(const TzanContactList& List) {
    std::string s;
    for (int i = 0; i < List.Count(); ++i) s += List.Items(i)->City + "/" + List.Items(i)->Zip + ";";
    return s;
  }
  // Declared before p, so the name library is set up before the parser is built and let go only
  // after it.
  TScratchNameLibrary library;
  TixoParser p;
};

TEST_F(LocationPasses, ContactsWithAFullLocation) {
  const std::string form =
      "Please send the parcel to the address below.\r\n"
      "Address: 123 Main St\r\nCity: Springfield\r\nState: IL\r\nZip: 62704\r\n";
  p.ParserSettings().ParseLocations = true;
  p.InputText = form;
  p.Parse();
  EXPECT_EQ(Cities(p.LocationContacts()), "Springfield/62704;");
  EXPECT_EQ(p.LocationContacts().Items(0)->Address1, "123 Main St");
  EXPECT_EQ(p.LocationContacts().Items(0)->State, "IL");

  // A location without its ZIP code adds nothing. (Five digits would be read as a ZIP by their
  // shape, wherever they stand.)
  p.InputText = "Address: 123 Main St\r\nCity: Springfield\r\nState: IL\r\nOrder number 1234 of today.\r\n";
  p.Parse();
  EXPECT_EQ(p.LocationContacts().Count(), 0);

  // Without a state-and-ZIP pair nothing is parsed.
  p.InputText = "Address: 123 Main St\r\nCity: Springfield\r\nState: IL\r\n";
  p.Parse();
  EXPECT_EQ(p.LocationContacts().Count(), 0);
}

TEST_F(LocationPasses, TheContactPassKeepsPeopleAndLeavesTheLocations) {
  p.ParserSettings().ParseLocations = true;
  p.ParserSettings().ParseCV = true;
  // Only the first block has a state-and-ZIP pair, so it alone is a location; Mary Jones goes to
  // the CV contacts.
  p.InputText =
      "Mary Jones\r\nAddress: 123 Main St\r\nCity: Springfield\r\nState: IL\r\nZip: 62704\r\n\r\n"
      "Address: 9 Pine St\r\nCity: Austin\r\n";
  p.Parse();
  EXPECT_EQ(Cities(p.LocationContacts()), "Springfield/62704;");
  ASSERT_EQ(p.CVContacts().Count(), 1);
  EXPECT_EQ(p.CVContacts().Items(0)->Name.Last, "Jones");
  // Reset empties both.
  p.Reset();
  EXPECT_EQ(p.LocationContacts().Count() + p.CVContacts().Count(), 0);
}

}  // namespace
