// The WinSearch Desktop exporter: contact trees exported into a SQLite stand-in of the product's
// database and read back with plain SQL; the exact statements on the recording provider; the
// money and phone rules as tables of cases.
#include "exporter/targets/recruiting/Exporter_WinSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "WinSearchStandIn.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_Typecasting.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/tests/CrmRecruitingExportRun.h"
#include "exporter/targets/recruiting/Tova_WinSearch.h"
#include "platform/ado/fakeprovider.h"

namespace {

using winsearchtest::TWinSearchStandIn;

// Both parsers run on the same text for each case. The output is reset to -1 before each call, and
// every rejected case expects 0, so a parser must still write 0 when it refuses the text. The
// cases show that a space before the scale word ("12 million", "  $3 billion") fails
// ParseMoneyAmount but passes ParseScaledAmount, that "0" and "N/A" fail both, and that leading
// spaces are accepted when the word is joined to the number.
TEST(WinSearchMoney, TheStrictWordTestAndBlankRuleAgainstTheScaledAmount) {
  // Money and MoneyValue are the expected result and output of ParseMoneyAmount. Scaled and
  // ScaledValue are the same for ParseScaledAmount.
  const struct {
    const char* Text;
    bool Money;
    double MoneyValue;
    bool Scaled;
    double ScaledValue;
  } cases[] = {
      {"$1,250", true, 1250, true, 1250},
      {"1.5million", true, 1500000, true, 1500000},
      {"12 million", false, 0, true, 12000000},
      {"12 Thousand", false, 0, true, 12000},
      {"N/A", false, 0, false, 0},
      {"0", false, 0, false, 0},
      {"", false, 0, false, 0},
      {"  $3 billion", false, 0, true, 3e9},
      {"  $3billion", true, 3e9, true, 3e9},
      // The first "$" and then a leading one go, no others.
      {"$$950", true, 950, true, 950},
      {"$$$950", false, 0, false, 0},
      {"9$50", true, 950, true, 950},
      {"9$5$0", false, 0, false, 0},
  };
  for (const auto& c : cases) {
    // Starting at -1 rather than 0 makes a parser that never touches the output fail every case,
    // including the rejected ones.
    double value = -1;
    EXPECT_EQ(ParseMoneyAmount(c.Text, value), c.Money) << c.Text;
    EXPECT_EQ(value, c.MoneyValue) << c.Text;
    value = -1;
    EXPECT_EQ(ParseScaledAmount(c.Text, value), c.Scaled) << c.Text;
    EXPECT_EQ(value, c.ScaledValue) << c.Text;
  }
}

class WinSearchExport : public ::testing::Test {
protected:
  using Outcome = crmrecruitingrun::TExportOutcome;

  // An ASSERT in SetUp stops the test before any export when the SQLite ODBC driver is missing.
  // The seeded lookup rows are the codes the configuration and extended fields name. The
  // DFLTPERDATA row supplies the values later tests expect for people with none of their own:
  // travel 0.25, relocate 'No', and 1 for contact-ok and verified.
  void SetUp() override {
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    standIn = std::make_unique<TWinSearchStandIn>(odbc);
    standIn->Execute(R"(
INSERT INTO APPSTAT VALUES ('ACT', 'Active');
INSERT INTO PERCLASS VALUES ('IT', 'Technology');
INSERT INTO COMSTATUS VALUES ('CLI', 'Client');
INSERT INTO MARITALSTATUS VALUES ('M', 'Married');
INSERT INTO CITIZENSHIP VALUES ('US', 'United States');
INSERT INTO HONORIFICS VALUES ('DR', 'Doctor');
INSERT INTO DFLTPERDATA VALUES ('SYSADM', 'No', 0.25, 1, 1);
)");
    // The server name shows up only in the connect error, as AFailedConnectIsReportedWithTheServer
    // checks. The user "ann" comes back as ANN in the CREATEDBY, UPDATEDBY and staff columns. The
    // padded and lower-case category, status, class and company status settings are expected back
    // trimmed and upper-case: 2, ACT, IT and CLI.
    config->Server->Value = "SQL1";
    config->DatabaseName->Value = standIn->DataSource();
    config->U->Value = "ann";
    config->P->Password = "pw";
    config->PersonCategory->Value = " 2 ";
    config->PersonStatus->Value = " act";
    config->PersonClass->Value = "it ";
    config->PersonSource->Value = "Web site";
    config->CompanyStatus->Value = "cli";
  }
  // Separate Run calls within one test share whatever FreeWinSearchDatabases releases.
  // ARefusedPostEndsTheExportWithTheDatabasesMessage depends on this when its second run uses the
  // table left open by the first.
  void TearDown() override { FreeWinSearchDatabases(); }

  // The duplicate-action names used here are "None", which always adds a new row, "Skip", which
  // keeps a stored row, and "Overwrite", which edits it.
  void SetAction(const char* Action) { config->DuplicateAction->SetAsString(Action); }

  // Adjust runs on the contact tree before the export, so a test can set extended fields that the
  // sketch syntax does not cover. The outcome carries the error text and the company and person
  // counts.
  Outcome Run(const std::string& Sketch, const std::function<void(TTovaContactTree&)>& Adjust = {}) {
    TExporterPtr exporter(new TWinSearchExporter());
    Outcome o;
    crmrecruitingrun::RunSketchExport(*exporter, config.get(), Sketch, o, {.Adjust = Adjust});
    return o;
  }
  // Each row comes back as its columns joined by '|'. NULL shows as '-' and an empty string as
  // nothing, as the Fax row's blank extension shows.
  std::vector<std::string> Rows(const std::string& Sql) const { return standIn->Rows(Sql); }
  // at(0) throws if the count query returns no row.
  int Count(const std::string& Table) const { return std::stoi(Rows("SELECT COUNT(*) FROM " + Table).at(0)); }

  testsupport::TOdbcTestEnvironment odbc;
  std::unique_ptr<TWinSearchStandIn> standIn;
  std::unique_ptr<TWinSearchExportConfiguration> config =
      TPersistentConfiguration::Create<TWinSearchExportConfiguration>();
};

// The stored Acme keeps id 500 untouched. The new row takes id 1000, and its STATUS is 'Duplicate'
// instead of the configured CLI. Revenue "$1,250" is stored as 1250, and Employees "1,200 staff"
// as 1200. The person row copies the company's name, first address line and city into its COM
// columns and leaves its own ADDRESS_1 NULL. Company and person both start at 1000.
TEST_F(WinSearchExport, AlwaysAddGivesAStoredCompanyNameASecondRowMarkedDuplicate) {
  SetAction("None");
  standIn->Execute("INSERT INTO COMPANY (ID, NAME, STATUS) VALUES (500, 'Acme', 'CLI')");
  const Outcome o = Run(R"(
company Acme
  SIC: 3599
  Address: 1 Main St | Suite 2 | Ithaca | NY | 14850 | USA
  Notes: big
  person Ann Smith
)",
                        [](TTovaContactTree& tree) {
                          // Index 0 is the company, the first node of the sketch.
                          tree.All[0]->ExtendedFields.SetValue("Revenue", "$1,250");
                          tree.All[0]->ExtendedFields.SetValue("Employees", "1,200 staff");
                        });
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 1);
  EXPECT_EQ(Rows("SELECT ID, NAME, SIC, STATUS, ADDRESS_1, ADDRESS_2, CITY, STATE, ZIP, COUNTRY, NOTES, ANNUAL_SALES, "
                 "NUM_EMP, COMLEVEL, CREATEDBY, UPDATEDBY, STAFF_REP FROM COMPANY ORDER BY ID"),
            (std::vector<std::string>{
                "500|Acme|-|CLI|-|-|-|-|-|-|-|-|-|-|-|-|-",
                "1000|Acme|3599|Duplicate|1 Main St|Suite 2|Ithaca|NY|14850|USA|big|1250|1200|1 Main|ANN|ANN|ANN"}));
  EXPECT_EQ(Rows("SELECT ID, FIRSTNAME, LASTNAME, COMID, COMNAME, COMADDRESS_1, COMCITY, ADDRESS_1 FROM PERSONS"),
            std::vector<std::string>{"1000|Ann|Smith|1000|Acme|1 Main St|Ithaca|-"});
}

// Ann matches the stored row 77, so her title stays 'Old' and her COMID stays NULL. None of her
// phone, email, caller-id or biography rows are written, yet she still counts toward People.
TEST_F(WinSearchExport, KeepExistingWritesNothingForAStoredPersonYetCountsIt) {
  SetAction("Skip");
  standIn->Execute(R"(
INSERT INTO COMPANY (ID, NAME) VALUES (500, 'Acme');
INSERT INTO PERSONS (ID, FIRSTNAME, LASTNAME, TITLE) VALUES (77, 'Ann', 'Smith', 'Old');
INSERT INTO UDFCONTROL VALUES (7, '$PER$', 0, 9, 'none', 0, 0, NULL, 1);
)");
  const Outcome o = Run(R"(
company Acme
  person Ann Smith
    Title: New
    Phone: 3 | (212) 555-1234
    Email: ann@acme.test
    Biography: Ten years of sales
  person Bob Jones
)");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 2);
  EXPECT_EQ(Rows("SELECT ID, NAME FROM COMPANY"), std::vector<std::string>{"500|Acme"}) << "the company is kept";
  EXPECT_EQ(Rows("SELECT ID, LASTNAME, TITLE, COMID FROM PERSONS ORDER BY ID"),
            (std::vector<std::string>{"77|Smith|Old|-", "1000|Jones|-|500"}))
      << "Bob is linked to the stored company";
  EXPECT_EQ(Count("PHONENUMBERS") + Count("EMAILADDRESSES") + Count("CALLERIDLOOKUP") + Count("RESTEXT"), 0);
  // The user-defined field's default 'none' is written only for the newly added Bob (1000), not
  // for the kept Ann.
  EXPECT_EQ(Rows("SELECT UDFID, UDFENTID, UDFSTRING FROM UDFDATA"), std::vector<std::string>{"7|1000|none"});
}

// Overwrite replaces the title and fills END_SAL from SalaryCurrent "$85,000". It keeps the stored
// request salary, bill rate, travel, relocate, flags, creator and create date. It sets UPDATEDBY
// to ANN and takes status, class, source and category from the configuration.
TEST_F(WinSearchExport, OverwriteEditsTheStoredPersonAndKeepsWhatTheContactDoesNotGive) {
  SetAction("Overwrite");
  standIn->Execute(R"(
INSERT INTO PERSONS (ID, FIRSTNAME, LASTNAME, TITLE, REQ_SALARY, END_SAL, STDBILLRATE, TRAVEL, RELOCATE, CONTACTOK, VERIFIED, CREATEDBY, CREATE_DATE, UPDATEDBY) VALUES (77, 'Ann', 'Smith', 'Old', 90000, 80000, 55, 0.5, 'Yes', 0, 0, 'BOB', '2020-01-02 00:00:00', 'BOB');
INSERT INTO PHONENUMBERS VALUES (5, 77, '$PER$', 0, '5551234', '212', '1', '', 'Work Phone');
INSERT INTO EMAILADDRESSES VALUES (6, 'ann@acme.test', '$PER$', 0, 0, 0, 77);
INSERT INTO UDFCONTROL VALUES (7, '$PER$', 0, 9, 'default', 0, 0, NULL, 1);
INSERT INTO UDFDATA (UDFID, UDFENTID, UDFENTITYTYPE, UDFDATATYPE, UDFSTRING) VALUES (7, 77, '$PER$', 9, 'kept');
)");
  const Outcome o = Run(R"(
person Ann Smith
  Title: Boss
  Phone: 3 | (212) 555-1234 x 12
  Email: ANN@ACME.TEST
  Email: ann2@acme.test
)",
                        [](TTovaContactTree& tree) {
                          tree.All[0]->ExtendedFields.SetValue("SalaryCurrent", "$85,000");
                        });
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.People, 1);
  EXPECT_EQ(Rows("SELECT ID, TITLE, REQ_SALARY, END_SAL, STDBILLRATE, TRAVEL, RELOCATE, CONTACTOK, VERIFIED, CREATEDBY, "
                 "UPDATEDBY, STATUS, CLASS, SOURCE, CATEGORY FROM PERSONS"),
            std::vector<std::string>{"77|Boss|90000|85000|55|0.5|Yes|0|0|BOB|ANN|ACT|IT|Web site|2"});
  // Only the date part is compared, so the check does not depend on how the time part is written
  // back.
  EXPECT_EQ(Rows("SELECT substr(CREATE_DATE, 1, 10) FROM PERSONS"), std::vector<std::string>{"2020-01-02"});
  EXPECT_EQ(Rows("SELECT REPLICID, ID, LOCALNUMBER, AREACODE, EXTENSION FROM PHONENUMBERS"),
            std::vector<std::string>{"5|77|5551234|212|12"})
      << "the stored work phone is edited, not added";
  // The edited phone gets no caller-id row, unlike a newly added one.
  EXPECT_EQ(Count("CALLERIDLOOKUP"), 0);
  EXPECT_EQ(Rows("SELECT EMAILADDRESS, ID, REPLICID FROM EMAILADDRESSES ORDER BY REPLICID"),
            (std::vector<std::string>{"ann@acme.test|77|6", "ann2@acme.test|77|1000"}));
  // The stored person keeps 'kept' and does not receive the field's default 'default'.
  EXPECT_EQ(Rows("SELECT UDFSTRING FROM UDFDATA"), std::vector<std::string>{"kept"});
}

// The stored Acme takes the contact's SIC and the configured status, and keeps its sales, staff
// count and creator because the contact gives none. The new Acme Two gets 0 for sales and staff.
TEST_F(WinSearchExport, OverwriteKeepsAStoredCompanysSalesStaffAndCreator) {
  SetAction("Overwrite");
  standIn->Execute(
      "INSERT INTO COMPANY (ID, NAME, ANNUAL_SALES, NUM_EMP, CREATEDBY, UPDATEDBY) "
      "VALUES (500, 'Acme', 7000, 40, 'BOB', 'BOB')");
  const Outcome o = Run("company Acme\n  SIC: 1234\ncompany Acme Two\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(Rows("SELECT ID, NAME, SIC, STATUS, ANNUAL_SALES, NUM_EMP, CREATEDBY, UPDATEDBY FROM COMPANY ORDER BY ID"),
            (std::vector<std::string>{"500|Acme|1234|CLI|7000|40|BOB|ANN", "1000|Acme Two|-|CLI|0|0|ANN|ANN"}));
}

TEST_F(WinSearchExport, ANameWithoutMiddleNameIsLookedUpExactly) {
  SetAction("Overwrite");
  // The two stored people differ in the letter case of the last name and in having an explicit
  // NULL middle name.
  standIn->Execute(R"(
INSERT INTO PERSONS (ID, FIRSTNAME, LASTNAME) VALUES (77, 'Ann', 'SMITH');
INSERT INTO PERSONS (ID, FIRSTNAME, MIDDLE, LASTNAME) VALUES (78, 'Bob', NULL, 'JONES');
)");
  const Outcome o = Run(R"(
person Ann Smith
person Bob Jones
  MiddleName: Q
)");
  EXPECT_EQ(o.Error, "");
  // Ann's last name is stored in other letter case: a new person. Bob has a middle name: the
  // look-up ignores case and takes a stored row without one.
  EXPECT_EQ(Rows("SELECT ID, FIRSTNAME, MIDDLE, LASTNAME FROM PERSONS ORDER BY ID"),
            (std::vector<std::string>{"77|Ann|-|SMITH", "78|Bob|Q|Jones", "1000|Ann|-|Smith"}));
}

// The sketch's phone kinds map as follows: 3 is Work, 1 is Fax with NUMBERTYPE 1, 6 is Home, 0 is
// Main with NUMBERTYPE 2, 2 is Cell and 4 is Pager. The country defaults to 1. A leading "1-" or
// "+1" is dropped before the area code. After "+44", the rest stays whole as the local number,
// spaces included. Text after "x" becomes the extension.
TEST_F(WinSearchExport, PhonesAndTheirCallerIdRows) {
  SetAction("None");
  // Category 1 is one of the settings that gives HOMEPRIMARY 1, checked at the end of the test.
  config->PersonCategory->Value = "1";
  const Outcome o = Run(R"(
person Ann Smith
  NamePrefix: doctor
  MiddleName: B
  Phone: 3 | (212) 555-1234 x 12
  Phone: 1 | (212) 555-9999
  Phone: 6 | +44 20 7946 0958
  Phone: 0 | 555-0100
  Phone: 2 | 1-607-555-0199
  Phone: 4 | +1 607 555 0142
  Phone: 3 | 555-0100x12
  Phone: 6 | +442079460958
)");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(Rows("SELECT ID, ENTITYTYPE, NUMBERTYPE, DESCRIPTION, COUNTRY, AREACODE, LOCALNUMBER, EXTENSION "
                 "FROM PHONENUMBERS ORDER BY REPLICID"),
            (std::vector<std::string>{
                "1000|$PER$|0|Work Phone|1|212|5551234|12",
                "1000|$PER$|1|Fax Phone|1|212|5559999|",
                "1000|$PER$|0|Home Phone|44|| 20 7946 0958|",
                "1000|$PER$|2|Main Phone|1||5550100|",
                "1000|$PER$|0|Cell Phone|1|607|5550199|",
                "1000|$PER$|0|Pager|1|607|5550142|",
                "1000|$PER$|0|Work Phone|1||5550100|12",
                "1000|$PER$|0|Home Phone|44||2079460958|",
            }));
  // Neither the fax nor a number without ten digits gets a caller-id row; the home number's ten
  // digits after its country prefix do.
  EXPECT_EQ(Rows("SELECT ID, ENTITYTYPE, CALLERIDNUMBER, WSNAME, CALLCOUNT, MANUALADD FROM CALLERIDLOOKUP"),
            (std::vector<std::string>{"1000|$PER$|2125551234|Smith, Ann B DR|0|0",
                                      "1000|$PER$|2079460958|Smith, Ann B DR|0|0",
                                      "1000|$PER$|6075550199|Smith, Ann B DR|0|0",
                                      "1000|$PER$|2079460958|Smith, Ann B DR|0|0"}));
  // "doctor" matches the seeded HONORIFICS description and is stored as its code DR, which also
  // starts the salutation.
  EXPECT_EQ(Rows("SELECT HONORIFIC, SALUTATION, HOMEPRIMARY FROM PERSONS"), std::vector<std::string>{"DR|DR Smith|1"});
}

// Settings above 6 clamp to 6, and 0 or a non-number becomes 1. HOMEPRIMARY is 1 for categories 1
// and 5 and 0 for 3 and 6. Every case writes into the same database, so each person's last name is
// the setting text, which lets its row be picked out.
TEST_F(WinSearchExport, CategoriesAreClampedAndHomePrimaryFollowsThem) {
  SetAction("None");
  const struct {
    const char* Setting;
    const char* Category;
    const char* HomePrimary;
  } cases[] = {{"9", "6", "0"}, {"0", "1", "1"}, {"abc", "1", "1"}, {"5", "5", "1"}, {"3", "3", "0"}};
  for (const auto& c : cases) {
    config->PersonCategory->Value = c.Setting;
    const Outcome o = Run(std::string("person Cat ") + c.Setting);
    ASSERT_EQ(o.Error, "");
    EXPECT_EQ(Rows(std::string("SELECT CATEGORY, HOMEPRIMARY FROM PERSONS WHERE LASTNAME = '") + c.Setting + "'"),
              std::vector<std::string>{std::string(c.Category) + "|" + c.HomePrimary})
        << c.Setting;
  }
}

// Gender is trimmed and mapped, so " female" becomes F, "Male" becomes M and "x" becomes NULL.
// "sometimes" gives travel 0.5. A salary range keeps its lower bound, so 90000. " m " matches the
// seeded MARITALSTATUS code M. "Mars" is not in CITIZENSHIP and is stored as NULL. Max and Pat,
// with no such fields, get the DFLTPERDATA defaults.
TEST_F(WinSearchExport, ExtendedFieldsOfAPerson) {
  SetAction("None");
  const Outcome o = Run(R"(
person Fay One
person Max Two
person Pat Three
)",
                        [](TTovaContactTree& tree) {
                          // i indexes tree.All in the sketch's person order: 0 is Fay, 1 is Max, 2
                          // is Pat.
                          auto set = [&](int i, const char* name, const char* value) {
                            tree.All[static_cast<size_t>(i)]->ExtendedFields.SetValue(name, value);
                          };
                          set(0, "Gender", " female");
                          set(0, "WillingToTravel", "sometimes");
                          set(0, "WillingToRelocate", "yes");
                          set(0, "ContactOK", "no");
                          set(0, "SalaryRequest", "$90,000 - $100,000");
                          set(0, "MaritalStatus", " m ");
                          set(0, "Citizenship", "Mars");
                          set(0, "SpouseName", "Sam");
                          set(1, "Gender", "Male");
                          set(2, "Gender", "x");
                        });
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(Rows("SELECT FIRSTNAME, SEXCODE, TRAVEL, RELOCATE, CONTACTOK, REQ_SALARY, MARITALSTATUS, CITIZENSHIP, "
                 "SPOUSE, VERIFIED, STAFF_NEXT FROM PERSONS ORDER BY ID"),
            (std::vector<std::string>{"Fay|F|0.5|Yes|0|90000|M|-|Sam|1|ANN", "Max|M|0.25|No|1|0|-|-|-|1|ANN",
                                      "Pat|-|0.25|No|1|0|-|-|-|1|ANN"}));
}

// Ann's biography already appears inside her stored resume text, so her row is left alone and
// UPDATEDBY stays NULL. Bob's is appended after a CRLF, and Cy's new row takes 1000 for both ID
// and REPLICID.
TEST_F(WinSearchExport, ABiographyAlreadyInTheResumeIsNotAppendedAgain) {
  SetAction("Overwrite");
  standIn->Execute(R"(
INSERT INTO PERSONS (ID, FIRSTNAME, LASTNAME) VALUES (77, 'Ann', 'Smith');
INSERT INTO PERSONS (ID, FIRSTNAME, LASTNAME) VALUES (78, 'Bob', 'Jones');
INSERT INTO RESTEXT (ID, REPLICID, RESTEXT) VALUES (77, 3, 'Intro. Ten years of sales. More.');
INSERT INTO RESTEXT (ID, REPLICID, RESTEXT) VALUES (78, 4, 'Intro.');
)");
  const Outcome o = Run(R"(
person Ann Smith
  Biography: Ten years of sales
person Bob Jones
  Biography: Chess
person Cy New
  Biography: Fresh
)");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(Rows("SELECT ID, REPLICID, RESTEXT, UPDATEDBY FROM RESTEXT ORDER BY ID"),
            (std::vector<std::string>{"77|3|Intro. Ten years of sales. More.|-", "78|4|Intro.\r\nChess|ANN",
                                      "1000|1000|Fresh|ANN"}));
}

// The trigger aborts only the insert of 'Third'. The export then stops, so Di is never written,
// and the database's abort message must appear in Error.
TEST_F(WinSearchExport, ARefusedPostEndsTheExportWithTheDatabasesMessage) {
  SetAction("None");
  standIn->Execute(
      "CREATE TRIGGER refuse_third BEFORE INSERT ON PERSONS WHEN NEW.LASTNAME = 'Third' "
      "BEGIN SELECT RAISE(ABORT, 'the third person is refused'); END");
  const Outcome o = Run(R"(
person Ann First
person Bob Second
person Cy Third
person Di Fourth
)");
  EXPECT_NE(o.Error.find("the third person is refused"), std::string::npos) << o.Error;
  // Only the two people written before the refusal are counted.
  EXPECT_EQ(o.People, 2);
  EXPECT_EQ(Rows("SELECT LASTNAME FROM PERSONS ORDER BY ID"), (std::vector<std::string>{"First", "Second"}));
  // The refused row is dropped from the open table: the next export of the run writes.
  const Outcome next = Run("person Di Fourth");
  EXPECT_EQ(next.Error, "");
  EXPECT_EQ(Rows("SELECT LASTNAME FROM PERSONS ORDER BY ID"),
            (std::vector<std::string>{"First", "Second", "Fourth"}));
}

// The stored Acme is only looked up: the contact's SIC and the configured status are not written.
// Beta is made with only its name and creator, its phone is dropped, and Ann is linked to 500.
TEST_F(WinSearchExport, AReferenceOnlyCompanyIsOnlyLookedUpOrMade) {
  SetAction("None");
  standIn->Execute("INSERT INTO COMPANY (ID, NAME) VALUES (500, 'Acme')");
  const Outcome o = Run(R"(
company Acme
  ReferenceOnly: yes
  SIC: 1111
  person Ann Smith
company Beta
  ReferenceOnly: yes
  Phone: 3 | (212) 555-1234
)");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(Rows("SELECT ID, NAME, SIC, STATUS, CREATEDBY FROM COMPANY ORDER BY ID"),
            (std::vector<std::string>{"500|Acme|-|-|-", "1000|Beta|-|-|ANN"}));
  EXPECT_EQ(Rows("SELECT COMID FROM PERSONS"), std::vector<std::string>{"500"});
  EXPECT_EQ(Count("PHONENUMBERS"), 0);
}

// No data source has this name, so the connect fails before any person is written.
TEST_F(WinSearchExport, AFailedConnectIsReportedWithTheServer) {
  config->DatabaseName->Value = "NoSuchSource";
  const Outcome o = Run("person Ann Smith");
  // rfind with position 0 tests that Error starts with the connect message naming SQL1.
  EXPECT_EQ(o.Error.rfind("An error occurred while attempting to connect to server SQL1:\r\n", 0), 0u) << o.Error;
  EXPECT_EQ(o.People, 0);
}

// ---- The statements, on the recording provider ----

TEST(WinSearchExportStatements, EveryValueIsAParameter) {
  // The exporter's connection for the "SQLOLEDB.1" provider name reaches the fake, which records
  // each statement with its parameters and answers only with the replies set up below.
  auto fake = std::make_shared<ado::TFakeProvider>();
  ado::TFakeProviderRegistration registration("SQLOLEDB.1", fake);
  auto text = [](const char* name) { return ado::TColumnInfo{name, ado::adVarChar, 80}; };
  auto number = [](const char* name) { return ado::TColumnInfo{name, ado::adInteger, 4}; };
  auto real = [](const char* name) { return ado::TColumnInfo{name, ado::adDouble, 8}; };
  auto date = [](const char* name) { return ado::TColumnInfo{name, ado::adDBTimeStamp, 16}; };
  // The lookup queries are matched by prefix and answered with columns but no rows.
  fake->ReplyWhen([](const ado::TFakeStatement& s) { return s.Text.rfind("select VAL, VAL_DESC", 0) == 0; },
                  ado::TFakeReply::Rows({text("VAL"), text("VAL_DESC")}, {}));
  fake->ReplyTo("select VAL_DESC from REFSRC order by VAL_DESC", ado::TFakeReply::Rows({text("VAL_DESC")}, {}));
  fake->ReplyWhen([](const ado::TFakeStatement& s) { return s.Text.rfind("select ID, ENTITYTYPE", 0) == 0; },
                  ado::TFakeReply::Rows({number("ID"), text("ENTITYTYPE"), number("CATEGORY"), number("DATATYPE"),
                                         text("DEFAULTVALUE"), real("DEFAULTFLOAT"), real("DEFAULTDECIMAL"),
                                         date("DEFAULTDATE")},
                                        {}));
  fake->ReplyTo("SELECT * FROM DFLTPERDATA", ado::TFakeReply::Rows({text("STAFF_REP")}, {}));
  // The id counter holds a single row, 41. The company insert is expected to use 42.
  fake->ReplyTo("SELECT * FROM COMPANY_ID", ado::TFakeReply::Rows({number("ID")}, {{41}}));
  fake->ReplyTo("SELECT * FROM REPLIC_ID", ado::TFakeReply::Rows({number("ID")}, {}));
  fake->ReplyTo("SELECT * FROM COMPANY",
                ado::TFakeReply::Rows({number("ID"), text("NAME"), text("SIC"), text("STATUS"), text("ADDRESS_1"),
                                       text("ADDRESS_2"), text("CITY"), text("STATE"), text("ZIP"), text("COUNTRY"),
                                       text("NOTES"), real("ANNUAL_SALES"), number("NUM_EMP"), text("COMLEVEL"),
                                       text("CREATEDBY"), text("UPDATEDBY"), text("STAFF_REP"), date("CREATE_DATE"),
                                       date("UPDATE_DATE")},
                                      {}));
  fake->ReplyTo("SELECT * FROM PHONENUMBERS",
                ado::TFakeReply::Rows({number("REPLICID"), number("ID"), text("ENTITYTYPE"), number("NUMBERTYPE"),
                                       text("LOCALNUMBER"), text("AREACODE"), text("COUNTRY"), text("EXTENSION"),
                                       text("DESCRIPTION")},
                                      {}));
  // This gives the counter table the key column ID, which the expected "UPDATE COMPANY_ID ...
  // WHERE ID = ?" filters on.
  fake->SetPrimaryKey("COMPANY_ID", {"ID"});

  auto config = TPersistentConfiguration::Create<TWinSearchExportConfiguration>();
  config->Server->Value = "Srv";
  config->DatabaseName->Value = "WS";
  config->U->Value = "ann";
  config->P->Password = "pw";
  RegisterTovaContactFields();
  TTovaContactTree tree;
  // The name and notes contain an apostrophe and a semicolon, and the phone contains 212, so any
  // value inlined into SQL text would be caught below.
  contactsketch::Fill("company O'Brien; Sons\n  Notes: it's ok\n  Phone: 1 | (212) 555-9999\n", tree);
  TExporterPtr exporter(new TWinSearchExporter());
  exporter->TargetConfiguration = config.get();
  exporter->SetAdapterList(BuildAdapterContactList(tree).Get());
  exporter->RunBeginExport();
  // Statements from RunBeginExport are cleared, so only those from the export stage and cleanup
  // are checked.
  fake->ClearStatements();
  exporter->RunExportStage();
  exporter->RunCleanup();
  FreeWinSearchDatabases();

  const std::vector<ado::TFakeStatement> statements = fake->Statements();
  std::string inserts;
  // Every recorded statement must keep the name and the area code out of its text and have exactly
  // one parameter per marker.
  for (const ado::TFakeStatement& s : statements) {
    EXPECT_EQ(s.Text.find("Brien"), std::string::npos) << s.Text;
    EXPECT_EQ(s.Text.find("212"), std::string::npos) << s.Text;
    EXPECT_EQ(ado::CountParameterMarkers(s.Text), static_cast<int>(s.Parameters.size())) << s.Text;
    // FormatStatement writes each parameter's value into the text with quotes doubled, which is
    // the form the searches below look for.
    if (s.Text.rfind("INSERT INTO COMPANY ", 0) == 0 || s.Text.rfind("INSERT INTO PHONENUMBERS", 0) == 0 ||
        s.Text.rfind("UPDATE COMPANY_ID", 0) == 0)
      inserts += ado::FormatStatement(s);
  }
  EXPECT_NE(inserts.find("UPDATE COMPANY_ID SET ID = ? WHERE ID = ?"), std::string::npos) << inserts;
  EXPECT_NE(inserts.find("= 'O''Brien; Sons'"), std::string::npos) << inserts;
  EXPECT_NE(inserts.find("= 'it''s ok'"), std::string::npos) << inserts;
  EXPECT_NE(inserts.find("= '5559999'"), std::string::npos) << inserts;
  // 42 is the counter's 41 plus one.
  EXPECT_NE(inserts.find("= 42"), std::string::npos) << "the company id is the counter's next value\n" << inserts;
}

}  // namespace
