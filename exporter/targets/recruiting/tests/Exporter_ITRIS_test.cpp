// The ITRIS exporter against the recording stand-in of ITRIS's integration component: the calls
// of a whole export against a golden log, and the rules for names, addresses, phones, dates,
// amounts and flags.
#include "exporter/targets/recruiting/Exporter_ITRIS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "exporter/targets/recruiting/Tova_ITRIS.h"
#include "exporter/targets/recruiting/tests/ITRISFake.h"
#include "testing/support/os_test_helpers.h"

namespace itris_exporter_test {

using Lines = std::vector<std::string>;

// Each call becomes one newline-ended line after ostest::Visible, which is the layout of the
// golden file.
std::string Joined(const Lines& Calls) {
  std::string text;
  for (const std::string& line : Calls) text += ostest::Visible(line) + "\n";
  return text;
}

// SetUp and TearDown both forget the shared ITRIS connection. An open connection with matching
// login values is reused by the next export, which would drop the login calls from its log.
class ITRISExport : public ::testing::Test {
protected:
  void SetUp() override {
    ForgetITRISConnection();
    config = TPersistentConfiguration::Create<TITRISExportConfiguration>();
    config->ServerName->Value = "srv";
    config->Database->Value = "db";
    config->U->Value = "ann";
    config->P->Password = "pw";
  }
  void TearDown() override { ForgetITRISConnection(); }
  // The calls after the login, and the export's failure ("" when it ran).
  Lines Export(const std::string& Sketch, const std::function<void(TTovaContactTree&)>& Adjust = {},
               const std::function<void(TTovaContactTree&)>& More = {}) {
    // When Cancel is set, it becomes the exporter's OnContinue. Adjust and then More edit the tree
    // built from the sketch. The five login calls are removed only when the log starts with
    // exactly those calls, so a reused or refused login is returned differently. The counts are
    // read even after a failure.
    TITRISExporter exporter;
    if (Cancel) exporter.OnContinue = Cancel;
    try {
      filetargets::RunExport(exporter, config.get(), Sketch, [&](TTovaContactTree& tree) {
        if (Adjust) Adjust(tree);
        if (More) More(tree);
      });
    } catch (const std::exception& e) {
      Error = e.what();
    }
    companies = exporter.CompaniesExported;
    people = exporter.PeopleExported;
    Lines calls = fake.Take();
    const Lines login = {"AddFieldValue SERVER_NAME=srv", "AddFieldValue DATABASE_NAME=db",
                         "AddFieldValue USER_NAME=ann", "AddFieldValue PASSWORD=pw", "Connect"};
    if (calls.size() >= login.size() && Lines(calls.begin(), calls.begin() + 5) == login)
      calls.erase(calls.begin(), calls.begin() + 5);
    return calls;
  }
  // The values the calls sent of one field.
  static Lines Values(const Lines& Calls, const std::string& Field) {
    Lines values;
    // Values matches on the prefix "AddFieldValue FIELD=": for PHONE_WORK, the call "AddFieldValue
    // PHONE_WORK=111" yields "111". Values are returned in call order.
    const std::string prefix = "AddFieldValue " + Field + "=";
    for (const std::string& line : Calls)
      if (line.compare(0, prefix.size(), prefix) == 0) values.push_back(line.substr(prefix.size()));
    return values;
  }
  // The extended field Name of the record at Index of the tree.
  static std::function<void(TTovaContactTree&)> Extended(
      std::vector<std::tuple<int, std::string, std::string>> Fields) {
    // Each tuple gives an index into tree.All, an extended field name and the value to set on that
    // record.
    return [Fields](TTovaContactTree& tree) {
      for (const auto& [index, name, value] : Fields) tree.All[index]->ExtendedFields.SetValue(name, value);
    };
  }

  // The fake records every call. Its State decides which fields are unsupported, which call fails
  // and whether Connect succeeds.
  itrisfake::TXeltRegistration fake;
  std::unique_ptr<TITRISExportConfiguration> config;
  std::function<void(TObject*, bool&)> Cancel;
  std::string Error;
  int companies = 0;
  int people = 0;
};

// Ann Lee has two type-3 phones, one type 0 and one type 2, and an address with only a city and a
// postal code. The last company has no name.
const char kTree[] =
    "person Bo Ek\n"
    "  Email: bo@example.org\n"
    "company Acme\n"
    "  SIC: 3599\n"
    "  Website: www.acme.example\n"
    "  Notes: Met at the fair\n"
    "  Address: 1 High St | Floor 2 | Leeds | WY | LS1 4AB | UK\n"
    "  Phone: 3 | 555 123 4567\n"
    "  Phone: 1 | 555 123 4568\n"
    "  Email: info@acme.example\n"
    "  person Ann Lee\n"
    "    NamePrefix: Dr.\n"
    "    Title: Buyer\n"
    "    Phone: 3 | 555 100 0001\n"
    "    Phone: 3 | 555 100 0002 x12\n"
    "    Phone: 0 | 555 100 0003\n"
    "    Phone: 2 | 555 100 0004\n"
    "    Address: | | Leeds | | LS2 | \n"
    "company\n"
    "  person Blank Smith\n";

TEST_F(ITRISExport, AWholeExportMatchesItsGoldenCalls) {
  // NTEE_CODE and POSTAL_CODE are unsupported. In tree.All, index 1 is Acme, 2 Ann Lee, 3 the
  // nameless company and 4 Blank Smith, whose first name is blanked; two companies and three
  // people must go out.
  fake.State->Unsupported = {"NTEE_CODE", "POSTAL_CODE"};
  const Lines calls = Export(kTree, Extended({{1, "Revenue", "12 million"},
                                              {1, "Employees", "1,200 staff"},
                                              {1, "YearEstablished", "founded 1987"},
                                              {1, "NTEECode", "B20"},
                                              {1, "NAICSCode", "333"},
                                              {2, "SalaryCurrent", "$950"},
                                              {2, "SalaryRequest", "0.25thousand"},
                                              {2, "Birthday", "March 15"},
                                              {2, "WillingToRelocate", "Yes please"},
                                              {2, "WillingToTravel", "50%"},
                                              {2, "ResumeSkillsText", "Buying"},
                                              {3, "Revenue", "$1,500,000"}}),
                             [](TTovaContactTree& tree) { tree.All[4]->SetFirstName("  "); });
  EXPECT_EQ(Error, "");
  EXPECT_EQ(companies, 2);
  EXPECT_EQ(people, 3);
  const std::string golden = ostest::ReadFile(filetargets::DataDir() / "itris/whole_export.txt");
  EXPECT_EQ(Joined(calls), golden);
}

// Both companies are pushed first with RTYPE=0. The people follow with RTYPE=1: P and Q carry REF1
// and REF2 of their companies, and Solo comes last with no COMPANY_ID, although Solo is first in
// the sketch.
TEST_F(ITRISExport, CompaniesComeFirstAndPeopleCarryTheirReference) {
  const Lines calls = Export("person Solo One\ncompany A\n  person P One\ncompany B\n  person Q Two\n");
  Lines order;
  for (const std::string& line : calls)
    if (line.rfind("AddFieldValue RTYPE=", 0) == 0 || line.rfind("AddFieldValue COMPANY_ID=", 0) == 0 ||
        line == "Push")
      order.push_back(line);
  EXPECT_EQ(order, (Lines{"AddFieldValue RTYPE=0", "Push", "AddFieldValue RTYPE=0", "Push",
                          "AddFieldValue RTYPE=1", "AddFieldValue COMPANY_ID=REF1", "Push",
                          "AddFieldValue RTYPE=1", "AddFieldValue COMPANY_ID=REF2", "Push",
                          "AddFieldValue RTYPE=1", "Push"}));
  EXPECT_EQ(calls.back(), "Disconnect");
}

// Two people with a title give one IsFieldSupported JOB_TITLE call and no JOB_TITLE value. A
// second export asks again, so the answer lasts one export only.
TEST_F(ITRISExport, AnUnsupportedFieldIsAskedOncePerExport) {
  fake.State->Unsupported = {"JOB_TITLE"};
  const char tree[] = "person A One\n  Title: Boss\nperson B Two\n  Title: Clerk\n";
  Lines calls = Export(tree);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "IsFieldSupported JOB_TITLE"), 1);
  EXPECT_TRUE(Values(calls, "JOB_TITLE").empty());
  // The next export asks again.
  calls = Export(tree);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "IsFieldSupported JOB_TITLE"), 1);
}

// The empty Line2 is skipped and the remaining lines are joined with CR LF. When POSTAL_CODE is
// unsupported, the postal code moves into the city line instead of being sent on its own.
TEST_F(ITRISExport, PostalCodeGoesIntoTheCityLineWhenITRISHasNoSuchField) {
  const char tree[] = "person A One\n  Address: 1 Main St | \"\" | Austin | TX | 78701 | USA\n";
  Lines calls = Export(tree);
  EXPECT_EQ(Values(calls, "ADDRESS"), Lines{"1 Main St\r\nAustin, TX\r\nUSA"});
  EXPECT_EQ(Values(calls, "POSTAL_CODE"), Lines{"78701"});
  fake.State->Unsupported = {"POSTAL_CODE"};
  calls = Export(tree);
  EXPECT_EQ(Values(calls, "ADDRESS"), Lines{"1 Main St\r\nAustin, TX 78701\r\nUSA"});
  EXPECT_TRUE(Values(calls, "POSTAL_CODE").empty());
}

// A comma appears only between city and state, and the postal code follows after one blank. With
// none of the three, the city line is left out.
TEST_F(ITRISExport, TheCityLineByWhatIsThere) {
  struct TCase {
    const char* City;
    const char* State;
    const char* Zip;
    const char* Sent;
  } cases[] = {
      {"", "", "", "1 Main St"},
      {"Austin", "", "", "1 Main St\r\nAustin"},
      {"", "TX", "", "1 Main St\r\nTX"},
      {"Austin", "TX", "", "1 Main St\r\nAustin, TX"},
      {"", "", "78701", "1 Main St\r\n78701"},
      {"Austin", "", "78701", "1 Main St\r\nAustin 78701"},
      {"", "TX", "78701", "1 Main St\r\nTX 78701"},
      {"Austin", "TX", "78701", "1 Main St\r\nAustin, TX 78701"},
  };
  fake.State->Unsupported = {"POSTAL_CODE"};
  for (const TCase& c : cases) {
    const Lines calls = Export(std::string("person A One\n  Address: 1 Main St | \"\" | ") + c.City + " | " +
                               c.State + " | " + c.Zip + " | \n");
    EXPECT_EQ(Values(calls, "ADDRESS"), Lines{c.Sent}) << c.City << "/" << c.State << "/" << c.Zip;
  }
}

// Line1 loses its outer blanks, and its runs of blanks and tabs shrink to one. The CR LF inside
// Line2 becomes a blank, so it cannot split the address.
TEST_F(ITRISExport, ALineBreakInsideALineIsSentAsABlank) {
  const Lines calls = Export("person A One\n  Address: x | x | Austin | | | \n", [](TTovaContactTree& tree) {
    tree.All[0]->GetAddress(0)->Line1 = "  1   Main\tSt ";
    tree.All[0]->GetAddress(0)->Line2 = "Suite 5\r\nRear";
  });
  EXPECT_EQ(Values(calls, "ADDRESS"), Lines{"1 Main St\r\nSuite 5 Rear\r\nAustin"});
}

// Types 3 and 0 both go to PHONE_WORK in tree order. Type 1 is fax, 2 mobile, 4 pager, 5 voicemail
// and 6 home.
TEST_F(ITRISExport, Phones) {
  const Lines calls = Export(
      "person A One\n  Phone: 3 | 111\n  Phone: 3 | 222\n  Phone: 0 | 333\n  Phone: 1 | 444\n  Phone: 2 | 555\n"
      "  Phone: 4 | 666\n  Phone: 5 | 777\n  Phone: 6 | 888\n");
  EXPECT_EQ(Values(calls, "PHONE_WORK"), (Lines{"111", "222", "333"}));
  EXPECT_EQ(Values(calls, "PHONE_FAX"), Lines{"444"});
  EXPECT_EQ(Values(calls, "PHONE_MOBILE"), Lines{"555"});
  EXPECT_EQ(Values(calls, "PHONE_PAGER"), Lines{"666"});
  EXPECT_EQ(Values(calls, "PHONE_VOICEMAIL"), Lines{"777"});
  EXPECT_EQ(Values(calls, "PHONE_HOME"), Lines{"888"});
}

// An empty company name and a whitespace first name are both sent as Unspecified, but a whitespace
// middle name is sent as it is. The person still gets REF1 from the nameless company. A bare
// person sends neither MIDDLE_NAME nor COMPANY_ID.
TEST_F(ITRISExport, NamesOfNamelessRecords) {
  const Lines calls = Export("company\n  person Blank Lee\n", [](TTovaContactTree& tree) {
    tree.All[1]->SetFirstName("  ");
    tree.All[1]->SetMiddleName(" ");
  });
  EXPECT_EQ(Values(calls, "COMPANY_NAME"), Lines{"Unspecified"});
  EXPECT_EQ(Values(calls, "FIRST_NAME"), Lines{"Unspecified"});
  EXPECT_EQ(Values(calls, "LAST_NAME"), Lines{"Lee"});
  EXPECT_EQ(Values(calls, "MIDDLE_NAME"), Lines{" "});
  EXPECT_EQ(Values(calls, "COMPANY_ID"), Lines{"REF1"});
  const Lines bare = Export("person Ann Lee\n");
  EXPECT_TRUE(Values(bare, "MIDDLE_NAME").empty());
  EXPECT_TRUE(Values(bare, "COMPANY_ID").empty());
}

// Without a year the year is 1900, and without a day the day is 01. A year alone sends no
// birthday.
TEST_F(ITRISExport, Birthdays) {
  const std::pair<const char*, const char*> cases[] = {
      {"March 15", "1900-03-15"}, {"3/15/1970", "1970-03-15"}, {"March 1970", "1970-03-01"}, {"1970", ""}};
  for (const auto& [text, sent] : cases) {
    const Lines calls = Export("person A One\n", Extended({{0, "Birthday", text}}));
    EXPECT_EQ(Values(calls, "BIRTHDAY"), *sent ? Lines{sent} : Lines{}) << text;
  }
}

// FormatAmount gives two decimals and returns true only when it fills the amount: "$950" gives
// 950.00 and "0.25thousand" gives 250.00. "12 million", a negative, plain text and an empty value
// give false and "". In an export, a refused amount sends nothing for its field.
TEST_F(ITRISExport, AmountsWithTwoDecimals) {
  const std::pair<const char*, const char*> cases[] = {
      {"$950", "950.00"}, {"0.25thousand", "250.00"}, {"$1,500,000", "1500000.00"}, {"12 million", ""},
      {"-5", ""}, {"ask", ""}, {"", ""}};
  for (const auto& [text, sent] : cases) {
    std::string amount;
    EXPECT_EQ(TITRISExporter::FormatAmount(text, amount), *sent != 0) << text;
    EXPECT_EQ(amount, sent) << text;
  }
  const Lines calls = Export("company A\n  person B C\n", Extended({{0, "Revenue", " 12 million "},
                                                                   {1, "SalaryCurrent", "$950"},
                                                                   {1, "SalaryRequest", "lots"}}));
  EXPECT_TRUE(Values(calls, "REVENUE").empty());
  EXPECT_EQ(Values(calls, "SALARY_CURRENT"), Lines{"950.00"});
  EXPECT_TRUE(Values(calls, "SALARY_REQUEST").empty());
}

// "Yes please" and "50" give 1; "N", " no " and "false" give 0; "maybe", "-3" and an empty value
// give no flag.
TEST_F(ITRISExport, YesNoFlags) {
  const std::pair<const char*, const char*> cases[] = {
      {"Yes please", "1"}, {"50", "1"}, {"0", "0"}, {"maybe", ""}, {"N", "0"},   {" no ", "0"},
      {"false", "0"},      {"T", "1"},  {"TRUE", "1"}, {"-3", ""},  {"", ""},   {"Y", "1"}};
  for (const auto& [text, flag] : cases) EXPECT_EQ(ITRISYesNoFlag(text), flag) << text;
  // The travel value loses its percent signs first; the relocation value does not.
  const Lines calls = Export("person A One\nperson B Two\n",
                             Extended({{0, "WillingToTravel", "50%"}, {0, "WillingToRelocate", "50%"},
                                       {1, "WillingToTravel", "0%"}, {1, "WillingToRelocate", "maybe"}}));
  // So "50%" sends 1 and "0%" sends 0, while neither relocation value gives a flag.
  EXPECT_EQ(Values(calls, "WILL_TRAVEL"), (Lines{"1", "0"}));
  EXPECT_TRUE(Values(calls, "WILL_RELOCATE").empty());
}

// The cancel handler always answers false. Still, one company is pushed and counted before the
// export stops, and no person's fields are sent.
TEST_F(ITRISExport, ACancelDuringTheCompaniesLeavesThePeopleUnsent) {
  Cancel = [](TObject*, bool& Continue) { Continue = false; };
  const Lines calls = Export("company A\n  person P One\ncompany B\nperson S Two\n");
  EXPECT_EQ(companies, 1);
  EXPECT_EQ(people, 0);
  EXPECT_TRUE(Values(calls, "FIRST_NAME").empty());
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Push"), 1);
}

// The fake's error text reaches Error unchanged, and no Init call follows the refused Connect.
TEST_F(ITRISExport, ARefusedLoginSendsNothing) {
  fake.State->ConnectSucceeds = false;
  fake.State->ErrorText = "Login failed for user 'ann'";
  const Lines calls = Export("person A One\n");
  EXPECT_EQ(Error, "Login failed for user 'ann'");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Init"), 0);
}

// A connection logged in with the same four values before the export is used as it is: the log
// starts with Init and holds no Connect. The export's cleanup then closes that connection.
TEST_F(ITRISExport, AnOpenLoginWithTheSameValuesIsReused) {
  TITRISConnector* c = GetITRISConnection();
  c->ServerName = "srv";
  c->Database = "db";
  c->UserName = "ann";
  c->Password = "pw";
  std::string error;
  ASSERT_TRUE(c->Login(error));
  fake.Take();
  const Lines calls = Export("person A One\n");
  EXPECT_EQ(calls.front(), "Init");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Connect"), 0);
  EXPECT_FALSE(c->Connected);  // the clean-up closed it
}

// The call carrying the second person's last name fails. Only the first person counts, and
// Disconnect still ends the log.
TEST_F(ITRISExport, AFailingCallEndsTheExportAndLogsOut) {
  fake.State->FailOn = "AddFieldValue LAST_NAME=Two";
  const Lines calls = Export("person A One\nperson B Two\nperson C Three\n");
  EXPECT_NE(Error, "");
  EXPECT_EQ(people, 1);
  EXPECT_EQ(calls.back(), "Disconnect");
}

// Even with no records the export logs in and out: once the five login calls are removed, only
// Disconnect is left.
TEST_F(ITRISExport, NothingToExport) {
  const Lines calls = Export("");
  EXPECT_EQ(Error, "");
  EXPECT_EQ(calls, Lines{"Disconnect"});
}

}  // namespace itris_exporter_test
