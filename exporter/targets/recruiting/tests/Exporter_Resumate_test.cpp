// The RESUMate target on a SQLite file standing in for its Jet database: the provider name of
// the connection string is mapped to the SQLite ODBC driver by the data-access layer's provider
// setting, as no Jet engine exists here. What the export wrote is read back with plain SQL.
#include "exporter/targets/recruiting/Exporter_Resumate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/XELTTargetClock.h"
#include "testing/support/calendartime.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "exporter/targets/files/tests/JetOnSqlite.h"
#include "exporter/targets/recruiting/Tova_Resumate.h"
#include "platform/ado/ado.h"
#include "platform/ado/fakeprovider.h"
#include "platform/ado/testsupport/adoQueryRows.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "platform/registry.h"

namespace resumate_test {

// The tables and columns the target uses. A person without company keeps an empty CompanyID:
// the column has no default.
const char* const kSchema[] = {
    "CREATE TABLE tblCompany(CompanyID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(100), UserId VARCHAR(20),"
    " Text4 VARCHAR(50), Text5 VARCHAR(50), Text6 VARCHAR(50), Text8 VARCHAR(50), Country VARCHAR(50),"
    " AddressLine1 VARCHAR(100), AddressLine2 VARCHAR(100), City VARCHAR(50), State VARCHAR(50), ZipCode VARCHAR(20),"
    " Date1 DATETIME, Date4 DATETIME)",
    "CREATE TABLE tblCompanyPhone(PhoneId INTEGER PRIMARY KEY AUTOINCREMENT, CompanyId INTEGER,"
    " PhoneNumber VARCHAR(255), PhoneDescription VARCHAR(50), Extension VARCHAR(20))",
    "CREATE TABLE tblPerson(PersonId INTEGER PRIMARY KEY AUTOINCREMENT, LastName VARCHAR(50), FirstName VARCHAR(50),"
    " MiddleName VARCHAR(50), CompanyID INTEGER, UserId VARCHAR(20), Country VARCHAR(50), AddressLine1 VARCHAR(100),"
    " AddressLine2 VARCHAR(100), City VARCHAR(50), State VARCHAR(50), ZipCode VARCHAR(20), Text2 VARCHAR(100),"
    " Text5 VARCHAR(50), Text6 VARCHAR(50), Date1 DATETIME, Date2 DATETIME)",
    "CREATE TABLE tblPersonPhone(PhoneId INTEGER PRIMARY KEY AUTOINCREMENT, PersonId INTEGER,"
    " PhoneNumber VARCHAR(255), PhoneDescription VARCHAR(50), Extension VARCHAR(20))",
    "CREATE TABLE tblNextUserId(TableName VARCHAR(50) PRIMARY KEY, NextUserId VARCHAR(20))",
    "CREATE TABLE tblPersonMemo(MemoId INTEGER PRIMARY KEY AUTOINCREMENT, PersonId INTEGER, Title VARCHAR(100),"
    " Memo TEXT)",
};

// This gives a fixed day at the given whole hour in local time. SetClock uses it, and the date
// checks compare against that hour, for example 9 gives 9:00:00 AM.
std::chrono::system_clock::time_point At(int Hour) {
  return testsupport::LocalTime(2026, 3, 14, Hour, 0, 0);
}

class ResumateTarget : public ::testing::Test {
protected:
  // SetUp stops when the SQLite ODBC driver library is absent. It then creates an empty database
  // file in the environment's folder, maps the provider and builds the schema, all before the
  // clock is set to 9.
  void SetUp() override {
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    config = TPersistentConfiguration::Create<TResumateConfiguration>();
    path = odbc.Folder() + "/Contacts.rdb";
    ostest::WriteFile(path, "");
    // The mapping has to come before the schema statements, because Run opens the file with the
    // target's own connection string and its Jet provider name.
    MapJetToSqlite();
    for (const char* statement : kSchema) Run(statement);
    SetClock(9);
  }
  // TearDown resets the target clock and drops the provider mapping, so later tests start from the
  // defaults.
  void TearDown() override {
    SetTargetClock({});
    jetonsqlite::ForgetProviderSettings();
  }
  void MapJetToSqlite() { jetonsqlite::MapJetToSqlite(); }
  void SetClock(int Hour) {
    TTargetClock clock;
    clock.Now = [Hour] { return At(Hour); };
    SetTargetClock(clock);
  }
  // Each statement opens and closes its own connection without a password, separate from any
  // connection the export holds.
  void Run(const std::string& Sql) {
    ado::Connection c;
    c.Open(ResumateConnectionString(path, ""));
    c.Execute(Sql);
    c.Close();
  }
  // The message of the export's failure; empty when it ran.
  std::string Export(const std::string& Sketch, const std::function<void(TTovaContactTree&)>& Adjust = {}) {
    config->Path->Value = path;
    TResumateExporter exporter;
    try {
      filetargets::RunExport(exporter, config.get(), Sketch, Adjust);
    } catch (const std::exception& e) {
      companies = exporter.CompaniesExported;
      people = exporter.PeopleExported;
      return e.what();
    }
    companies = exporter.CompaniesExported;
    people = exporter.PeopleExported;
    return "";
  }
  // The rows of a query, "|" between the columns, "-" for no value.
  std::vector<std::string> Rows(const std::string& Sql) {
    return testsupport::AdoQueryRows(ResumateConnectionString(path, ""), Sql);
  }

  testsupport::TOdbcTestEnvironment odbc;
  std::unique_ptr<TResumateConfiguration> config;
  std::string path;
  int32_t companies = 0, people = 0;
};

using Lines = std::vector<std::string>;

// FormatDollarAmount returns true exactly when it writes an amount; on false the output is emptied
// rather than left untouched. In these cases commas are dropped ("$1,2,5" gives $125.00) and a
// repeated "$" is accepted. Leading spaces pass but a trailing one fails, and the value is rounded
// to cents (7.126 gives $7.13). Zero and negative values give nothing. A multiplier word counts
// only when it is lower case and attached: "12million" gives $12000000.00, while "12 million",
// "1.5Million" and "2Thousand" give nothing.
TEST(ResumateMoney, DollarAmountsAsTheColumnsHoldThem) {
  const struct {
    const char* text;
    const char* amount;  // empty: no amount
  } cases[] = {
      {"$950", "$950.00"},          {"$1,2,5", "$125.00"},      {"0.25thousand", "$250.00"},
      {"12 million", ""},           {"12million", "$12000000.00"}, {"1.5Million", ""},
      {"2Thousand", ""},            {"3 thousand", ""},          {"N/A", ""},
      {"", ""},                     {"0", ""},                   {"-5", ""},
      {"$$5", "$5.00"},             {"  7.126", "$7.13"},        {"1thousandmillion", "$1000000000.00"},
      {"5 ", ""},
  };
  for (const auto& c : cases) {
    std::string amount = "untouched";
    // `*c.amount != 0` is true when the expected amount text is non-empty.
    EXPECT_EQ(FormatDollarAmount(c.text, amount), *c.amount != 0) << c.text;
    EXPECT_EQ(amount, c.amount) << c.text;
  }
}

// An empty configuration is complete only when asked with true. Once it has a path it is also
// complete when asked with false.
TEST(ResumateSettings, ThePasswordTravelsWithThePathAndAPathIsEnough) {
  auto a = TPersistentConfiguration::Create<TResumateConfiguration>();
  auto b = TPersistentConfiguration::Create<TResumateConfiguration>();
  EXPECT_FALSE(a->IsComplete(false));
  EXPECT_TRUE(a->IsComplete(true));
  a->Path->Value = "/data/Contacts.rdb";
  a->P->Password = "s;cret";
  a->P->Remember = true;
  // Assign copies the path, the password and the Remember flag.
  b->Assign(a.get());
  EXPECT_EQ(b->Path->Value, "/data/Contacts.rdb");
  EXPECT_EQ(b->P->Password, "s;cret");
  EXPECT_TRUE(b->P->Remember);
  EXPECT_TRUE(b->IsComplete(false)) << "no remembered password is needed";
  // SetConfiguration copies the path and password into the connector's fields; any other
  // configuration type throws the message below.
  TResumateConnector connector;
  connector.SetConfiguration(b.get());
  EXPECT_EQ(connector.DatabasePath, "/data/Contacts.rdb");
  EXPECT_EQ(connector.Password, "s;cret");
  auto other = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  try {
    connector.SetConfiguration(other.get());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Tova connector: Invalid settings type");
  }
}

// The path and the password are quoted, so a ";" in either cannot add attributes; the password
// reaches the provider whole and is masked where connections are shown.
TEST(ResumateConnection, ThePathAndThePasswordAreQuotedValues) {
  // Plain values stay unquoted, and an empty password leaves the password attribute out entirely.
  EXPECT_EQ(ResumateConnectionString("/data/a.rdb", ""),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/a.rdb;Persist Security Info=False");
  // A value containing ";" is wrapped in double quotes, so the "Mode=..." text stays part of the
  // password.
  EXPECT_EQ(ResumateConnectionString("/data/a;b.rdb", "pw;Mode=Share Deny None"),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/data/a;b.rdb\";Persist Security Info=False;"
            "Jet OLEDB:Database Password=\"pw;Mode=Share Deny None\"");

  // The provider records each password it receives and the number of key/value pairs parsed. Four
  // pairs (provider, data source, security flag, password) show that the quoted ";" added no key.
  class TRecordingProvider : public ado::TFakeProvider {
  public:
    std::unique_ptr<ado::TProviderSession> Connect(const ado::TConnectionString& properties,
                                                   const ado::TConnectOptions& options) override {
      Passwords.push_back(properties.Value("Jet OLEDB:Database Password"));
      Keys = static_cast<int>(properties.Pairs().size());
      return ado::TFakeProvider::Connect(properties, options);
    }
    std::vector<std::string> Passwords;
    int Keys = 0;
  };
  auto fake = std::make_shared<TRecordingProvider>();
  // For the registration's lifetime, connections naming the Jet provider reach the recording fake.
  ado::TFakeProviderRegistration reg("Microsoft.Jet.OLEDB.4.0", fake);
  // Each "SELECT * FROM" gets an empty result with tblNextUserId's columns. The connector opens
  // its six tables in the order checked below.
  fake->ReplyWhen([](const ado::TFakeStatement& s) { return s.Text.rfind("SELECT * FROM ", 0) == 0; },
                  ado::TFakeReply::Rows({{"TableName", ado::adVarChar, 50}, {"NextUserId", ado::adVarChar, 20}}, {}));
  TResumateConnector connector;
  connector.DatabasePath = "/data/a;b.rdb";
  connector.Password = "pw;Mode=Share Deny None";
  connector.Open();
  EXPECT_EQ(fake->Passwords, std::vector<std::string>{"pw;Mode=Share Deny None"});
  EXPECT_EQ(fake->Keys, 4);
  ASSERT_EQ(fake->Connects().size(), 1u);
  // The logged connection text masks the password while the data source keeps its quotes.
  EXPECT_NE(fake->Connects()[0].find("Jet OLEDB:Database Password=********"), std::string::npos)
      << fake->Connects()[0];
  EXPECT_NE(fake->Connects()[0].find("Data Source=\"/data/a;b.rdb\""), std::string::npos) << fake->Connects()[0];
  std::string tables;
  for (const ado::TFakeStatement& s : fake->Statements()) tables += s.Text + "\n";
  EXPECT_EQ(tables,
            "SELECT * FROM tblCompany\nSELECT * FROM tblCompanyPhone\nSELECT * FROM tblPerson\n"
            "SELECT * FROM tblPersonPhone\nSELECT * FROM tblNextUserId\nSELECT * FROM tblPersonMemo\n");
  // Both flags stay false because the tblNextUserId reply has no rows.
  EXPECT_FALSE(connector.PersonUserIds);
  EXPECT_FALSE(connector.CompanyUserIds);
  connector.Close();

  // What the database says about a refused connection never shows the password.
  fake->FailNextConnect({{static_cast<int32_t>(0x80004005u), "Not a valid password: pw;Mode=Share Deny None", "HY000", 0, ""}});
  try {
    connector.Open();
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Not a valid password: ********");
  }
  EXPECT_FALSE(connector.IsOpen);
}

// Without the mapping, the Jet provider name matches no provider. The error is the
// provider-not-found text and does not contain the password.
TEST_F(ResumateTarget, WithoutTheJetMappingTheExportFailsWithoutItsPassword) {
  jetonsqlite::ForgetProviderSettings();
  config->P->Password = "open;sesame";
  const std::string error = Export("person Ann Lee\n");
  EXPECT_EQ(error, "Provider cannot be found. It may not be properly installed.");
  EXPECT_EQ(error.find("sesame"), std::string::npos);
}

// The main walk, exported twice: what a second export changes and what it keeps.
TEST_F(ResumateTarget, ASecondExportUpdatesTheRowsItFindsAgain) {
  const std::string sketch =
      "company Acme\n"
      "  SIC: 3599\n"
      "  Website: acme.example\n"
      "  Email: info@acme.example\n"
      "  Phone: 3 | 555 123 4567\n"
      "  Phone: 1 | +44 20 7946 0000\n"
      "  Address: 1 High St | Floor 2 | Leeds | WY | 12345 | \n"
      "  person Ann Lee\n"
      "    Title: Buyer\n"
      "    Email: ann@acme.example\n"
      "    Phone: 2 | 555 765 4321 x 12\n"
      "company\n"
      "  person Bo Ek\n"
      "person Cy Dee\n";
  // All[0] is the company and All[1] its first person. Revenue, employees and founding year become
  // Text5 "$950.00", Text6 "1200" and Text8 "1987" beside SIC in Text4. The person's salary and
  // degree go to Text5 and Text6 as given, and the skills and resume texts become memo rows.
  auto extended = [](TTovaContactTree& tree) {
    tree.All[0]->ExtendedFields.SetValue("Revenue", "$950");
    tree.All[0]->ExtendedFields.SetValue("Employees", "1,200 staff");
    tree.All[0]->ExtendedFields.SetValue("YearEstablished", "founded 1987");
    tree.All[1]->ExtendedFields.SetValue("SalaryCurrent", "$80k");
    tree.All[1]->ExtendedFields.SetValue("SchoolDegree2", "MBA");
    tree.All[1]->ExtendedFields.SetValue("ResumeSkillsText", "Buying");
    tree.All[1]->ExtendedFields.SetValue("ResumeText", "Ann's resume");
  };
  // The counters seed the user ids. Each new row takes the current value and the stored value
  // moves on: three people take 100 to 102 and leave 103, and one company takes 50 and leaves 51.
  Run("INSERT INTO tblNextUserId VALUES ('tblPerson', '100')");
  Run("INSERT INTO tblNextUserId VALUES ('tblCompany', '50')");
  ASSERT_EQ(Export(sketch, extended), "");
  EXPECT_EQ(companies, 1);
  EXPECT_EQ(people, 3);
  // The empty country of the address is written as USA.
  EXPECT_EQ(Rows("SELECT CompanyID, Name, UserId, Text4, Text5, Text6, Text8, Country, AddressLine1, AddressLine2, "
                 "City, State, ZipCode FROM tblCompany"),
            (Lines{"1|Acme|50|3599|$950.00|1200|1987|USA|1 High St|Floor 2|Leeds|WY|12345"}));
  // Website and e-mail become phone rows with NULL extension; kind 3 becomes Work and kind 1
  // becomes Fax. A ten-digit number is written as "(555)123-4567", and the international one is
  // kept as typed.
  EXPECT_EQ(Rows("SELECT CompanyId, PhoneNumber, PhoneDescription, Extension FROM tblCompanyPhone ORDER BY PhoneId"),
            (Lines{"1|acme.example|Web|-", "1|info@acme.example|E-mail|-", "1|(555)123-4567|Work|",
                  "1|+44 20 7946 0000|Fax|"}));
  // The company without a name is not written; its person is written without company.
  EXPECT_EQ(Rows("SELECT PersonId, LastName, FirstName, CompanyID, UserId, Text2, Text5, Text6 FROM tblPerson"),
            (Lines{"1|Lee|Ann|1|100|Buyer|$80k|MBA", "2|Ek|Bo|-|101|-|-|-", "3|Dee|Cy|-|102|-|-|-"}));
  EXPECT_EQ(Rows("SELECT TableName, NextUserId FROM tblNextUserId ORDER BY TableName"),
            (Lines{"tblCompany|51", "tblPerson|103"}));
  // The " x 12" suffix is moved into Extension, and kind 2 becomes Cell.
  EXPECT_EQ(Rows("SELECT PersonId, PhoneNumber, PhoneDescription, Extension FROM tblPersonPhone ORDER BY PhoneId"),
            (Lines{"1|ann@acme.example|E-mail|-", "1|(555)765-4321|Cell|12"}));
  EXPECT_EQ(Rows("SELECT PersonId, Title, Memo FROM tblPersonMemo ORDER BY MemoId"),
            (Lines{"1|Skills [Velmora]|Buying", "1|Resume Text [Velmora]|Ann's resume"}));
  // A new company gets the clock time, 9:00, in both Date1 and Date4.
  const Lines firstDates = Rows("SELECT Date1, Date4 FROM tblCompany");
  ASSERT_EQ(firstDates.size(), 1u);
  EXPECT_NE(firstDates[0].find("3/14/2026 9:00:00 AM|3/14/2026 9:00:00 AM"), std::string::npos) << firstDates[0];

  // Later: a new web address, the same e-mail and work number, a changed fax number, another
  // resume text.
  SetClock(11);
  const std::string again =
      "company Acme\n"
      "  Website: www.acme.example\n"
      "  Email: info@acme.example\n"
      "  Phone: 3 | 555 123 4567\n"
      "  Phone: 1 | 555 123 0000\n"
      "  person Ann Lee\n"
      "    Email: ann@acme.example\n"
      "company\n"
      "  person Bo Ek\n"
      "person Cy Dee\n";
  ASSERT_EQ(Export(again, [](TTovaContactTree& tree) {
              tree.All[1]->ExtendedFields.SetValue("ResumeText", "Ann's new resume");
            }),
            "");
  // Text4 and Text5 keep their first values although the second sketch gives neither.
  EXPECT_EQ(Rows("SELECT CompanyID, Name, UserId, Text4, Text5 FROM tblCompany"), (Lines{"1|Acme|50|3599|$950.00"}));
  const Lines dates = Rows("SELECT Date1, Date4 FROM tblCompany");
  ASSERT_EQ(dates.size(), 1u);
  // Date1 keeps the first export's value while Date4 moves to the 11:00 clock.
  EXPECT_EQ(dates[0].substr(0, dates[0].find('|')), firstDates[0].substr(0, firstDates[0].find('|')));
  EXPECT_NE(dates[0].find("|3/14/2026 11:00:00 AM"), std::string::npos) << dates[0];
  // The web row is updated in place, the unchanged e-mail and work rows stay, and the new fax
  // number is added beside the old one.
  EXPECT_EQ(Rows("SELECT CompanyId, PhoneNumber, PhoneDescription FROM tblCompanyPhone ORDER BY PhoneId"),
            (Lines{"1|www.acme.example|Web", "1|info@acme.example|E-mail", "1|(555)123-4567|Work",
                  "1|+44 20 7946 0000|Fax", "1|(555)123-0000|Fax"}));
  // Nobody is duplicated: the people without company are found again with an empty CompanyID.
  EXPECT_EQ(Rows("SELECT PersonId, LastName, CompanyID, UserId, Text2 FROM tblPerson"),
            (Lines{"1|Lee|1|100|Buyer", "2|Ek|-|101|-", "3|Dee|-|102|-"}));
  EXPECT_EQ(Rows("SELECT TableName, NextUserId FROM tblNextUserId ORDER BY TableName"),
            (Lines{"tblCompany|51", "tblPerson|103"}))
      << "existing rows get no new id";
  // The person's e-mail is found again, so no phone row is added.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblPersonPhone"), Lines{"2"});
  // The memo titled for resume text is rewritten in place rather than added.
  EXPECT_EQ(Rows("SELECT PersonId, Title, Memo FROM tblPersonMemo ORDER BY MemoId"),
            (Lines{"1|Skills [Velmora]|Buying", "1|Resume Text [Velmora]|Ann's new resume"}));
}

// A column whose database gives 0 to a person without company finds that person as well.
TEST_F(ResumateTarget, APersonWithoutCompanyIsFoundAgainWhereTheColumnDefaultsToZero) {
  // The table is recreated with CompanyID defaulting to 0, so a person without company is stored
  // with 0 instead of NULL.
  Run("DROP TABLE tblPerson");
  Run("CREATE TABLE tblPerson(PersonId INTEGER PRIMARY KEY AUTOINCREMENT, LastName VARCHAR(50), FirstName VARCHAR(50),"
      " MiddleName VARCHAR(50), CompanyID INTEGER DEFAULT 0, UserId VARCHAR(20), Country VARCHAR(50),"
      " AddressLine1 VARCHAR(100), AddressLine2 VARCHAR(100), City VARCHAR(50), State VARCHAR(50),"
      " ZipCode VARCHAR(20), Text2 VARCHAR(100), Text5 VARCHAR(50), Text6 VARCHAR(50), Date1 DATETIME, Date2 DATETIME)");
  ASSERT_EQ(Export("person Cy Dee\n"), "");
  ASSERT_EQ(Export("person Cy Dee\n  Title: Boss\n"), "");
  // A single row with Text2 set shows that the second export found the first row by its 0
  // CompanyID.
  EXPECT_EQ(Rows("SELECT PersonId, CompanyID, Text2 FROM tblPerson"), Lines{"1|0|Boss"});
}

// Rows of a contact written in this run are added without looking for them first.
TEST_F(ResumateTarget, NewRowsGetTheirPhoneRowsWithoutLookup) {
  // Within one run both copies of the e-mail and of the kind-6 phone are written, because a new
  // contact's rows skip the lookup.
  ASSERT_EQ(Export("person Ann Lee\n  Email: ann@x.example\n  Email: ann@x.example\n  Phone: 6 | 555 0101\n"
                   "  Phone: 6 | 555 0101\n"),
            "");
  EXPECT_EQ(Rows("SELECT PhoneNumber, PhoneDescription FROM tblPersonPhone ORDER BY PhoneId"),
            (Lines{"ann@x.example|E-mail", "ann@x.example|E-mail", "555-0101|Home", "555-0101|Home"}));
  // On a later export the same e-mail and phone are found, so the count stays at four.
  ASSERT_EQ(Export("person Ann Lee\n  Email: ann@x.example\n  Phone: 6 | 555 0101\n"), "");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblPersonPhone"), Lines{"4"});
}

// A reference-only company with one person takes that person's address and the kind 0, 1 and 3
// numbers as Phone, Fax and Work. The person keeps the other kinds and no address. A
// reference-only company with two people takes nothing, and its people keep their own address and
// numbers.
TEST_F(ResumateTarget, AReferenceOnlyCompanyTakesTheAddressAndOfficeNumbersOfItsOnlyPerson) {
  const std::string sketch =
      "company Solo Ltd\n"
      "  ReferenceOnly: yes\n"
      "  person Ann Lee\n"
      "    Address: 5 Lane |  | Bath | SO | BA1 | UK\n"
      "    Phone: 0 | 555 0001\n"
      "    Phone: 2 | 555 0002\n"
      "    Phone: 1 | 555 0003\n"
      "    Phone: 6 | 555 0004\n"
      "    Phone: 3 | 555 0005\n"
      "    Phone: 4 | 555 0006\n"
      "    Phone: 5 | 555 0007\n"
      "company Pair Ltd\n"
      "  ReferenceOnly: yes\n"
      "  person Bo Ek\n"
      "    Address: 6 Lane |  | York | NY | Y01 | UK\n"
      "    Phone: 3 | 555 0008\n"
      "  person Cy Dee\n";
  ASSERT_EQ(Export(sketch), "");
  EXPECT_EQ(Rows("SELECT Name, City, Country FROM tblCompany ORDER BY CompanyID"),
            (Lines{"Solo Ltd|Bath|UK", "Pair Ltd|-|-"}));
  EXPECT_EQ(Rows("SELECT CompanyId, PhoneNumber, PhoneDescription FROM tblCompanyPhone ORDER BY PhoneId"),
            (Lines{"1|555-0001|Phone", "1|555-0003|Fax", "1|555-0005|Work"}));
  EXPECT_EQ(Rows("SELECT LastName, City FROM tblPerson ORDER BY PersonId"), (Lines{"Lee|-", "Ek|York", "Dee|-"}));
  EXPECT_EQ(Rows("SELECT PersonId, PhoneNumber, PhoneDescription FROM tblPersonPhone ORDER BY PhoneId"),
            (Lines{"1|555-0002|Cell", "1|555-0004|Home", "1|555-0006|Pager", "1|555-0007|Voice Mail",
                  "2|555-0008|Work"}));
}

// Only the first address is written; a new row gets "USA" for an empty country, and an edited
// row keeps what a thinner address leaves empty.
TEST_F(ResumateTarget, TheFirstAddressWithTheDefaultCountryAndTheMendedEdit) {
  // Only the first address of a person is written, and an empty country becomes USA while "Canada"
  // is kept.
  ASSERT_EQ(Export("person Ann Lee\n  Address: 1 Road | Flat 2 | Leeds | WY | LS1 | \n"
                   "  Address: 9 Other | | York | NY | Y01 | UK\n"
                   "person Bo Ek\n  Address: 2 Road | | Hull | HU | HU1 | Canada\n"),
            "");
  EXPECT_EQ(Rows("SELECT AddressLine1, AddressLine2, City, State, ZipCode, Country FROM tblPerson ORDER BY PersonId"),
            (Lines{"1 Road|Flat 2|Leeds|WY|LS1|USA", "2 Road||Hull|HU|HU1|Canada"}));
  // Empty parts of the thinner address leave the stored values as they were; only filled parts
  // replace them.
  ASSERT_EQ(Export("person Ann Lee\n  Address: | | Bradford | | | \nperson Bo Ek\n  Address: 3 Road | | | | | \n"), "");
  EXPECT_EQ(Rows("SELECT AddressLine1, AddressLine2, City, State, ZipCode, Country FROM tblPerson ORDER BY PersonId"),
            (Lines{"1 Road|Flat 2|Bradford|WY|LS1|USA", "3 Road||Hull|HU|HU1|Canada"}));
  Run("UPDATE tblPerson SET Country = NULL WHERE LastName = 'Ek'");
  // A NULL country in an existing row is filled with USA when the row is edited.
  ASSERT_EQ(Export("person Bo Ek\n  Address: 3 Road | | | | | \n"), "");
  EXPECT_EQ(Rows("SELECT Country FROM tblPerson WHERE LastName = 'Ek'"), Lines{"USA"});
}

// The company counter at 7 gives the two companies 7 and 8 and leaves 9. The person counter at "0"
// gives no user id and stays "0". All[2] is the second company: "12 million" is no amount, so its
// Text5 stays NULL, while "0.25thousand" gives $250.00.
TEST_F(ResumateTarget, CompanyUserIdsAndRevenueTextsThatAreNoAmount) {
  Run("INSERT INTO tblNextUserId VALUES ('tblCompany', '7')");
  Run("INSERT INTO tblNextUserId VALUES ('tblPerson', '0')");
  ASSERT_EQ(Export("company Acme\n  person Ann Lee\ncompany Beta\n", [](TTovaContactTree& tree) {
              tree.All[0]->ExtendedFields.SetValue("Revenue", "12 million");
              tree.All[2]->ExtendedFields.SetValue("Revenue", "0.25thousand");
            }),
            "");
  EXPECT_EQ(Rows("SELECT Name, UserId, Text5 FROM tblCompany ORDER BY CompanyID"), (Lines{"Acme|7|-", "Beta|8|$250.00"}));
  EXPECT_EQ(Rows("SELECT UserId FROM tblPerson"), Lines{"-"});
  EXPECT_EQ(Rows("SELECT TableName, NextUserId FROM tblNextUserId ORDER BY TableName"),
            (Lines{"tblCompany|9", "tblPerson|0"}));
}

TEST_F(ResumateTarget, APostTheDatabaseRefusesEndsTheExportAndKeepsWhatWasWritten) {
  // The trigger aborts only the insert of the third person. The export stops there with the
  // database's message, the two earlier people stay and the fourth is never written.
  Run("CREATE TRIGGER refuse BEFORE INSERT ON tblPerson WHEN NEW.LastName = 'Fail'"
      " BEGIN SELECT RAISE(ABORT, 'no third person'); END");
  const std::string error = Export("person Ann Lee\nperson Bo Ek\nperson Cy Fail\nperson Di Last\n");
  EXPECT_NE(error.find("no third person"), std::string::npos) << error;
  EXPECT_EQ(people, 2);
  EXPECT_EQ(Rows("SELECT LastName FROM tblPerson ORDER BY PersonId"), (Lines{"Lee", "Ek"}));
}

TEST_F(ResumateTarget, AStopAfterACompanyComesBeforeItsPeople) {
  config->Path->Value = path;
  TResumateExporter exporter;
  // Refusing to continue after the first contact leaves the company written and counted, but none
  // of the people.
  exporter.OnContinue = [](TObject*, bool& Continue) { Continue = false; };
  filetargets::RunExport(exporter, config.get(), "company Acme\n  person Ann Lee\nperson Bo Ek\n");
  EXPECT_EQ(exporter.CompaniesExported, 1);
  EXPECT_EQ(exporter.PeopleExported, 0);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblPerson"), Lines{"0"});
}

}  // namespace resumate_test
