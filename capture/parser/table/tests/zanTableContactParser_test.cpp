#include "capture/parser/table/zanTableContactParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture/parser/engine/LVECommonTypes.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/engine/tests/ParserGoldenFiles.h"
#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "components/records/zanContact.h"
#include "components/records/zanPhoneFormat.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/mainthread.h"
#include "testing/support/os_test_helpers.h"

namespace {

namespace fs = std::filesystem;

std::string DumpContact(const TzanContact& C) {
  parsertest::TContactDump dump;
  dump.NameParts(C);
  dump.WorkAndAddress(C);
  dump.Field("WEBSITE2", C.Website2);
  dump.Field("WEBSITE3", C.Website3);
  dump.PhonesAndVenues(C);
  dump.Field("EXTRA", C.Extra);
  dump.Field("CONTEXT", C.Context);
  return dump.Text;
}

class TTableContactParserGoldenClient : public parsertest::TReportKeepingClient {
public:
  std::string Contacts;

  void AddContact(const TzanContact& C) override {
    TRecordingClient::AddContact(C);
    Contacts += DumpContact(C);
  }
};

// Every table/tests/data/contacts/NAME.csv is captured as CSV through the capture engine with
// the parser report on; the contacts the client received and the report must read as
// NAME.expected. A new case is a new file; VELMORA_REGENERATE=1 writes the .expected files on
// purpose.
TEST(TableParserGolden, CapturesThroughTheEngine) {
  TScratchNameLibrary names;
  parsertest::TCaptureErrorsKept kept;
  int count = 0;
  for (const auto& entry : fs::directory_iterator("table/tests/data/contacts")) {
    const fs::path& input = entry.path();
    if (input.extension() != ".csv") continue;
    ++count;
    kept.Errors.clear();
    auto client = std::make_shared<TTableContactParserGoldenClient>();
    TCaptureEngine engine;
    engine.SetClient(client);
    engine.InternalDebug = true;
    engine.CaptureFromCSV(ostest::ReadFile(input.string()), true);
    mainthread::ProcessPending();
    ASSERT_NO_FATAL_FAILURE(
        parsertest::ExpectGolden(input, parsertest::CaptureDump(client->Contacts, kept.Errors, client->Report)));
  }
  EXPECT_GE(count, 5);
}

// ---- The parser on its own, with the engine's shared extractor ----

class TableParserTest : public ::testing::Test {
protected:
  TScratchNameLibrary names;
  TCaptureEngine engine;  // for its shared extractor, set up as captures use it
  TzanTableContactParser parser;

  void SetUp() override { parser.SetixoParser(engine.SharedParser()); }

  void Run(std::initializer_list<std::initializer_list<const char*>> Rows) {
    TzanStringTable table;
    for (const auto& cells : Rows) {
      if (static_cast<int>(cells.size()) > table.ColumnCount()) table.SetColumnCount(static_cast<int>(cells.size()));
      TzanStringTableRow* row = table.AddRow();
      int c = 0;
      for (const char* cell : cells) row->SetCell(c++, cell);
    }
    parser.SetTable(table);
    parser.Parse();
  }
  int Count() { return parser.Contacts().Count(); }
  TzanContact& At(int i) { return *parser.Contacts().GetItem(i); }
};

TEST_F(TableParserTest, HeaderRowNeedsHalfItsFilledCellsKnown) {
  struct Case {
    const char* what;
    std::vector<const char*> first;
    bool header;
  } cases[] = {
      {"three of four known", {"name", "email", "phone", "shoe size"}, true},
      {"two of four known", {"name", "email", "shoe size", "hat"}, true},
      {"one of four known", {"name", "shoe size", "hat", "coat"}, false},
      {"one filled cell, known", {"", "company", "", ""}, true},
  };
  for (const Case& c : cases) {
    TzanStringTable table(4);
    TzanStringTableRow* head = table.AddRow();
    for (int j = 0; j < 4; ++j) head->SetCell(j, c.first[static_cast<size_t>(j)]);
    TzanStringTableRow* data = table.AddRow();
    data->SetCell(0, "Zed Quux");
    data->SetCell(3, "x");
    parser.SetTable(table);
    parser.Parse();
    EXPECT_EQ(parser.HeaderFound, c.header) << c.what;
    EXPECT_EQ(parser.Contacts().Count(), c.header ? 1 : 2) << c.what;
  }
}

TEST_F(TableParserTest, EmptyTablesAndHeaderOnlyGiveNoContacts) {
  Run({});
  EXPECT_EQ(Count(), 0);
  Run({{"Name", "Email", "Phone"}});
  EXPECT_TRUE(parser.HeaderFound);
  EXPECT_EQ(Count(), 0);
}

TEST_F(TableParserTest, ReportWithoutHeaderListsEveryColumn) {
  parser.ReportEnabled = true;
  Run({{" Zed ", "email", "Qux"}, {"a", "b", "c"}});
  std::vector<std::string> lines;
  for (int i = 0; i < parser.ReportLines.Count(); ++i) lines.push_back(parser.ReportLines.Strings(i));
  EXPECT_EQ(lines, (std::vector<std::string>{"Header 0 (\"Zed\") = 0", "Header 1 (\"email\") = 21",
                                             "Header 2 (\"Qux\") = 0", "No header found"}));
}

TEST_F(TableParserTest, SecondEmailAndWebAddressesAreKept) {
  Run({{"Email", "Email 2", "Website"},
       {"ann@example.com bob@example.com", "carl@example.net", "www.one-example.com www.two-example.com"}});
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(At(0).Email, "ann@example.com");
  EXPECT_EQ(At(0).Extra, "bob@example.com; carl@example.net");
  EXPECT_EQ(At(0).Website, "http://www.one-example.com");
  EXPECT_EQ(At(0).Website2, "http://www.two-example.com");
  // What was taken is gone from the cells.
  EXPECT_EQ(Trim(parser.Table().GetCell(0, 0)), "");
}

TEST_F(TableParserTest, PhoneColumnsGiveTheKindAndFormatGermanNumbers) {
  Run({{"Name", "Mobile", "Fax", "Notes"},
       {"Ann Lee", "(49) 6221 123456", "(+49)89 1234567", "617-555-0100"}});
  ASSERT_EQ(Count(), 1);
  ASSERT_EQ(At(0).PhoneCount(), 3);
  // Phone columns: the country code in parentheses is read as one, the number formatted by its
  // country's rules, and the kind comes from the header.
  EXPECT_EQ(At(0).GetPhoneText(0), FormatPhoneNumber("+49-6221 123456"));
  EXPECT_EQ(At(0).GetPhoneType(0), 2);
  EXPECT_EQ(At(0).GetPhoneText(1), FormatPhoneNumber("+49-89 1234567"));
  EXPECT_EQ(At(0).GetPhoneType(1), 1);
  // Found outside a phone column: the kind the finder gave, Default here.
  EXPECT_EQ(At(0).GetPhoneText(2), "617-555-0100");
  EXPECT_EQ(At(0).GetPhoneType(2), 0);
}

TEST_F(TableParserTest, ContentPassesDoNotBlankAFieldWithAnEmptyCell) {
  // The "title" header column fills the titles; the content column of whole titles replaces
  // them, except where its cell is empty.
  Run({{"Title", "Name", "Role"},
       {"Engineer", "Anna Berg", "Vice President of Sales"},
       {"Analyst", "Carl Dahl", ""},
       {"Clerk", "Eva Fisk", "Chief Financial Officer"}});
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(At(0).JobTitle, "Vice President of Sales");
  EXPECT_EQ(At(1).JobTitle, "Analyst");
  EXPECT_EQ(At(2).JobTitle, "Chief Financial Officer");
}

TEST_F(TableParserTest, StateComesFromZipOnlyForTheUnitedStates) {
  // City and ZIP cells are split together; the state comes from the ZIP afterwards.
  Run({{"Name", "City", "Zip", "Country"},
       {"Ann Lee", "Boston", "02134", ""},
       {"Bob Ray", "Boston", "02134", "USA"},
       {"Cy Dow", "Boston", "02134", "Canada"}});
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(At(0).State, "MA");
  EXPECT_EQ(At(1).State, "MA");
  EXPECT_EQ(At(2).State, "");
}

TEST_F(TableParserTest, AddressOnlyRowContinuesTheRowBefore) {
  parser.ReportEnabled = true;
  Run({{"Company", "Address"}, {"Fabrikam Inc", "200 Park Avenue"}, {"", "Floor 12"}, {"Contoso Ltd", "1 Main St"},
       {"", "Suite 4"}});
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(At(0).Address1, "200 Park Avenue");
  EXPECT_EQ(At(0).Address2, "Floor 12");
  EXPECT_EQ(At(1).Address2, "Suite 4");
  // The rows that are no contacts of their own are not lost without a word.
  std::vector<std::string> lines;
  for (int i = 0; i < parser.ReportLines.Count(); ++i) lines.push_back(parser.ReportLines.Strings(i));
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"Row 2 continues the address of row 1", "Row 4 continues the address of row 3"}));
}

TEST_F(TableParserTest, AddressOnlyRowsOfALongTable) {
  // Each company row with its continuation row, and now and then a second continuation, which
  // stays a row of its own: a long table gives per group what one group gives.
  const int groups = 20000;
  TzanStringTable table(2);
  auto row = [&](const std::string& Company, const std::string& Address) {
    TzanStringTableRow* r = table.AddRow();
    r->SetCell(0, Company);
    r->SetCell(1, Address);
  };
  row("Company", "Address");
  for (int g = 0; g < groups; ++g) {
    row("Fabrikam " + std::to_string(g), "200 Park Avenue");
    row("", "Floor " + std::to_string(g));
    if (g % 3 == 0) row("", "Suite 9");
  }
  parser.SetTable(table);
  parser.Parse();
  ASSERT_EQ(Count(), groups + (groups + 2) / 3);
  int i = 0;
  for (int g = 0; g < groups; ++g) {
    ASSERT_EQ(At(i).Company, "Fabrikam " + std::to_string(g)) << g;
    EXPECT_EQ(At(i).Address2, "Floor " + std::to_string(g)) << g;
    ++i;
    if (g % 3 == 0) {
      EXPECT_EQ(At(i).Address1, "Suite 9") << g;
      EXPECT_EQ(At(i).Company, "") << g;
      ++i;
    }
  }
}

TEST_F(TableParserTest, VenueColumnsAddOneVenuePerFilledCell) {
  Run({{"Name", "SMS", "sms", "VoIP"}, {"Ann Lee", "6175550100", "", "ann.voip"}});
  ASSERT_EQ(Count(), 1);
  ASSERT_EQ(At(0).VenueList.Count(), 2);
  EXPECT_EQ(At(0).VenueList.GetKind(0), lvVenueSMS);
  EXPECT_EQ(At(0).VenueList.GetText(0), "6175550100");
  EXPECT_EQ(At(0).VenueList.GetKind(1), lvVenueVOIP);
}

TEST_F(TableParserTest, AddressColumnsThatAreNotUsed) {
  // Of three adjacent address columns only the third is taken; the other two stay for the
  // fragment parse.
  Run({{"Name", "Address", "Address", "Address", "City"},
       {"Ann Lee", "Building 4", "Floor 2", "100 Main Street", "Boston, MA 02134"}});
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(At(0).Address1, "100 Main Street");
  EXPECT_EQ(At(0).City, "Boston");
  EXPECT_EQ(At(0).Zip, "02134");
  ASSERT_EQ(parser.Table().ColumnCount(), 2);
  EXPECT_EQ(parser.Table().GetCell(0, 0), "Building 4");
  EXPECT_EQ(parser.Table().GetCell(0, 1), "Floor 2");

  // An address column of city, state and ZIP lines is no street column: it stays.
  Run({{"Name", "Address"}, {"Ann Lee", "Boston, MA 02134"}, {"Bob Ray", "Chicago, IL 60601"}});
  ASSERT_EQ(Count(), 2);
  EXPECT_NE(At(0).Address1, "Boston, MA 02134");
  ASSERT_EQ(parser.Table().ColumnCount(), 1);
  EXPECT_EQ(parser.Table().GetCell(1, 0), "Chicago, IL 60601");
}

TEST_F(TableParserTest, AddressCityAndZipColumns) {
  // City and ZIP cells are split together; both go with the address column.
  Run({{"Name", "Address", "City", "Note", "Zip"}, {"Ann Lee", "100 Main Street", "Boston", "n1", "02134"}});
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(At(0).Address1, "100 Main Street");
  EXPECT_EQ(At(0).City, "Boston");
  EXPECT_EQ(At(0).Zip, "02134");
  EXPECT_EQ(At(0).State, "MA");
  ASSERT_EQ(parser.Table().ColumnCount(), 1);
  EXPECT_EQ(parser.Table().GetCell(0, 0), "n1");

  // Two address columns apart: the later one is the first address line, the earlier stays.
  Run({{"Name", "Address", "Note", "Address"}, {"Ann Lee", "Building 4", "n1", "100 Main Street"}});
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(At(0).Address1, "100 Main Street");
  EXPECT_EQ(At(0).Address2, "");
  ASSERT_EQ(parser.Table().ColumnCount(), 2);
  EXPECT_EQ(parser.Table().GetCell(0, 0), "Building 4");
}

TEST_F(TableParserTest, StateAndZipColumnsWithoutCity) {
  // A state cell that splits gives its state and country; a split without a country (here a
  // word read as a city) leaves the country column's value.
  Run({{"Name", "State", "Zip", "Country"},
       {"Ann Lee", "Massachusetts", "02134", ""},
       {"Bob Ray", "QQ", "60601", "Canada"},
       {"Cy Dow", "Somewhere", "K1A 0B1", "Canada"}});
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(At(0).State, "MA");
  EXPECT_EQ(At(0).Country, "USA");
  EXPECT_EQ(At(0).Zip, "02134");
  EXPECT_EQ(At(1).Country, "Canada");
  EXPECT_EQ(At(2).Country, "Canada");
  EXPECT_EQ(At(2).Zip, "K1A 0B1");
}

TEST_F(TableParserTest, StateColumnByContentInTheFirstColumnGivesNoCity) {
  Run({{"CA", "Ann Lee"}, {"NY", "Bob Ray"}, {"TX", "Cy Dow"}});
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(At(0).State, "CA");
  EXPECT_EQ(At(0).Country, "USA");
  EXPECT_EQ(At(1).State, "NY");
  EXPECT_EQ(At(0).City, "");
}

TEST_F(TableParserTest, NameColumnsByTheNameDatabase) {
  // First names, initials and last names without a header: the initials between them are the
  // middle names; a row without a first name gets no name from these columns, which go all
  // the same.
  Run({{"Jennifer", "K", "Gonzalez", "x1"},
       {"Susan", "J", "Kowalski", "x2"},
       {"Robert", "P", "Nguyen", "x3"},
       {"", "", "Schmidt", "x4"}});
  ASSERT_EQ(Count(), 4);
  EXPECT_EQ(At(0).Name.First, "Jennifer");
  EXPECT_EQ(At(0).Name.Middle, "K");
  EXPECT_EQ(At(0).Name.Last, "Gonzalez");
  EXPECT_EQ(At(2).Name.Last, "Nguyen");
  EXPECT_EQ(At(3).Name.Last, "");
  EXPECT_FALSE(parser.NameColumnUsed);
  ASSERT_EQ(parser.Table().ColumnCount(), 1);
  EXPECT_EQ(parser.Table().GetCell(0, 0), "x1");
}

// ---- Cell rules ----

TEST(TableCellRules, CountryCodePrefix) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"(49) 30 1234567", "+49-30 1234567"}, {"(44)2079460958", "+44-2079460958"},
      {"(353) 1 234 5678", "+353-1 234 5678"}, {"(+44) 20 7946", "+44-20 7946"},
      {"(+353)1 2345", "+353-1 2345"},       {"(49)   ", "(49)   "},
      {"(49)x", "(49)x"},                    {"(49) x-12", "+49 x-12"},                    {"49) 30 123", "49) 30 123"},
      {"(4a) 30 123", "(4a) 30 123"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    NormaliseCountryCodePrefix(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST(TableCellRules, PhoneCellDigits) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"5550123", "555-0123"},
      {"6175550188", "617-555-0188"},
      {"16175550111 x12", "617-555-0111 x12"},
      {"26175550111", "26175550111"},
      {"555012", "555012"},
      {"(617) 5550188", "(617) 5550188"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    NormalisePhoneCellDigits(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

std::string Parts(const TixoParserName& N) {
  return N.Pre + "|" + N.First + "|" + N.Middle + "|" + N.Last + "|" + N.Post;
}

TEST(TableCellRules, WholeNameCell) {
  struct Case {
    const char* in;
    const char* parts;
  } cases[] = {
      {"Dr. Jane Q. Smith PhD", "Dr|Jane|Q|Smith|PhD"},
      {"Smith, John", "|Smith||John|"},
      {"Cher", "||||"},
      {"John Smith Jr.", "|John||Smith|Jr."},
      {"Mrs Ann Lee", "Mrs|Ann||Lee|"},
      {"Ann Marie Lee", "|Ann|Marie|Lee|"},
      {"Dr Ann Lee MD", "Dr|Ann||Lee|MD"},
      {"Dr Ann Marie Lee", "Dr|Ann|Marie|Lee|"},
      {"Ann B. Cole Lee", "|Ann|B|Cole|Lee"},
      {"  Ann\tLee  ", "||||"},
  };
  for (const Case& c : cases) {
    TixoParserName name;
    SplitNameCell(c.in, name);
    EXPECT_EQ(Parts(name), c.parts) << c.in;
  }
}

TEST(TableCellRules, FirstAndLastNameCells) {
  struct Case {
    const char* first;
    const char* last;
    const char* parts;
  } cases[] = {
      {"Mary Ann", "Smith", "|Mary|Ann|Smith|"},
      {"John", "Smith Jr.", "|John||Smith|Jr"},
      {"John", "Smith, PhD", "|John||Smith|PhD"},
      {"John", "Van Dyke", "|John||Van Dyke|"},
      {"Ann", "Lee", "|Ann||Lee|"},
      {"Ann", "Jo Lee", "|Ann||Jo Lee|"},
  };
  for (const Case& c : cases) {
    TixoParserName name;
    SplitFirstNameCell(name, c.first);
    SplitLastNameCell(name, c.last);
    EXPECT_EQ(Parts(name), c.parts) << c.first << " / " << c.last;
  }
}

TEST(TableCellRules, FirstNameInitial) {
  struct Case {
    const char* first;
    const char* parts;
  } cases[] = {
      {"John Q.", "|John|Q||"},    {"J. Robert", "|J|Robert||"}, {"Mary Ann", "|Mary|Ann||"},
      {"Mary", "|Mary|||"},        {"J.", "|J.|||"},             {"Jo", "|Jo|||"},
      {"A", "|A|||"},              {"J.R", "|J|R||"},
  };
  for (const Case& c : cases) {
    TixoParserName name;
    name.First = c.first;
    SplitFirstNameInitial(name);
    EXPECT_EQ(Parts(name), c.parts) << c.first;
  }
}

}  // namespace
