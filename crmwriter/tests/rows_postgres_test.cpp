// Round trips of the row objects on the SalesLogix stand-in (a PostgreSQL server of the
// tests' own): what each insertion, load, update and deletion leaves in the tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SlxRowTesting.h"
#include "crmwriter/rows/AccountData.h"
#include "crmwriter/rows/AddressData.h"
#include "crmwriter/rows/ContactData.h"
#include "platform/ado/testsupport/slxStandIn.h"

namespace {

using slxtest::Raised;

// Keeps one server per suite; each test starts with empty row tables and its own client-cursor
// connection.
class RowsOnStandIn : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The password contains ';', so the connection string must quote it.
    slx_ = suite_.Start("admin", "S3cret;pw", slxtest::RowTablesSql());
  }
  static void TearDownTestSuite() {
    suite_.Stop();
    slx_ = nullptr;
  }
  void SetUp() override {
    slx_->Execute("DELETE FROM sysdba.address; DELETE FROM sysdba.contact; DELETE FROM sysdba.account; "
                  "DELETE FROM sysdba.accountsummary;");
    // The cursor location is set before Open.
    connection.SetCursorLocation(ado::adUseClient);
    connection.Open(slx_->ConnectionString("admin", "S3cret;pw"));
  }
  template <class TRow>
  void Connect(TRow& row) {
    row.SetSLXConnection(&connection);
    // The row and its address child must share the connection; the address rows are written and
    // read through the child.
    row.SLXAddress().SetSLXConnection(&connection);
  }
  static std::string Query(const std::string& sql) { return slx_->Query(sql); }

  static testsupport::TSuiteSlxStandIn suite_;
  static testsupport::TSlxStandIn* slx_;
  ado::Connection connection;
};

testsupport::TSuiteSlxStandIn RowsOnStandIn::suite_;
testsupport::TSlxStandIn* RowsOnStandIn::slx_ = nullptr;

TEST_F(RowsOnStandIn, AccountAndContactRoundTrip) {
  const double created = EncodeOleDate(2025, 3, 4, 9, 30, 15);
  AccountData account;
  Connect(account);
  // The name is given in single-byte text: the queries below see it as UTF-8 in the table, and a
  // load returns the single byte again.
  account.SetDRV_ACCOUNT("O'Neil & S\xF6hne");
  account.SetDRV_TYPE("Customer");
  account.SetDRV_REVENUE(1234567.25);
  account.SetDRV_EMPLOYEES(250);
  account.SetDRV_NOTES(std::string(3000, 'n'));
  account.SetDRV_CREATEDATE(created);
  account.SetAddress_CITY("Z\xFCrich");
  account.SetAddress_POSTALCODE("8001");
  // Add(true) asks the key function for the account's id and its address id; the id must be 12
  // characters long.
  const std::string accountId = account.Add(true);
  ASSERT_EQ(accountId.size(), 12u);
  EXPECT_EQ(account.DRV_ADDRESSID(), account.DRV_SHIPPINGID());

  // account_uc is the upper-cased name. createuser holds the connection's login, upper-cased and
  // padded to 12 characters.
  EXPECT_EQ(Query("SELECT account, account_uc, type, revenue, employees, length(notes), createdate, createuser, "
                  "addressid = shippingid, parentid IS NULL FROM account"),
            "O'Neil & S\xC3\xB6hne|O'NEIL & S\xC3\x96HNE|Customer|1234567.2500|250|3000|2025-03-04 09:30:15|ADMIN       |t|t\n");
  EXPECT_EQ(Query("SELECT entityid = '" + accountId + "', city, postalcode, createuser, county IS NULL FROM address"),
            "t|Z\xC3\xBCrich|8001|ADMIN       |t\n");
  // The summary: the account's five values, an empty security code and no parent as empty texts.
  EXPECT_EQ(Query("SELECT accountid = '" + accountId + "', type, account, seccodeid, parentid IS NULL, "
                  "parentid = '', active FROM accountsummary"),
            "t|Customer|O'Neil & S\xC3\xB6hne|            |f|t|T\n");

  ContactData contact;
  Connect(contact);
  contact.SetDRV_ACCOUNTID(accountId);
  contact.SetDRV_ACCOUNT(account.DRV_ACCOUNT());
  contact.SetDRV_FIRSTNAME("Jane");
  contact.SetDRV_LASTNAME("Doe");
  contact.SetDRV_YEARGRADUATED(1999);
  // A birthday with no value is stored as NULL. The same query expects spousebirthday, which was
  // never set, not to be NULL.
  contact.SetDRV_BIRTHDAY(std::nullopt);
  contact.SetAddress_ADDRESS1("1 Main St");
  const std::string contactId = contact.Add(true);
  EXPECT_EQ(Query("SELECT accountid = '" + accountId + "', lastname_uc, yeargraduated, birthday IS NULL, "
                  "spousebirthday IS NULL FROM contact"),
            "t|DOE|1999|t|f\n");
  // One address row for the account and one for the contact.
  EXPECT_EQ(Query("SELECT count(*) FROM address"), "2\n");

  // Read back: values as stored, dates as dates, char columns with their padding.
  AccountData loaded;
  Connect(loaded);
  std::string lower = accountId;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // The id is given in lower case and still finds the row; DRV_ACCOUNTID then returns the id as
  // stored.
  ASSERT_EQ(loaded.Load(lower), 1);
  EXPECT_EQ(loaded.DRV_ACCOUNTID(), accountId);
  EXPECT_EQ(loaded.DRV_ACCOUNT(), "O'Neil & S\xF6hne");
  EXPECT_EQ(loaded.DRV_ACCOUNT_UC(), "O'NEIL & S\xD6HNE");
  EXPECT_EQ(loaded.DRV_REVENUE(), 1234567.25);
  EXPECT_EQ(loaded.DRV_EMPLOYEES(), 250);
  EXPECT_EQ(loaded.DRV_RELATIONSHIP(), 0);
  EXPECT_EQ(loaded.DRV_CREATEDATE(), created);
  EXPECT_EQ(loaded.DRV_CREATEUSER(), "ADMIN       ");
  EXPECT_EQ(loaded.DRV_NOTES().size(), 3000u);
  EXPECT_EQ(loaded.Address_CITY(), "Z\xFCrich");
  // A fresh load leaves no columns marked changed, on the row or on its address.
  EXPECT_EQ(loaded.ChangedCount(), 0);
  EXPECT_EQ(loaded.SLXAddress().ChangedCount(), 0);
  ContactData loadedContact;
  Connect(loadedContact);
  ASSERT_EQ(loadedContact.Load(contactId), 1);
  EXPECT_FALSE(loadedContact.DRV_BIRTHDAY().has_value());
  EXPECT_EQ(loadedContact.DRV_YEARGRADUATED(), 1999);
  EXPECT_EQ(loadedContact.Address_ADDRESS1(), "1 Main St");

  // Updates write every column set since the load, again each time: a column another user
  // changed in between gets this object's value back. The summary's empty parent becomes NULL.
  loaded.SetDRV_TYPE("Partner");
  loaded.SetDRV_PARENTID("");
  EXPECT_EQ(loaded.Update(), 1);
  EXPECT_EQ(Query("SELECT type, parentid IS NULL FROM accountsummary"), "Partner|t\n");
  // This changes type behind the loaded object; the next Update writes the object's type again
  // because it was set after the load.
  slx_->Execute("UPDATE sysdba.account SET type = 'Changed elsewhere';");
  loaded.SetDRV_DIVISION("East");
  loaded.SetAddress_STATE("ZH");
  EXPECT_EQ(loaded.Update(), 1);
  EXPECT_EQ(Query("SELECT type, division, parentid IS NULL FROM account"), "Partner|East|t\n");
  EXPECT_EQ(Query("SELECT type, parentid IS NULL FROM accountsummary"), "Partner|t\n");
  // Only the state was set on the address, so the city keeps its stored value.
  EXPECT_EQ(Query("SELECT state, city FROM address WHERE entityid = '" + accountId + "'"), "ZH|Z\xC3\xBCrich\n");
  // A parent given is stored in both.
  loaded.SetDRV_PARENTID("APARENT00001");
  loaded.Update();
  EXPECT_EQ(Query("SELECT a.parentid, s.parentid FROM account a, accountsummary s"), "APARENT00001|APARENT00001\n");

  // Deletions take the row, its address row and (for an account) its summary row.
  EXPECT_EQ(loadedContact.Delete(), 1);
  // Delete clears the contact's id.
  EXPECT_EQ(loadedContact.DRV_CONTACTID(), "");
  EXPECT_EQ(loaded.Delete(), 1);
  EXPECT_EQ(Query("SELECT (SELECT count(*) FROM contact), (SELECT count(*) FROM account), "
                  "(SELECT count(*) FROM accountsummary), (SELECT count(*) FROM address)"),
            "0|0|0|0\n");
}

TEST_F(RowsOnStandIn, NullDatesAndNumbersOutOfRange) {
  // The second account's employees of 40000 and the second contact's year of -40000 lie outside
  // the 16-bit range the row objects read.
  slx_->Execute(
      "INSERT INTO sysdba.account (accountid, account, createdate, modifydate, lasthistorydate, revenue, employees) "
      "VALUES ('AVLMRA900001', 'Nulls', NULL, '2024-05-06 07:08:09.345', NULL, NULL, 12), "
      "('AVLMRA900002', 'Big', '2024-01-01', '2024-01-01', NULL, 1.5, 40000);"
      "INSERT INTO sysdba.contact (contactid, lastname, createdate, modifydate, birthday, yeargraduated) "
      "VALUES ('CVLMRA900001', 'Old', '2020-01-01', '2020-01-01', NULL, NULL), "
      "('CVLMRA900002', 'Odd', '2020-01-01', '2020-01-01', '1970-01-01', -40000);");
  // The ticking clock supplies the time readings for this test. The test expects LASTHISTORYDATE
  // to have a value even though the stored column is NULL.
  slxtest::TTickingClock clock;
  AccountData account;
  Connect(account);
  EXPECT_EQ(account.Load("AVLMRA900001"), 1);
  EXPECT_FALSE(account.DRV_CREATEDATE().has_value());
  // The stored milliseconds must not appear: the loaded value equals the whole second.
  EXPECT_EQ(account.DRV_MODIFYDATE(), EncodeOleDate(2024, 5, 6, 7, 8, 9));
  EXPECT_TRUE(account.DRV_LASTHISTORYDATE().has_value());
  // A NULL revenue reads as 0.
  EXPECT_EQ(account.DRV_REVENUE(), 0);
  EXPECT_EQ(account.DRV_EMPLOYEES(), 12);
  EXPECT_EQ(Raised([&] { account.Load("AVLMRA900002"); }),
            "ESlxRowError: Column EMPLOYEES of ACCOUNT cannot be read: Overflow while converting variant of type "
            "(Integer) into type (Smallint)");
  // The values read before the failing column stay in the object after the load raises.
  EXPECT_EQ(account.DRV_ACCOUNT(), "Big");
  EXPECT_EQ(account.DRV_REVENUE(), 1.5);

  ContactData contact;
  Connect(contact);
  EXPECT_EQ(contact.Load("CVLMRA900001"), 1);
  EXPECT_FALSE(contact.DRV_BIRTHDAY().has_value());
  // A NULL year reads as 0.
  EXPECT_EQ(contact.DRV_YEARGRADUATED(), 0);
  EXPECT_NE(Raised([&] { contact.Load("CVLMRA900002"); }).find("Column YEARGRADUATED of CONTACT"), std::string::npos);
  // An id with a quote is only a value.
  EXPECT_EQ(contact.Load("O'Brien"), 0);
}

TEST_F(RowsOnStandIn, KeyRequestsWithoutAKeyWriteNothing) {
  // The key function answers with no row, then with a null key.
  struct TRestore {
    // The destructor puts the saved function back even when an expectation fails. It is declared
    // only after the rename has run.
    ~TRestore() {
      slx_->Execute("DROP FUNCTION sysdba.slx_dbids(text, integer);"
                    "ALTER FUNCTION sysdba.slx_dbids_saved(text, integer) RENAME TO slx_dbids;");
    }
  };
  // The replacement function returns no rows.
  slx_->Execute("ALTER FUNCTION sysdba.slx_dbids(text, integer) RENAME TO slx_dbids_saved;"
                "CREATE FUNCTION sysdba.slx_dbids(text, integer) RETURNS SETOF varchar LANGUAGE sql "
                "AS 'SELECT NULL::varchar WHERE false';");
  TRestore restore;
  ContactData contact;
  Connect(contact);
  contact.SetDRV_LASTNAME("Doe");
  EXPECT_EQ(Raised([&] { contact.Add(true); }),
            "ESlxRowError: The key request slx_dbids('CONTACT', 1) returned no row: no new CONTACT row can be written");
  // Now the function returns one row holding NULL.
  slx_->Execute("CREATE OR REPLACE FUNCTION sysdba.slx_dbids(text, integer) RETURNS SETOF varchar LANGUAGE sql "
                "AS 'SELECT NULL::varchar';");
  AccountData account;
  Connect(account);
  EXPECT_NE(Raised([&] { account.Add(true); }).find("returned an empty key"), std::string::npos);
  // With its own id the account asks only for the address key, which fails the same way.
  account.SetDRV_ACCOUNTID("AVLMRA900009");
  // With an id already set, Add(false) asks only for the address key, so the error names the
  // ADDRESS request.
  EXPECT_NE(Raised([&] { account.Add(false); }).find("slx_dbids('ADDRESS', 1) returned an empty key"),
            std::string::npos);
  // None of the failed additions left a row in any of the four tables.
  EXPECT_EQ(Query("SELECT (SELECT count(*) FROM contact), (SELECT count(*) FROM account), "
                  "(SELECT count(*) FROM accountsummary), (SELECT count(*) FROM address)"),
            "0|0|0|0\n");
}

}  // namespace
